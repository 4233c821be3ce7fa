#pragma once

#include "preview/PreviewJobs.h"

#include <QWidget>

class PictureView;
class PreviewLoader;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The "Texture Preview" window: the source image that the main window's Base
// Texture names and its compiled texture, side by side or in turn, at any mip
// level, frame and face, in colour, alpha or colour over a checkerboard. Any
// texture file or image can be opened or dropped on it. Files are read and
// decoded off the GUI thread; a newer choice cancels the work for an older one.
class TexturePreview : public QWidget {
    Q_OBJECT
public:
    explicit TexturePreview(QWidget* parent = nullptr);
    ~TexturePreview() override;

    // Shows what the main window's material folder and base texture name.
    // `reload` reads the files again even when the names did not change.
    void FollowTexture(const QString& materialFolder, const QString& baseTexture, bool reload = false);

    // Shows a texture file, or an image together with its compiled texture.
    void Open(const QString& path);

    const SourceResult& Source() const { return source_; }
    const CompiledResult& Compiled() const { return compiled_; }

signals:
    // Each time the compiled view has a new picture on screen.
    void compiledShown();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void ShowSource(const SourceResult& result);
    void ShowCompiled(const CompiledResult& result);
    void ShowDecoded(const DecodedResult& result);

private:
    void BuildControls();
    // A source image (and its compiled texture), or a texture file alone.
    void ShowFiles(const QString& source, const QString& textureFile, bool reload);
    void FillSelectors();
    void RequestDecode();
    void UpdateShowMode();
    void ChooseFile();
    QSize SourceDisplaySize() const;
    int SourceImageIndex() const;  // the source image that matches the frame or face shown
    bool CompiledUsable() const;

    PreviewLoader* loader_;
    PictureView* sourceView_;
    PictureView* compiledView_;
    QLabel* sourceInfo_;
    QLabel* compiledInfo_;
    QLabel* shownLabel_;
    QPushButton* openButton_;
    QComboBox* showBox_;
    QPushButton* toggleButton_;
    QComboBox* zoomBox_;
    QComboBox* channelBox_;
    QComboBox* levelBox_;
    QSpinBox* frameBox_;
    QComboBox* faceBox_;

    QString sourcePath_;
    QString textureFile_;
    SourceResult source_;
    CompiledResult compiled_;
    QSize decodedSize_;
    QString selectorsPath_;  // the file the level, frame and face boxes were filled for
    QString lastFolder_;
};
