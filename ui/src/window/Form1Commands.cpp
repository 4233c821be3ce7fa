// What the main window's buttons, mode boxes and menus do.
#include "window/Form1.h"

#include "compile/CompileCommand.h"
#include "compile/OptionsFileNote.h"
#include "files/FolderListing.h"
#include "files/FolderWatch.h"
#include "window/Controls.h"
#include "window/about.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>

namespace {

const QString kDefaultShader = QStringLiteral("lightmappedgeneric");
const QString kBlendedShader = QStringLiteral("WorldVertexTransition");

}  // namespace

void Form1::Form1_Load()
{
    shaderComboBox->setEditText(kDefaultShader);
}

void Form1::button1_Click()
{
    // The last compile's line must not stand beside this one's messages.
    statusBar->clearMessage();
    RunWatch watch;
    watch.warnings = [this] { return interpreter_->LastRunWarnings(); };
    // What the run came to shows while its message is up, not after OK.
    watch.ended = [this](const CompileOutcome& outcome) {
        statusBar->showMessage(outcome.StatusLine());
        emit compilerEnded();
    };
    const CompileOutcome outcome = CompileCommand(*this, *messages_, *interpreter_, std::move(watch)).Run();
    statusBar->showMessage(outcome.StatusLine());
}

void Form1::PutRightWhatEndedRunsLeft()
{
    const QStringList problems = PutBackAfterEndedRuns();
    if (!problems.isEmpty())
        messages_->Show(problems.join(u'\n'), QStringLiteral("Error"));
}

void Form1::button2_Click()
{
    // A cancelled chooser changes nothing.
    if (!browseFolder->ShowDialog(this))
        return;
    SetMaterialPath(browseFolder->SelectedPath());
}

bool Form1::SetMaterialPath(const QString& path)
{
    if (!path.isEmpty()) {
        const FolderListing listing = ListFolderFiles(path);
        if (listing.failure) {
            messages_->Show(*listing.failure, QStringLiteral("Application Error"));
            return false;
        }
        FillTextureLists(listing.names);
        baseTextureBox->clearEditText();
        baseTexture2Box->clearEditText();
        if (!materialFolderWatch) {
            materialFolderWatch = new FolderWatch(this);
            connect(materialFolderWatch, &FolderWatch::Changed, this, &Form1::materialFolderWatch_Changed);
        }
        materialFolderWatch->Watch(path);
    }
    texturePathBox->setText(path);
    SetStatus(QStringLiteral("Material Path has been set."));
    return true;
}

void Form1::texturePathBox_EditingFinished()
{
    // A path typed (then Enter, or leaving the box) is listed as a chosen one
    // is, so that the lists show the folder that Compile will use.
    const QString path = texturePathBox->text();
    const auto whole = [](const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); };
    if (path.isEmpty() || (materialFolderWatch && whole(path) == whole(materialFolderWatch->Folder())))
        return;
    if (!QFileInfo(path).isDir()) {
        messages_->Show(QStringLiteral("\"%1\" is not a folder.").arg(path), QStringLiteral("Application Error"));
        return;
    }
    SetMaterialPath(path);
}

void Form1::FillTextureLists(const FileNames& names)
{
    // Every list holds just this folder's files, once each; the texts stay.
    for (QComboBox* box : {baseTextureBox, baseTexture2Box, bumpMapBox, bumpMap2Box})
        Controls::SetFiles(box, names);
}

void Form1::materialFolderWatch_Changed()
{
    // Files came or went in the listed folder: the lists follow, and what the
    // user typed stays. A folder that can no longer be read leaves them be.
    const FolderListing listing = ListFolderFiles(materialFolderWatch->Folder());
    if (!listing.failure && listing.names != Controls::Files(baseTextureBox))
        FillTextureLists(listing.names);
}

void Form1::button2_Click_1()
{
    if (!vmtFolder->ShowDialog(this))
        return;
    blendedPathBox->setText(vmtFolder->SelectedPath());
    SetStatus(QStringLiteral("Output directory for blended .vmt file creation has been set."));
}

void Form1::clearBtn_Click()
{
    shaderComboBox->setEditText(kDefaultShader);
    for (QComboBox* box :
         {baseTextureBox, surfaceComboBox, bumpMapBox, envMapBox, baseTexture2Box, bumpMap2Box, surfaceProp2Box}) {
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
    for (QLineEdit* box :
         {keyWordBox, detailBox, blendedNameBox, toolTextureBox, envMapMaskBox, detailTypeBox, envMapTintBox})
        box->clear();
    for (QCheckBox* box :
         {nolodBox, nomipBox, clampsBox, clamptBox, skyboxBox, nocompressBox, noniceBox, dxt5Box, createBlendedCheckBox,
          translucentCheckBox, envMapContrastCheckBox, envMapSaturationCheckBox, vtfCheck})
        box->setChecked(false);
    textureTransformCheckBox->setChecked(true);
    vmtCheck->setChecked(true);
}

void Form1::vtfCheck_Click()
{
    vmtCheck->setChecked(false);
    createBlendedCheckBox->setChecked(false);
    shaderComboBox->setEditText(kDefaultShader);
}

void Form1::vmtCheck_Click()
{
    vtfCheck->setChecked(false);
    createBlendedCheckBox->setChecked(false);
    shaderComboBox->setEditText(kDefaultShader);
}

void Form1::createBlendedCheckBox_Click()
{
    vtfCheck->setChecked(false);
    vmtCheck->setChecked(false);
    shaderComboBox->setEditText(kBlendedShader);
}

void Form1::exitMenuItem_Click()
{
    close();
    QCoreApplication::quit();
}

void Form1::menuItem2_Click()
{
    about dialog(this);
    dialog.exec();
}
