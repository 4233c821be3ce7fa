/*
 * Loads what the preview shows: a source image, the compiled texture that belongs to it, and one
 * decoded image out of that texture. Results are returned by value, with the failures caught here
 * put as text in their error field. LoadCompiled only reads the file; DecodeTextureImage takes
 * such a file and decodes one level, frame and face of it. LoadSource and DecodeTextureImage also
 * poll a cancel flag between steps; when they stop on it, the picture stays null and no error is
 * set.
 */
#include "PreviewJobs.h"

#include "BandWork.h"
#include "ImageMemory.h"
#include "ImageLoader.h"
#include "PreviewPaths.h"
#include "VtfDecode.h"
#include "VtfFile.h"

#include <QFileInfo>
#include <QImageReader>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

QString FileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The switch has no default, so a compiler can warn when a new kind is not handled; a value
// outside the enum gives a null string.
QString AlphaText(vtex::AlphaKind alpha)
{
    switch (alpha) {
    case vtex::AlphaKind::Opaque: return QStringLiteral("none (opaque)");
    case vtex::AlphaKind::OneBit: return QStringLiteral("1-bit (only 0 and 255)");
    case vtex::AlphaKind::EightBit: return QStringLiteral("8-bit (values in between)");
    }
    return QString();
}

// The pixels, without a copy: the image frees them when it goes.
QImage ToQImage(vtex::RgbaImage image)
{
    const int w = image.width, h = image.height;
    // Ownership passes to the image here. Its cleanup calls std::free once the last QImage sharing
    // the pixels is gone, so the buffer must come from the malloc family.
    uchar* pixels = image.pixels.release();
    return QImage(pixels, w, h, qsizetype(w) * 4, QImage::Format_RGBA8888, [](void* p) { std::free(p); }, pixels);
}

// What Qt's image readers make of a file, in the compiler's own form.
bool ReadWithQt(const QString& path, vtex::RgbaImage& out, QString& format)
{
    QImageReader reader(path);
    format = QString::fromLatin1(reader.format()).toUpper();
    QImage image = reader.read();
    if (image.isNull())
        return false;
    image = image.convertToFormat(QImage::Format_RGBA8888);
    out = vtex::RgbaImage::Allocate(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.Row(y), image.constScanLine(y), std::size_t(image.width()) * 4);
    return true;
}

}  // namespace

SourceResult LoadSource(const QString& path, const std::atomic<bool>& cancelled)
{
    SourceResult result;
    result.path = path;
    const QFileInfo info(path);
    // -1 stands for a path that is not an existing file.
    result.fileSize = info.isFile() ? info.size() : -1;
    try {
        vtex::LoadedImage loaded;
        try {
            loaded = vtex::LoadImageFile(ToFsPath(path));
            result.format = QString::fromLatin1(loaded.formatName);
        } catch (const std::runtime_error& refusal) {
            // Only a runtime_error leads to the second attempt through Qt; bad_alloc is not one
            // and goes on to the outer handler.
            const QString why = QString::fromUtf8(refusal.what());
            if (!info.isFile() || !ReadWithQt(path, loaded.image, result.format)) {
                // When Qt cannot read it either, the message still gives the first loader's
                // reason.
                result.error = FileName(path) + ": " + why;
                return result;
            }
            // The loader threw before it could assign an alpha kind, so it is worked out from Qt's
            // pixels, and before they are moved into the picture.
            loaded.alpha = vtex::ClassifyAlpha(loaded.image);
            result.note = "The compiler refuses it: " + why;
        }
        result.alpha = AlphaText(loaded.alpha);
        if (cancelled)
            return result;
        result.picture = Picture::Build(ToQImage(std::move(loaded.image)), cancelled);
    } catch (const std::bad_alloc&) {
        result.error = FileName(path) + ": not enough memory to show it";
    }
    return result;
}

// The first candidate that exists wins, so their order matters. When none exists, path and error
// both stay empty. A file that was read but is not Ok is still returned along with its error; an
// exception leaves the file null.
CompiledResult LoadCompiled(const QStringList& candidates)
{
    CompiledResult result;
    result.candidates = candidates;
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            result.path = candidate;
            break;
        }
    }
    if (result.path.isEmpty())
        return result;
    result.fileSize = QFileInfo(result.path).size();
    try {
        auto file = std::make_shared<vtf::File>(vtf::ReadFile(ToFsPath(result.path)));
        if (!file->Ok())
            result.error = FileName(result.path) + ": " + QString::fromStdString(file->error);
        result.file = std::move(file);
    } catch (const std::exception& e) {
        result.error = FileName(result.path) + ": " + QString::fromUtf8(e.what());
    }
    return result;
}

// The shared pointer keeps the file alive for the whole call, since the span of its data owns
// nothing.
DecodedResult DecodeTextureImage(std::shared_ptr<const vtf::File> file, std::uint32_t level, std::uint32_t frame,
                                 std::uint32_t face, const QString& path, const std::atomic<bool>& cancelled)
{
    DecodedResult result;
    result.level = level;
    result.frame = frame;
    result.face = face;
    const int w = int(file->LevelWidth(level)), h = int(file->LevelHeight(level));
    // Widened before multiplying: 65536 x 65536 would overflow an int. The check comes before any
    // pixels are allocated.
    if (qint64(w) * h > kMaxPreviewPixels) {
        result.error = FileName(path) + QStringLiteral(": too large to show (%1 x %2)").arg(w).arg(h);
        return result;
    }
    try {
        QImage image = NewRgbaImage(w, h);
        // A null image is turned into an exception so that both kinds of memory failure end in the
        // same handler.
        if (image.isNull())
            throw std::bad_alloc();
        const std::span<const std::uint8_t> data = file->Image(level, frame, face);
        uchar* pixels = image.bits();
        const qsizetype stride = image.bytesPerLine();
        // Bands of whole block rows decode side by side.
        ForEachBand(h, 64, [&](int first, int end) {
            if (!cancelled)
                vtf::DecodeRows(file->header.format, w, h, data, first, end, pixels, stride);
        });
        // Bands skipped after a cancel leave uninitialised pixels, so the image must not become a
        // picture then.
        if (!cancelled)
            result.picture = Picture::Build(std::move(image), cancelled);
    } catch (const std::bad_alloc&) {
        // Must stand before the std::exception handler, which would otherwise catch bad_alloc too.
        result.error = FileName(path) + ": not enough memory to show it";
    } catch (const std::exception& e) {
        result.error = FileName(path) + ": " + QString::fromUtf8(e.what());
    }
    return result;
}
