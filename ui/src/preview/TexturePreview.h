#pragma once

#include "preview/PreviewJobs.h"

#include <QWidget>

class PictureView;
class PreviewLoader;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The "Texture Preview" window: the source image that the main window's Base
// Texture names and its compiled texture, side by side or in turn, at any mip
// level, frame, face and depth slice, in colour, alpha or colour over a
// checkerboard, float images at an exposure; the texture's facts and
// resources below. Any texture file or image can be opened or dropped on it,
// and the compiled image shown exported. Files are read, decoded and written
// off the GUI thread; a newer choice cancels the work for an older one.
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

    // Saves the compiled image shown, as it is shown, to a PNG or TGA file
    // (by its extension), off the GUI thread; exported() tells the outcome.
    void Export(const QString& path);
    // Where Export… proposes to save it: NAME_levelL_frameF_faceC(_sliceS).png
    // in the folder last exported to, else beside the texture.
    QString DefaultExportPath() const;

signals:
    // Each time the compiled view has a new picture on screen.
    void compiledShown();
    // An export has ended; `error` is empty when the file was written.
    void exported(const QString& path, const QString& error);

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
    void FillSlices();  // the depth slices of the level chosen
    void RequestDecode();
    void ExposureChanged();
    void UpdateShowMode();
    void UpdateEnabled();            // the controls that depend on what is shown
    bool ExportablePicture() const;  // shown, and not about to be replaced
    void ChooseFile();
    void ChooseExportFile();
    QSize SourceDisplaySize() const;
    // The source image that matches the frame or face shown; -1 for the
    // sphere map, which the compiler makes from the six faces.
    int SourceImageIndex() const;
    // Reads image `index` of the source's images for the source view.
    void ReadSourceImage(int index);
    void ShowSourcePicture();
    bool CompiledUsable() const;
    ImageChoice ChosenImage() const;
    double Exposure() const;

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
    QSpinBox* sliceBox_;
    QDoubleSpinBox* exposureBox_;
    QPushButton* exportButton_;
    QPlainTextEdit* keyValuesText_;

    QString sourcePath_;
    QString textureFile_;
    SourceResult source_;
    CompiledResult compiled_;
    QSize decodedSize_;
    ImageChoice decodedImage_;  // which image the compiled view shows
    QString selectorsPath_;     // the file the level, frame and face boxes were filled for
    QString lastFolder_;
    QString lastExportFolder_;
};
