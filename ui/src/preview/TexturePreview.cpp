#include "preview/TexturePreview.h"

#include "preview/FileDrops.h"
#include "preview/ImageMemory.h"
#include "preview/PictureView.h"
#include "preview/PreviewInfo.h"
#include "preview/PreviewLoader.h"
#include "preview/PreviewPaths.h"
#include "vtf/VtfFile.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>

namespace {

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

}  // namespace

TexturePreview::TexturePreview(QWidget* parent) : QWidget(parent, Qt::Window), loader_(new PreviewLoader(this))
{
    setObjectName(QStringLiteral("texturePreview"));
    setWindowTitle(QStringLiteral("Texture Preview"));
    setAcceptDrops(true);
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
    for (const auto& [text, zoom] : {std::pair{"Fit", 0.0}, {"100%", 1.0}, {"200%", 2.0}, {"400%", 4.0}, {"800%", 8.0}})
        zoomBox_->addItem(QString::fromLatin1(text), zoom);
    channelBox_ = Named(new QComboBox, "channelBox");
    channelBox_->addItem(tr("Colour"), int(Channel::Colour));
    channelBox_->addItem(tr("Alpha alone"), int(Channel::Alpha));
    channelBox_->addItem(tr("Colour over checkerboard"), int(Channel::ColourOverChecker));
    levelBox_ = Named(new QComboBox, "levelBox");
    levelBox_->setToolTip(tr("Mip level, from the smallest to the largest"));
    levelBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    frameBox_ = Named(new QSpinBox, "frameBox");
    frameBox_->setRange(1, 1);
    faceBox_ = Named(new QComboBox, "faceBox");
    shownLabel_ = Named(new QLabel, "shownLabel");

    sourceView_ = Named(new PictureView, "sourceView");
    compiledView_ = Named(new PictureView, "compiledView");
    sourceInfo_ = InfoLabel("sourceInfo");
    compiledInfo_ = InfoLabel("compiledInfo");

    // A row of labelled groups of controls, a little apart; the last widget
    // (or, without one, empty space) takes the rest.
    struct Group {
        QString label;
        std::initializer_list<QWidget*> controls;
    };
    auto row = [](std::initializer_list<Group> groups, QWidget* last) {
        auto* layout = new QHBoxLayout;
        for (const Group& group : groups) {
            if (layout->count())
                layout->addSpacing(12);
            if (!group.label.isEmpty()) {
                auto* label = new QLabel(group.label);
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
    auto* top = row({{QString(), {openButton_}},
                     {tr("S&how:"), {showBox_, toggleButton_}},
                     {tr("&Zoom:"), {zoomBox_}},
                     {tr("&Channels:"), {channelBox_}}},
                    nullptr);
    auto* selection =
        row({{tr("&Mip level:"), {levelBox_}}, {tr("&Frame:"), {frameBox_}}, {tr("F&ace:"), {faceBox_}}}, shownLabel_);
    auto* views = new QHBoxLayout;
    views->addWidget(sourceView_, 1);
    views->addWidget(compiledView_, 1);
    auto* infos = new QHBoxLayout;
    infos->addWidget(sourceInfo_, 1);
    infos->addWidget(compiledInfo_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(selection);
    layout->addLayout(views, 1);
    layout->addLayout(infos);

    // Both views scroll together, so that the same texels sit side by side
    // and toggling keeps the place.
    for (auto [a, b] : {std::pair{sourceView_, compiledView_}, {compiledView_, sourceView_}}) {
        connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, b->horizontalScrollBar(), &QScrollBar::setValue);
        connect(a->verticalScrollBar(), &QScrollBar::valueChanged, b->verticalScrollBar(), &QScrollBar::setValue);
    }
    connect(openButton_, &QPushButton::clicked, this, &TexturePreview::ChooseFile);
    connect(showBox_, &QComboBox::currentIndexChanged, this, &TexturePreview::UpdateShowMode);
    connect(toggleButton_, &QPushButton::clicked, this, [this] {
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
    connect(levelBox_, &QComboBox::currentIndexChanged, this, &TexturePreview::RequestDecode);
    connect(frameBox_, &QSpinBox::valueChanged, this, &TexturePreview::RequestDecode);
    connect(faceBox_, &QComboBox::currentIndexChanged, this, &TexturePreview::RequestDecode);
    FillSelectors();
    resize(760, 600);
}

void TexturePreview::FollowTexture(const QString& materialFolder, const QString& baseTexture, bool reload)
{
    shownLabel_->setText(tr("Following the Base Texture"));
    ShowFiles(SourceImagePath(materialFolder, baseTexture), QString(), reload);
}

void TexturePreview::Open(const QString& path)
{
    lastFolder_ = QFileInfo(path).absolutePath();
    shownLabel_->setText(tr("Opened: %1").arg(QFileInfo(path).fileName()));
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
        lastFolder_.isEmpty() ? QFileInfo(sourcePath_).absolutePath() : lastFolder_,
        tr("Textures and images (*.vtf *.tga *.png *.bmp *.psd *.jpg *.jpeg);;All files (*)"));
    if (!path.isEmpty())
        Open(path);
}

void TexturePreview::ShowFiles(const QString& source, const QString& textureFile, bool reload)
{
    const bool sourceChanged = reload || source != sourcePath_;
    const bool compiledChanged = sourceChanged || textureFile != textureFile_;
    // Read again, a source of several images keeps showing the same one.
    const int sourceIndex = source == sourcePath_ ? SourceImageIndex() : 0;
    sourcePath_ = source;
    textureFile_ = textureFile;
    if (sourceChanged) {
        source_ = SourceResult();
        source_.path = source;
        if (source.isEmpty()) {
            loader_->Cancel(PreviewLoader::Job::Source);
            sourceView_->SetMessage(textureFile.isEmpty() ? kNoChoice : tr("No source image"));
            sourceInfo_->clear();
        } else {
            sourceView_->SetBusy(true);
            loader_->LoadSource(source, sourceIndex);
        }
    }
    if (compiledChanged) {
        compiled_ = CompiledResult();
        decodedSize_ = QSize();
        loader_->Cancel(PreviewLoader::Job::Decode);
        if (source.isEmpty() && textureFile.isEmpty()) {
            loader_->Cancel(PreviewLoader::Job::Compiled);
            compiledView_->SetMessage(QString());
            compiledInfo_->clear();
            FillSelectors();
        } else {
            compiledView_->SetBusy(true);
            loader_->LoadCompiled(source, textureFile);
        }
    }
    UpdateShowMode();
}

void TexturePreview::ShowSource(const SourceResult& result)
{
    source_ = result;
    sourceView_->SetBusy(false);
    if (result.picture.IsNull())
        sourceView_->SetMessage(result.error);
    else
        sourceView_->SetPicture(result.picture, SourceDisplaySize());
    sourceInfo_->setText(SourceInfoText(result));
}

void TexturePreview::ShowCompiled(const CompiledResult& result)
{
    compiled_ = result;
    compiledView_->SetBusy(false);
    compiledInfo_->setText(CompiledInfoText(result));
    if (result.candidates.isEmpty())
        compiledView_->SetMessage(QString());
    else if (result.path.isEmpty())
        compiledView_->SetMessage(
            tr("Not compiled yet: no %1").arg(QDir::toNativeSeparators(result.candidates.first())));
    else if (!result.error.isEmpty())
        compiledView_->SetMessage(result.error);
    FillSelectors();
    RequestDecode();
    UpdateShowMode();
}

bool TexturePreview::CompiledUsable() const
{
    return compiled_.texture && compiled_.texture->Ok();
}

void TexturePreview::FillSelectors()
{
    const QSignalBlocker blockLevels(levelBox_), blockFrames(frameBox_), blockFaces(faceBox_);
    // The same file read again (after a compile) keeps its level, frame and
    // face; another one starts at its largest level.
    const bool sameFile = compiled_.path == selectorsPath_;
    selectorsPath_ = compiled_.path;
    const int oldLevel = sameFile && levelBox_->currentData().isValid() ? levelBox_->currentData().toInt() : 0;
    const int oldFace = sameFile ? faceBox_->currentIndex() : 0;
    if (!sameFile)
        frameBox_->setValue(1);
    levelBox_->clear();
    faceBox_->clear();
    const bool usable = CompiledUsable();
    if (usable) {
        const vtf::Texture& file = *compiled_.texture;
        for (std::uint32_t level = file.MipCount(); level-- > 0;)
            levelBox_->addItem(QStringLiteral("%1 × %2").arg(file.LevelWidth(level)).arg(file.LevelHeight(level)),
                               level);
        levelBox_->setCurrentIndex(int(file.MipCount()) - 1 - std::min(oldLevel, int(file.MipCount()) - 1));
        frameBox_->setRange(1, int(file.Frames()));
        frameBox_->setSuffix(tr(" of %1").arg(file.Frames()));
        for (std::uint32_t face = 0; face < file.Faces(); ++face)
            faceBox_->addItem(file.Faces() == 1 ? tr("one face") : QString::fromLatin1(vtf::kFaceNames[face]));
        faceBox_->setCurrentIndex(std::clamp(oldFace, 0, int(file.Faces()) - 1));
    } else {
        frameBox_->setRange(1, 1);
        frameBox_->setSuffix(QString());
    }
    levelBox_->setEnabled(usable && compiled_.texture->MipCount() > 1);
    frameBox_->setEnabled(usable && compiled_.texture->Frames() > 1);
    faceBox_->setEnabled(usable && compiled_.texture->Faces() > 1);
}

void TexturePreview::RequestDecode()
{
    if (!CompiledUsable()) {
        loader_->Cancel(PreviewLoader::Job::Decode);
        return;
    }
    compiledView_->SetBusy(true);
    loader_->Decode(compiled_, levelBox_->currentData().toUInt(), std::uint32_t(frameBox_->value() - 1),
                    std::uint32_t(std::max(0, faceBox_->currentIndex())));
    // A source of several images shows the frame or face shown beside it.
    if (source_.images.size() > 1 && SourceImageIndex() != source_.shown && !sourcePath_.isEmpty()) {
        source_.shown = SourceImageIndex();
        sourceView_->SetBusy(true);
        loader_->LoadSource(sourcePath_, source_.shown);
    }
}

int TexturePreview::SourceImageIndex() const
{
    switch (source_.kind) {
    case SourceKind::Animation: return frameBox_->value() - 1;
    case SourceKind::CubeMap: return std::max(0, faceBox_->currentIndex());
    case SourceKind::Image: break;
    }
    return 0;
}

void TexturePreview::ShowDecoded(const DecodedResult& result)
{
    compiledView_->SetBusy(false);
    if (result.fileChanged) {
        // Rewritten since it was looked at: look again.
        compiledView_->SetBusy(true);
        loader_->LoadCompiled(sourcePath_, textureFile_);
        return;
    }
    if (result.picture.IsNull()) {
        compiledView_->SetMessage(result.error);
        return;
    }
    decodedSize_ = result.picture.Size();
    compiledView_->SetPicture(result.picture, decodedSize_);
    sourceView_->SetDisplaySize(SourceDisplaySize());
}

// The source shrinks with the mip level shown beside it, so that both show
// the same part of the texture at the same size.
QSize TexturePreview::SourceDisplaySize() const
{
    const QSize own = source_.picture.Size();
    if (!CompiledUsable() || decodedSize_.isEmpty() || own.isEmpty())
        return own;
    const vtf::Header& h = compiled_.texture->header;
    return QSize(std::max(1, int(std::lround(double(own.width()) * decodedSize_.width() / h.width))),
                 std::max(1, int(std::lround(double(own.height()) * decodedSize_.height() / h.height))));
}

void TexturePreview::UpdateShowMode()
{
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
