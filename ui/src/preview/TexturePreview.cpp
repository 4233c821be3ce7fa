/*
 * A window that shows a source image beside its compiled texture and exports the compiled picture.
 * ShowFiles resets the state and asks the loader for both files; the answers come back to
 * ShowSource and ShowCompiled in either order. ShowCompiled fills the selectors from the file's
 * header and then asks for a decode, which ends in ShowDecoded. The wanted image is worked out
 * from the selectors each time, while source_, compiled_ and the decoded size and image describe
 * what was last received. Since the selectors can run ahead of the pictures, results are checked
 * against them and export waits until the view is no longer busy.
 */
#include "preview/TexturePreview.h"

#include "preview/Exposure.h"
#include "preview/FileDrops.h"
#include "preview/ImageMemory.h"
#include "preview/PictureView.h"
#include "preview/PreviewLoader.h"
#include "preview/PreviewPaths.h"
#include "preview/export/ImageExport.h"
#include "preview/info/PreviewInfo.h"
#include "vtf/VtfFile.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The values are the indexes of the entries in showBox_, so their order must match the order in
// which BuildControls adds them.
enum ShowMode { SideBySide, SourceOnly, CompiledOnly };

QLabel* InfoLabel(const char* name)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMinimumWidth(120);
    return label;
}

template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

const QString kNoChoice = QStringLiteral("Pick a Base Texture in the main window, or open a file here.");
const QString kSphereMapNote = QStringLiteral("No source image: the compiler made the sphere map from the six faces.");

// The seventh face of a cube map.
constexpr int kSphereMapFace = 6;

}  // namespace

TexturePreview::TexturePreview(QWidget* parent) : QWidget(parent, Qt::Window), loader_(new PreviewLoader(this))
{
    setObjectName(QStringLiteral("texturePreview"));
    setWindowTitle(QStringLiteral("Texture Preview"));
    setAcceptDrops(true);
    // Comes before the connections and the message below, which need the views it creates.
    BuildControls();
    connect(loader_, &PreviewLoader::sourceLoaded, this, &TexturePreview::ShowSource);
    connect(loader_, &PreviewLoader::compiledLoaded, this, &TexturePreview::ShowCompiled);
    connect(loader_, &PreviewLoader::imageDecoded, this, &TexturePreview::ShowDecoded);
    connect(compiledView_, &PictureView::pictureShown, this, &TexturePreview::compiledShown);
    sourceView_->SetMessage(kNoChoice);
}

TexturePreview::~TexturePreview() = default;

void TexturePreview::BuildControls()
{
    openButton_ = Named(new QPushButton(tr("&Open…")), "openButton");
    openButton_->setShortcut(QKeySequence::Open);
    openButton_->setToolTip(tr("Show a texture file (.vtf) or an image (Ctrl+O); or drop one here."));
    showBox_ = Named(new QComboBox, "showBox");
    showBox_->addItems({tr("Side by side"), tr("Source"), tr("Compiled")});
    toggleButton_ = Named(new QPushButton(tr("&Toggle")), "toggleButton");
    toggleButton_->setToolTip(tr("Switch between the source and the compiled texture (T)."));
    zoomBox_ = Named(new QComboBox, "zoomBox");
    // The factor travels as item data and is read back by the zoom handler; "Fit" reaches the
    // views as 0.
    for (const auto& [text, zoom] : {std::pair{"Fit", 0.0}, {"100%", 1.0}, {"200%", 2.0}, {"400%", 4.0}, {"800%", 8.0}})
        zoomBox_->addItem(QString::fromLatin1(text), zoom);
    channelBox_ = Named(new QComboBox, "channelBox");
    // Each entry carries its Channel as an int, cast back in the handler, so unlike those of
    // showBox_ these entries may be reordered freely.
    channelBox_->addItem(tr("Colour"), int(Channel::Colour));
    channelBox_->addItem(tr("Alpha alone"), int(Channel::Alpha));
    channelBox_->addItem(tr("Colour over checkerboard"), int(Channel::ColourOverChecker));
    levelBox_ = Named(new QComboBox, "levelBox");
    levelBox_->setToolTip(tr("Mip level, from the smallest to the largest"));
    levelBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    frameBox_ = Named(new QSpinBox, "frameBox");
    // Frames and slices count from 1 on screen and from 0 in an ImageChoice; ChosenImage converts
    // them.
    frameBox_->setRange(1, 1);
    faceBox_ = Named(new QComboBox, "faceBox");
    faceBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    sliceBox_ = Named(new QSpinBox, "sliceBox");
    sliceBox_->setToolTip(tr("Depth slice of a volume texture"));
    sliceBox_->setRange(1, 1);
    exposureBox_ = Named(new QDoubleSpinBox, "exposureBox");
    exposureBox_->setRange(kMinExposureStops, kMaxExposureStops);
    exposureBox_->setSingleStep(0.5);
    exposureBox_->setDecimals(1);
    exposureBox_->setSuffix(tr(" stops"));
    exposureBox_->setToolTip(tr("Float (HDR) images: linear light times 2 to this power, then sRGB"));
    exportButton_ = Named(new QPushButton(tr("&Export…")), "exportButton");
    exportButton_->setToolTip(tr("Save the compiled image shown (its mip level, frame, face and slice) as PNG or TGA"));
    shownLabel_ = Named(new QLabel, "shownLabel");
    // A long file name is cut off rather than widening the window.
    shownLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    sourceView_ = Named(new PictureView, "sourceView");
    compiledView_ = Named(new PictureView, "compiledView");
    sourceInfo_ = InfoLabel("sourceInfo");
    compiledInfo_ = InfoLabel("compiledInfo");
    // The KVD resource's text, which may be long: scrolled in its own box.
    keyValuesText_ = Named(new QPlainTextEdit, "keyValuesText");
    keyValuesText_->setReadOnly(true);
    keyValuesText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    keyValuesText_->setTabStopDistance(keyValuesText_->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    // Room for five lines of text and a small margin; longer text scrolls inside the box.
    keyValuesText_->setMaximumHeight(keyValuesText_->fontMetrics().lineSpacing() * 5 + 12);
    keyValuesText_->hide();

    // A row of labelled groups of controls, a little apart; the last widget
    // (or, without one, empty space) takes the rest.
    struct Group {
        QString label;
        // Refers to a list written in the call to row and lasts no longer than that call, so a
        // Group must not be kept for later.
        std::initializer_list<QWidget*> controls;
    };
    auto row = [](std::initializer_list<Group> groups, QWidget* last) {
        auto* layout = new QHBoxLayout;
        for (const Group& group : groups) {
            // Puts space between groups but none before the first.
            if (layout->count())
                layout->addSpacing(12);
            if (!group.label.isEmpty()) {
                auto* label = new QLabel(group.label);
                // The label's mnemonic moves the focus to the first control of the group, so a
                // group with a label must have at least one control.
                label->setBuddy(*group.controls.begin());
                layout->addWidget(label);
            }
            for (QWidget* control : group.controls)
                layout->addWidget(control);
        }
        layout->addSpacing(12);
        if (last)
            layout->addWidget(last, 1);
        else
            layout->addStretch();
        return layout;
    };
    auto* top = row({{QString(), {openButton_, exportButton_}},
                     {tr("S&how:"), {showBox_, toggleButton_}},
                     {tr("&Zoom:"), {zoomBox_}},
                     {tr("&Channels:"), {channelBox_}}},
                    nullptr);
    auto* selection = row({{tr("&Mip level:"), {levelBox_}},
                           {tr("&Frame:"), {frameBox_}},
                           {tr("F&ace:"), {faceBox_}},
                           {tr("S&lice:"), {sliceBox_}},
                           {tr("E&xposure:"), {exposureBox_}}},
                          shownLabel_);
    auto* views = new QHBoxLayout;
    views->addWidget(sourceView_, 1);
    views->addWidget(compiledView_, 1);
    auto* compiledFacts = new QVBoxLayout;
    compiledFacts->addWidget(compiledInfo_);
    compiledFacts->addWidget(keyValuesText_);
    auto* infos = new QHBoxLayout;
    infos->addWidget(sourceInfo_, 1, Qt::AlignTop);
    infos->addLayout(compiledFacts, 1);
    // Installed on the window, this layout also makes the window the parent of the widgets created
    // above without one, which then go when it goes.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(selection);
    layout->addLayout(views, 1);
    layout->addLayout(infos);

    // Both views scroll together, so that the same texels sit side by side
    // and toggling keeps the place.
    for (auto [a, b] : {std::pair{sourceView_, compiledView_}, {compiledView_, sourceView_}}) {
        // The two connections call each other back, but a scroll bar emits valueChanged only when
        // its value really changes, so the echo dies out at once.
        connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, b->horizontalScrollBar(), &QScrollBar::setValue);
        connect(a->verticalScrollBar(), &QScrollBar::valueChanged, b->verticalScrollBar(), &QScrollBar::setValue);
    }
    connect(openButton_, &QPushButton::clicked, this, &TexturePreview::ChooseFile);
    connect(exportButton_, &QPushButton::clicked, this, &TexturePreview::ChooseExportFile);
    connect(showBox_, &QComboBox::currentIndexChanged, this, &TexturePreview::UpdateShowMode);
    connect(toggleButton_, &QPushButton::clicked, this, [this] {
        // From side by side the first press shows the compiled texture alone; further presses
        // alternate between the two.
        showBox_->setCurrentIndex(showBox_->currentIndex() == CompiledOnly ? SourceOnly : CompiledOnly);
    });
    auto* toggleKey = new QShortcut(QKeySequence(Qt::Key_T), this);
    connect(toggleKey, &QShortcut::activated, toggleButton_, &QPushButton::click);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this] {
        for (PictureView* view : {sourceView_, compiledView_})
            view->SetZoom(zoomBox_->currentData().toDouble());
    });
    connect(channelBox_, &QComboBox::currentIndexChanged, this, [this] {
        for (PictureView* view : {sourceView_, compiledView_})
            view->SetChannel(Channel(channelBox_->currentData().toInt()));
    });
    connect(levelBox_, &QComboBox::currentIndexChanged, this, [this] {
        // Must come first: another level may have fewer slices, and RequestDecode reads the slice
        // from the box.
        FillSlices();
        RequestDecode();
    });
    connect(frameBox_, &QSpinBox::valueChanged, this, &TexturePreview::RequestDecode);
    connect(faceBox_, &QComboBox::currentIndexChanged, this, &TexturePreview::RequestDecode);
    connect(sliceBox_, &QSpinBox::valueChanged, this, &TexturePreview::RequestDecode);
    connect(exposureBox_, &QDoubleSpinBox::valueChanged, this, &TexturePreview::ExposureChanged);
    // With no texture read yet, this leaves the level and face lists empty and the selectors
    // disabled.
    FillSelectors();
    UpdateEnabled();
    resize(820, 620);
}

// Passes no texture file, which makes the loader look for the compiled texture that belongs to the
// source image. Without reload, paths that are already shown are not read again.
void TexturePreview::FollowTexture(const QString& materialFolder, const QString& baseTexture, bool reload)
{
    shownLabel_->setText(tr("Following the Base Texture"));
    shownLabel_->setToolTip(QString());
    ShowFiles(SourceImagePath(materialFolder, baseTexture), QString(), reload);
}

// A texture file is shown without a source; any other file is taken as a source image, whose
// compiled texture is then looked up. Either way reload is set, so opening the file already shown
// reads it afresh.
void TexturePreview::Open(const QString& path)
{
    lastFolder_ = QFileInfo(path).absolutePath();
    shownLabel_->setText(tr("Opened: %1").arg(QFileInfo(path).fileName()));
    shownLabel_->setToolTip(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (IsTextureFileName(path))
        ShowFiles(QString(), absolute, true);
    else
        ShowFiles(absolute, QString(), true);
}

void TexturePreview::ChooseFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open a Texture or Image"),
        lastFolder_.isEmpty() ? QFileInfo(sourcePath_).absolutePath() : lastFolder_, OpenDialogFilter());
    if (!path.isEmpty())
        Open(path);
}

// Empty when no compiled file was found. The name is made from decodedImage_, the image on screen,
// and not from the selectors, which may already name the next one.
QString TexturePreview::DefaultExportPath() const
{
    if (compiled_.path.isEmpty())
        return QString();
    const QString folder = lastExportFolder_.isEmpty() ? QFileInfo(compiled_.path).absolutePath() : lastExportFolder_;
    const bool volume = CompiledUsable() && compiled_.texture->Depth() > 1;
    return QDir(folder).filePath(ExportFileName(compiled_.path, decodedImage_, volume));
}

void TexturePreview::ChooseExportFile()
{
    auto* dialog = new QFileDialog(this, tr("Export the Image Shown"), DefaultExportPath(),
                                   tr("PNG image (*.png);;TGA image (*.tga)"));
    dialog->setObjectName(QStringLiteral("exportDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    // Keeps the default suffix in step with the chosen filter, so that a name typed without an
    // ending gets the one of that format.
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        dialog->setDefaultSuffix(filter.contains(QLatin1String("*.tga")) ? QStringLiteral("tga")
                                                                         : QStringLiteral("png"));
    });
    connect(dialog, &QFileDialog::fileSelected, this, &TexturePreview::Export);
    // Returns at once instead of waiting for an answer, so the window stays in use and Export has
    // to check the picture again.
    dialog->open();
}

// A view keeps its old picture while busy, so having a picture is not enough: it must also be the
// one asked for.
bool TexturePreview::ExportablePicture() const
{
    return !compiledView_->CurrentPicture().IsNull() && !compiledView_->Busy();
}

// Reports through the exported signal, whose second argument is empty on success and otherwise
// says why nothing was saved. The file is written on the thread pool, from an image of its own, so
// the view may move on to another picture meanwhile.
void TexturePreview::Export(const QString& path)
{
    lastExportFolder_ = QFileInfo(path).absolutePath();
    if (!ExportablePicture()) {
        // Another texture or image was chosen while the dialog was open.
        shownLabel_->setText(tr("Not exported: the picture shown is being replaced; export again once it is shown"));
        emit exported(path, shownLabel_->text());
        return;
    }
    // The picture as it is on screen: float formats through the exposure shown.
    const QImage image = compiledView_->CurrentPicture().Full();
    shownLabel_->setText(tr("Exporting %1…").arg(QFileInfo(path).fileName()));
    // A child of the window: if the window is destroyed first, the watcher and its connection go
    // with it, and the save ends without touching the label.
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        const QString error = watcher->result();
        shownLabel_->setText(error.isEmpty() ? tr("Exported: %1").arg(QFileInfo(path).fileName())
                                             : tr("Not exported: %1").arg(error));
        shownLabel_->setToolTip(QDir::toNativeSeparators(path));
        emit exported(path, error);
    });
    watcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), [image, path] { return SaveImage(image, path); }));
}

void TexturePreview::ShowFiles(const QString& source, const QString& textureFile, bool reload)
{
    // A changed source also means looking for the compiled texture again, whereas a changed
    // texture file alone leaves the source as it is.
    const bool sourceChanged = reload || source != sourcePath_;
    const bool compiledChanged = sourceChanged || textureFile != textureFile_;
    // Read again, a source of several images keeps showing the same one.
    const int sourceIndex = source == sourcePath_ ? std::max(0, SourceImageIndex()) : 0;
    // The old paths are overwritten only here, because the comparisons and the image index above
    // still need them.
    sourcePath_ = source;
    textureFile_ = textureFile;
    if (sourceChanged) {
        // Also resets the kind to a single image, so that SourceImageIndex gives 0 until the new
        // source has arrived.
        source_ = SourceResult();
        source_.path = source;
        if (source.isEmpty()) {
            // Otherwise a read still under way would bring the old image back over the message.
            loader_->Cancel(PreviewLoader::Job::Source);
            sourceView_->SetMessage(textureFile.isEmpty() ? kNoChoice : tr("No source image"));
            sourceInfo_->clear();
            sourceInfo_->hide();  // the compiled texture's facts take the width
        } else {
            sourceView_->SetBusy(true);
            loader_->LoadSource(source, sourceIndex, Exposure());
        }
    }
    if (compiledChanged) {
        compiled_ = CompiledResult();
        // Without a decoded size the source is shown at its own size, not scaled to a level of the
        // old texture.
        decodedSize_ = QSize();
        // A decode under way belongs to the old file, and its result must not appear as the new
        // one's.
        loader_->Cancel(PreviewLoader::Job::Decode);
        if (source.isEmpty() && textureFile.isEmpty()) {
            // Needed only here: in the other branch LoadCompiled itself retires the job before it.
            loader_->Cancel(PreviewLoader::Job::Compiled);
            compiledView_->SetMessage(QString());
            compiledInfo_->clear();
            keyValuesText_->hide();
            FillSelectors();
        } else {
            // The selectors are left alone here; ShowCompiled refills them and can then tell
            // whether it is the same file with a choice to keep.
            compiledView_->SetBusy(true);
            loader_->LoadCompiled(source, textureFile);
        }
    }
    UpdateShowMode();
    UpdateEnabled();
}

void TexturePreview::ShowSource(const SourceResult& result)
{
    source_ = result;
    // The frame or face was changed while this image was read: the one chosen now is read instead.
    const int wanted = SourceImageIndex();
    // The bounds matter: the compiled texture may have more frames than the source has images, and
    // the sphere map gives -1. If face 2 is chosen and image 0 of six arrives, image 2 is read and
    // this one is not shown.
    if (wanted >= 0 && wanted < result.images.size() && wanted != result.shown) {
        ReadSourceImage(wanted);
        return;
    }
    sourceView_->SetBusy(false);
    ShowSourcePicture();
    sourceInfo_->setText(SourceInfoText(result));
    sourceInfo_->setVisible(!sourceInfo_->text().isEmpty());
    UpdateEnabled();
}

// The sphere map is tested first, because source_ still holds the picture of the face shown before
// it. That picture is kept, so going back to that face needs no new read.
void TexturePreview::ShowSourcePicture()
{
    if (SourceImageIndex() < 0)
        sourceView_->SetMessage(kSphereMapNote);
    else if (source_.picture.IsNull())
        sourceView_->SetMessage(source_.error);
    else
        sourceView_->SetPicture(source_.picture, SourceDisplaySize());
}

void TexturePreview::ShowCompiled(const CompiledResult& result)
{
    compiled_ = result;
    compiledView_->SetBusy(false);
    compiledInfo_->setText(CompiledInfoText(result));
    keyValuesText_->setPlainText(result.keyValues);
    keyValuesText_->setVisible(!result.keyValues.isEmpty());
    // There are three reasons for having no picture, told apart in this order: no place to look,
    // no file at any of the places, and a file that was refused.
    if (result.candidates.isEmpty())
        compiledView_->SetMessage(QString());
    else if (result.path.isEmpty())
        compiledView_->SetMessage(
            tr("Not compiled yet: no %1").arg(QDir::toNativeSeparators(result.candidates.first())));
    else if (!result.error.isEmpty())
        compiledView_->SetMessage(result.error);
    FillSelectors();
    // Reads the selectors, so they have to be filled first. For a texture that is not usable it
    // just cancels, which leaves the message set above in place.
    RequestDecode();
    UpdateShowMode();
    UpdateEnabled();
}

// A refused file may still have had its header read, so the pointer alone does not tell. Code here
// that uses the texture's layout asks this first.
bool TexturePreview::CompiledUsable() const
{
    return compiled_.texture && compiled_.texture->Ok();
}

void TexturePreview::FillSelectors()
{
    // Clearing, filling and setting ranges would each fire the change handlers and ask for decodes
    // of half-filled choices. With the signals blocked, ShowCompiled makes one request at the end.
    const QSignalBlocker blockLevels(levelBox_), blockFrames(frameBox_), blockFaces(faceBox_), blockSlices(sliceBox_);
    // The same file read again (after a compile) keeps its level, frame,
    // face and slice; another one starts at its largest level.
    const bool sameFile = compiled_.path == selectorsPath_;
    selectorsPath_ = compiled_.path;
    // The list is empty after a texture that was not usable, and its data is then invalid; the
    // choice falls back to level 0, the largest.
    const int oldLevel = sameFile && levelBox_->currentData().isValid() ? levelBox_->currentData().toInt() : 0;
    const int oldFace = sameFile ? faceBox_->currentIndex() : 0;
    if (!sameFile) {
        frameBox_->setValue(1);
        sliceBox_->setValue(1);
    }
    levelBox_->clear();
    faceBox_->clear();
    const bool usable = CompiledUsable();
    if (usable) {
        const vtf::Texture& file = *compiled_.texture;
        // Counting down lists the smallest level first, so with 10 levels entry 0 is level 9 and
        // entry 9 is level 0. The test comes before the decrement, so the unsigned counter does
        // not wrap inside the body.
        for (std::uint32_t level = file.MipCount(); level-- > 0;)
            levelBox_->addItem(QStringLiteral("%1 × %2").arg(file.LevelWidth(level)).arg(file.LevelHeight(level)),
                               level);
        // Turns the level into its entry, capped at the smallest level there is: level 8 kept for
        // a file that now has 5 levels becomes min(8, 4) = 4, which is entry 5 - 1 - 4 = 0.
        levelBox_->setCurrentIndex(int(file.MipCount()) - 1 - std::min(oldLevel, int(file.MipCount()) - 1));
        // A kept frame beyond the new range is moved to the last frame by the spin box itself.
        frameBox_->setRange(1, int(file.Frames()));
        frameBox_->setSuffix(tr(" of %1").arg(file.Frames()));
        for (std::uint32_t face = 0; face < file.Faces(); ++face)
            faceBox_->addItem(file.Faces() == 1 ? tr("one face") : QString::fromLatin1(vtf::kFaceNames[face]));
        // The index is -1 if the list was empty before; the clamp makes that the first face, and a
        // face the file no longer has becomes its last.
        faceBox_->setCurrentIndex(std::clamp(oldFace, 0, int(file.Faces()) - 1));
    } else {
        frameBox_->setRange(1, 1);
        frameBox_->setSuffix(QString());
    }
    levelBox_->setEnabled(usable && compiled_.texture->MipCount() > 1);
    frameBox_->setEnabled(usable && compiled_.texture->Frames() > 1);
    faceBox_->setEnabled(usable && compiled_.texture->Faces() > 1);
    // Comes last, since the number of slices depends on the level chosen above.
    FillSlices();
}

void TexturePreview::FillSlices()
{
    // A smaller range may move the slice, say from 7 to 4 when 8 slices become 4. Blocked, that
    // starts no decode of its own; the level handler asks for one afterwards.
    const QSignalBlocker block(sliceBox_);
    const bool usable = CompiledUsable();
    // A volume texture's slices halve with each level, as its sides do.
    const int slices = usable ? int(compiled_.texture->Slices(ChosenImage().level)) : 1;
    sliceBox_->setRange(1, slices);
    // Goes by the depth of the whole texture, not by this level's slices, so a volume's level with
    // a single slice still reads "of 1".
    sliceBox_->setSuffix(usable && compiled_.texture->Depth() > 1 ? tr(" of %1").arg(slices) : QString());
    sliceBox_->setEnabled(usable && compiled_.texture->Depth() > 1);
}

// Gives numbers from 0: frame 3 on screen is frame 2 here. With empty lists the invalid level data
// reads as 0 and the face index of -1 is raised to 0, so the result can be used before a texture
// is there.
ImageChoice TexturePreview::ChosenImage() const
{
    return {levelBox_->currentData().toUInt(), std::uint32_t(frameBox_->value() - 1),
            std::uint32_t(std::max(0, faceBox_->currentIndex())), std::uint32_t(sliceBox_->value() - 1)};
}

double TexturePreview::Exposure() const
{
    return exposureBox_->value();
}

void TexturePreview::RequestDecode()
{
    if (!CompiledUsable()) {
        loader_->Cancel(PreviewLoader::Job::Decode);
        return;
    }
    compiledView_->SetBusy(true);
    UpdateEnabled();  // no export of the picture being replaced
    loader_->Decode(compiled_, ChosenImage(), Exposure());
    // A source of several images shows the frame or face shown beside it;
    // the sphere map, made by the compiler, has none.
    if (source_.images.size() > 1 && !sourcePath_.isEmpty()) {
        const int wanted = SourceImageIndex();
        if (wanted >= 0 && wanted != source_.shown) {
            ReadSourceImage(wanted);
        } else if (wanted < 0 || (sourceView_->Message() == kSphereMapNote && !sourceView_->Busy())) {
            // Either the sphere map was just chosen and its note is due, or the choice went back
            // to the face still held in source_, and its picture replaces the note. While the view
            // is busy, ShowSource does this when the read ends.
            ShowSourcePicture();
        }
    }
}

void TexturePreview::ReadSourceImage(int index)
{
    // Set when the read is asked for, not when it arrives, so that a further decode request for
    // the same frame or face, such as after a level change, does not start the read again.
    source_.shown = index;
    sourceView_->SetBusy(true);
    loader_->LoadSource(sourcePath_, index, Exposure());
}

// The exposure is applied by the jobs, not by the views, so a new value means decoding again. Each
// side does so only if its pixels are float.
void TexturePreview::ExposureChanged()
{
    if (CompiledUsable() && compiled_.texture->IsFloat())
        RequestDecode();
    if (source_.hdr && !sourcePath_.isEmpty()) {
        sourceView_->SetBusy(true);
        loader_->LoadSource(sourcePath_, source_.shown, Exposure());
    }
}

// The frame and face selectors of the compiled texture choose the source's image too. Gives -1 for
// the sphere map, which no source image matches, and 0 for a source that is a single image.
int TexturePreview::SourceImageIndex() const
{
    switch (source_.kind) {
    case SourceKind::Animation: return frameBox_->value() - 1;
    case SourceKind::CubeMap:
        return faceBox_->currentIndex() == kSphereMapFace ? -1 : std::max(0, faceBox_->currentIndex());
    case SourceKind::Image: break;
    }
    return 0;
}

void TexturePreview::UpdateEnabled()
{
    // Exposure counts only for float images; export needs a compiled picture,
    // and not one that stays on screen while another is read.
    exposureBox_->setEnabled(source_.hdr || (CompiledUsable() && compiled_.texture->IsFloat()));
    exportButton_->setEnabled(ExportablePicture());
}

void TexturePreview::ShowDecoded(const DecodedResult& result)
{
    compiledView_->SetBusy(false);
    if (result.fileChanged) {
        // Rewritten since it was looked at: look again.
        compiledView_->SetBusy(true);
        // Asks with the original paths instead of compiled_.path, so the places are searched in
        // order again. ShowCompiled then requests the decode anew.
        loader_->LoadCompiled(sourcePath_, textureFile_);
        return;
    }
    if (result.picture.IsNull()) {
        compiledView_->SetMessage(result.error);
        UpdateEnabled();
        return;
    }
    decodedSize_ = result.picture.Size();
    decodedImage_ = result.image;
    compiledView_->SetPicture(result.picture, decodedSize_);
    // Another mip level may have been decoded, and the source is scaled to match it even if its
    // own picture is unchanged.
    sourceView_->SetDisplaySize(SourceDisplaySize());
    UpdateEnabled();
}

// The source shrinks with the mip level shown beside it, so that both show
// the same part of the texture at the same size.
QSize TexturePreview::SourceDisplaySize() const
{
    const QSize own = source_.picture.Size();
    if (!CompiledUsable() || decodedSize_.isEmpty() || own.isEmpty())
        return own;
    const vtf::Header& h = compiled_.texture->header;
    // A source 1024 wide, beside the 256 wide level of a texture 512 wide, shows at 1024 * 256 /
    // 512 = 512. The lower bound matters for thin images: a height of 4 beside level height 1 of
    // 16 gives 0.25, which rounds to 0 and is raised to 1.
    return QSize(std::max(1, int(std::lround(double(own.width()) * decodedSize_.width() / h.width))),
                 std::max(1, int(std::lround(double(own.height()) * decodedSize_.height() / h.height))));
}

void TexturePreview::UpdateShowMode()
{
    // A local copy: the entry in showBox_ stays as chosen, so both views come back once there is a
    // source again.
    int mode = showBox_->currentIndex();
    // Nothing to compare a texture file opened on its own with.
    if (mode == SideBySide && sourcePath_.isEmpty() && !textureFile_.isEmpty())
        mode = CompiledOnly;
    sourceView_->setVisible(mode != CompiledOnly);
    compiledView_->setVisible(mode != SourceOnly);
}

void TexturePreview::hideEvent(QHideEvent* event)
{
    ReleaseKeptImageMemory();  // kept to show the next picture quickly, which no one waits for now
    QWidget::hideEvent(event);
}

void TexturePreview::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that is not accepted here leads to no drop event, so other content shows as refused
    // while still over the window.
    if (!DroppedLocalFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TexturePreview::dropEvent(QDropEvent* event)
{
    const QString path = DroppedLocalFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    Open(path);
}
