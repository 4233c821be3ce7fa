#pragma once

#include "preview/ImageChoice.h"
#include "preview/Picture.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>

namespace vtf {
struct Texture;
}

// The preview's work off the GUI thread: reading the source image, checking a
// texture file and decoding one of its images. Each job returns what the
// window shows, failures as one line naming the file; none throws.

// What a base texture is made of: one image, the frames of an animation or
// the six faces of a cube map (named by its NAME.txt).
enum class SourceKind { Image, Animation, CubeMap };

struct SourceResult {
    QString path;
    SourceKind kind = SourceKind::Image;
    QStringList images;  // the images it is made of
    int shown = 0;       // which of them the picture is
    Picture picture;
    QString format;  // "TGA", "PNG", ...
    QString alpha;   // how the compiler classes the alpha channel
    QString note;    // why the compiler would refuse an image shown anyway
    QString error;   // why nothing is shown
    qint64 fileSize = -1;
    bool hdr = false;  // float pixels, shown through the exposure
};

struct CompiledResult {
    QStringList candidates;                       // the places looked at
    QString path;                                 // the first that exists; empty when none does
    std::shared_ptr<const vtf::Texture> texture;  // its header and layout; images are read as needed
    QString error;                                // why the file is refused (its header may still have been read)
    qint64 fileSize = -1;
    QDateTime modified;  // with the size, tells whether the file is still the one checked
    QString keyValues;   // the KVD resource's text, as the window shows it
};

struct DecodedResult {
    Picture picture;
    ImageChoice image;
    QString error;
    bool fileChanged = false;  // rewritten since it was checked: check it again
};

// Finds what a base texture is made of as the compiler does, then reads and
// decodes image `index` of it (a frame, a face) with the compiler's own
// loader, so that it shows what a compile will see; an HDR image shows
// through the exposure (Exposure.h). An image the compiler refuses but Qt's
// image readers take is shown with the refusal as a note.
SourceResult LoadSource(const QString& path, int index, double exposure, const std::atomic<bool>& cancelled);

// Checks the first of the places that holds a file; reads no image yet.
CompiledResult LoadCompiled(const QStringList& candidates);

// Reads one image of a sound texture file and decodes it, in bands on all
// cores; a float format through the exposure (Exposure.h).
DecodedResult DecodeTextureImage(const CompiledResult& compiled, ImageChoice image, double exposure,
                                 const std::atomic<bool>& cancelled);

// Largest image the preview decodes: 16384 x 16384, 1 GiB of RGBA.
constexpr qint64 kMaxPreviewPixels = qint64(16384) * 16384;
