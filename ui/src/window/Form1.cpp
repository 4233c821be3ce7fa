/*
 * Brings the main window to life and answers questions about its state. The constructor builds the
 * controls, takes each working part from the caller or makes the real one, and only then connects
 * signals. The first show centres the window and sets the starting shader; the first paint queues
 * the icons, so that they follow it. The Compile command reads its inputs through Text and
 * CheckState, which look at the controls at the moment of the call and keep no copy.
 */
#include "window/Form1.h"

#include "files/QtFolderChooser.h"
#include "running/MessageBoxSink.h"
#include "running/PlatformInterpreter.h"
#include "startup/Artwork.h"
#include "widgets/FlatButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>

Form1::Form1(Parts parts)
{
    // Must come first: the control pointers have no value until this has run, and the connections
    // below use them.
    InitializeComponent();
    // The two folder choosers come right after the controls and stay, so that
    // each opens on the folder chosen last.
    browseFolder = parts.browseFolder ? std::move(parts.browseFolder)
                                      : std::make_unique<QtFolderChooser>(tr("Choose the materialsrc folder"));
    vmtFolder = parts.vmtFolder ? std::move(parts.vmtFolder)
                                : std::make_unique<QtFolderChooser>(tr("Choose the output folder"));
    messages_ = parts.messages ? std::move(parts.messages) : std::make_unique<MessageBoxSink>(this);
    interpreter_ = parts.interpreter ? std::move(parts.interpreter) : MakeWindowCommandInterpreter(this);
    ConnectHandlers();
    ConnectTexturePreview();
    AcceptFileDrops();
}

// The controls are child objects, deleted by the base class after this body, so texturePathBox
// still exists here. The unique_ptr members are gone by then, so a late handler would find no
// messages_ to use.
Form1::~Form1()
{
    // A focused path box loses its focus as the window goes: nothing to list then.
    disconnect(texturePathBox, nullptr, this, nullptr);
}

// The check boxes are connected by clicked, which setChecked does not emit. The mode handlers and
// clearBtn_Click can therefore change boxes without setting off each other.
void Form1::ConnectHandlers()
{
    connect(button1, &QPushButton::clicked, this, &Form1::button1_Click);
    // The handler names do not follow the buttons: button2_Click serves SetMaterialPathButton, and
    // button2 itself goes to button2_Click_1.
    connect(SetMaterialPathButton, &QPushButton::clicked, this, &Form1::button2_Click);
    connect(texturePathBox, &QLineEdit::editingFinished, this, &Form1::texturePathBox_EditingFinished);
    connect(button2, &QPushButton::clicked, this, &Form1::button2_Click_1);
    connect(clearBtn, &QPushButton::clicked, this, &Form1::clearBtn_Click);
    connect(vtfCheck, &QCheckBox::clicked, this, &Form1::vtfCheck_Click);
    connect(vmtCheck, &QCheckBox::clicked, this, &Form1::vmtCheck_Click);
    connect(createBlendedCheckBox, &QCheckBox::clicked, this, &Form1::createBlendedCheckBox_Click);
    connect(exitMenuItem, &QAction::triggered, this, &Form1::exitMenuItem_Click);
    connect(menuItem2, &QAction::triggered, this, &Form1::menuItem2_Click);
}

void Form1::showEvent(QShowEvent* event)
{
    // A window hidden and shown again gets further show events; without the flag they would move
    // it back and reset the shader the user chose.
    if (!loaded_) {
        loaded_ = true;
        CenterOnScreen();
        Form1_Load();
    }
    QMainWindow::showEvent(event);
}

bool Form1::event(QEvent* event)
{
    // Menu entries have no status tips; hovering them must not wipe the status text.
    if (event->type() == QEvent::StatusTip)
        return true;
    // The flag is set before the call is queued, so repaints that arrive before ShowIcons runs do
    // not queue it again.
    if (event->type() == QEvent::Paint && !iconsShown_) {
        iconsShown_ = true;
        QMetaObject::invokeMethod(this, &Form1::ShowIcons, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

void Form1::ShowIcons()
{
    // The desktop gets the icon in every size at once, which takes a while:
    // done right after the first paint, it keeps the window from waiting for it.
    setWindowIcon(Artwork::AppIcon());
    trayIcon->setIcon(windowIcon());
    if (QSystemTrayIcon::isSystemTrayAvailable())
        trayIcon->show();
}

void Form1::CenterOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame, not just the client area, is centred in the area left free by taskbars. With
    // 1920x1040 free at the origin and a 680x500 frame, the top left goes to (620, 270).
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

QString Form1::StatusText() const
{
    return statusBar->currentMessage();
}

QString Form1::TrayText() const
{
    return trayIcon->toolTip();
}

void Form1::SetStatus(const QString& text)
{
    // Only messages sent through here reach the tray; button1_Click writes to the status bar
    // alone.
    trayIcon->setToolTip(text);
    statusBar->showMessage(text);
}

QString Form1::Text(TextInput input) const
{
    switch (input) {
    case TextInput::MaterialPath: return texturePathBox->text();
    case TextInput::Shader: return shaderComboBox->currentText();
    case TextInput::BaseTexture: return baseTextureBox->currentText();
    case TextInput::SurfaceProp: return surfaceComboBox->currentText();
    case TextInput::SurfaceProp2: return surfaceProp2Box->currentText();
    case TextInput::BumpMap: return bumpMapBox->currentText();
    case TextInput::BumpMap2: return bumpMap2Box->currentText();
    case TextInput::KeyWords: return keyWordBox->text();
    case TextInput::Detail: return detailBox->text();
    case TextInput::DetailType: return detailTypeBox->text();
    case TextInput::EnvMap: return envMapBox->currentText();
    case TextInput::BaseTexture2: return baseTexture2Box->currentText();
    case TextInput::ToolTexture: return toolTextureBox->text();
    case TextInput::BlendedName: return blendedNameBox->text();
    case TextInput::OutputFolder: return blendedPathBox->text();
    case TextInput::EnvMapMask: return envMapMaskBox->text();
    case TextInput::EnvMapTint: return envMapTintBox->text();
    }
    return QString();
}

int Form1::CheckState(CheckInput input) const
{
    const QCheckBox* box = nullptr;
    switch (input) {
    case CheckInput::VmtMode: box = vmtCheck; break;
    case CheckInput::VtfMode: box = vtfCheck; break;
    case CheckInput::BlendedMode: box = createBlendedCheckBox; break;
    case CheckInput::Translucent: box = translucentCheckBox; break;
    case CheckInput::EnvMapContrast: box = envMapContrastCheckBox; break;
    case CheckInput::EnvMapSaturation: box = envMapSaturationCheckBox; break;
    case CheckInput::QuietCompile: box = quietCompileCheck; break;
    case CheckInput::TextureTransform: box = textureTransformCheckBox; break;
    case CheckInput::NoLod: box = nolodBox; break;
    case CheckInput::NoMip: box = nomipBox; break;
    case CheckInput::ClampS: box = clampsBox; break;
    case CheckInput::ClampT: box = clamptBox; break;
    case CheckInput::Skybox: box = skyboxBox; break;
    case CheckInput::NoCompress: box = nocompressBox; break;
    case CheckInput::NoNice: box = noniceBox; break;
    case CheckInput::Dxt5: box = dxt5Box; break;
    }
    // Partly checked counts as 0, as does an input that matches no case and leaves box null.
    return box && box->checkState() == Qt::Checked ? 1 : 0;
}
