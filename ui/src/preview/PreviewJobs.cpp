/*
 * Loads what the preview shows: a source image, or a compiled texture and one image out of it.
 * LoadSource finds the images behind a path, decodes the chosen one and builds its Picture. For
 * compiled textures, LoadCompiled first reads the structure of the first candidate that exists,
 * and DecodeTextureImage then uses that result to read and decode just one image's bytes. Failures
 * they expect come back as text or a flag in the result, and a cancelled job returns without a
 * picture.
 */
#include "preview/PreviewJobs.h"

#include "preview/BandWork.h"
#include "preview/Exposure.h"
#include "preview/ImageMemory.h"
#include "preview/RangeReader.h"
#include "preview/info/ResourceInfo.h"
#include "vtex/CompileError.h"
#include "vtex/SourceImage.h"
#include "vtex/TextureImages.h"
#include "vtf/VtfDecode.h"
#include "vtf/VtfFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

QString FileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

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
    // release() gives up ownership, so the image's cleanup function below is what frees the
    // pixels, once the last QImage sharing them goes.
    uchar* pixels = image.pixels.release();
    return QImage(
        pixels, w, h, qsizetype(w) * 4, QImage::Format_RGBA8888, [](void* p) { std::free(p); }, pixels);
}

// An HDR image as the screen shows it at an exposure; its pixels are scaled
// on the way.
QImage ToQImage(vtex::FloatImage& hdr, double exposure)
{
    QImage image = NewRgbaImage(hdr.width, hdr.height);
    // LoadSource catches this and turns it into its out-of-memory message.
    if (image.isNull())
        throw std::bad_alloc();
    uchar* pixels = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Each band writes only its own rows through a pointer taken beforehand, so the bands need no
    // lock.
    ForEachBand(hdr.height, 64, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            ExposeRow(hdr.Row(y), std::size_t(hdr.width), exposure, pixels + y * stride);
    });
    return image;
}

SourceKind KindOf(vtex::TextureKind kind)
{
    switch (kind) {
    case vtex::TextureKind::Image: return SourceKind::Image;
    case vtex::TextureKind::Animation: return SourceKind::Animation;
    case vtex::TextureKind::CubeMap: return SourceKind::CubeMap;
    }
    return SourceKind::Image;
}

// What Qt's image readers make of a file, in the compiler's own form.
bool ReadWithQt(const QString& path, vtex::RgbaImage& out, QString& format)
{
    QImageReader reader(path);
    format = QString::fromLatin1(reader.format()).toUpper();
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // Brought to four bytes a pixel in RGBA order first, since the rows are then copied as plain
    // bytes.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    out = vtex::RgbaImage::Allocate(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.Row(y), image.constScanLine(y), std::size_t(image.width()) * 4);
    return true;
}

// Rows [first, end) of a float format, whose rows are stored one by one, as
// floats and then through the exposure: a row's floats at a time, not a band's.
void DecodeExposedRows(std::int32_t format, int w, int h, std::span<const std::uint8_t> band, int first, int end,
                       double exposure, uchar* pixels, qsizetype stride)
{
    // One buffer for each thread, as bands run side by side; it keeps its memory from band to
    // band.
    thread_local std::vector<float> row;
    row.resize(std::size_t(w) * 4);
    // `band` begins at row `first`, not at the image's start, so each row's offset is taken
    // relative to this one.
    const std::uint64_t bandStart = vtf::StoredRowOffset(format, w, first);
    for (int y = first; y < end; ++y) {
        const std::span<const std::uint8_t> stored = band.subspan(vtf::StoredRowOffset(format, w, y) - bandStart);
        vtf::DecodeRowsFloat(format, w, h, stored, y, y + 1, row.data(), row.size());
        ExposeRow(row.data(), std::size_t(w), exposure, pixels + y * stride);
    }
}

}  // namespace

SourceResult LoadSource(const QString& path, int index, double exposure, const std::atomic<bool>& cancelled)
{
    SourceResult result;
    result.path = path;
    // The path itself stands in as the only image, which is what remains if the lookup below
    // refuses a path that is not a .txt.
    result.images = {path};
    const QFileInfo named(path);
    // -1 means there is no such file.
    result.fileSize = named.isFile() ? named.size() : -1;
    try {
        try {
            const vtex::TextureImages source = vtex::FindTextureImages(named.filesystemFilePath());
            result.kind = KindOf(source.kind);
            result.images.clear();
            for (const auto& image : source.images)
                result.images << QFileInfo(image).filePath();
        } catch (const vtex::CompileError& refusal) {
            // An image that is not there is told about below; a NAME.txt that
            // makes no texture is told about here.
            if (named.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) {
                result.error = FileName(path) + ": " + QString::fromUtf8(refusal.what());
                return result;
            }
        }
        // An index from a longer list is brought into range: 7 with three images shows the last,
        // 2.
        result.shown = std::clamp(index, 0, int(result.images.size()) - 1);
        const QString image = result.images[result.shown];
        const QFileInfo info(image);
        // The size should be that of the image shown, which need not be the file that was named.
        if (result.images.size() > 1 || image != path)
            result.fileSize = info.isFile() ? info.size() : -1;

        vtex::LoadedImage loaded;
        try {
            loaded = vtex::LoadImageFile(info.filesystemFilePath());
            result.format = QString::fromLatin1(loaded.formatName);
        } catch (const std::runtime_error& refusal) {
            const QString why = QString::fromUtf8(refusal.what());
            // The compiler's loader refused the image, so Qt is tried. If the file is missing or
            // Qt cannot read it either, the loader's reason is the one reported. Running out of
            // memory is not a runtime_error and goes on to the outer handler.
            if (!info.isFile() || !ReadWithQt(image, loaded.image, result.format)) {
                result.error = FileName(image) + ": " + why;
                return result;
            }
            // The loader did not get as far as filling this in, so it is worked out from Qt's
            // pixels.
            loaded.alpha = vtex::ClassifyAlpha(loaded.image);
            result.note = "The compiler refuses it: " + why;
        }
        result.alpha = AlphaText(loaded.alpha);
        result.hdr = loaded.IsHdr();
        // The facts gathered so far are returned, with a null picture and no error.
        if (cancelled)
            return result;
        QImage picture = loaded.IsHdr() ? ToQImage(loaded.hdr, exposure) : ToQImage(std::move(loaded.image));
        result.picture = Picture::Build(std::move(picture), cancelled);
    } catch (const std::bad_alloc&) {
        result.error = FileName(path) + ": not enough memory to show it";
    }
    return result;
}

CompiledResult LoadCompiled(const QStringList& candidates)
{
    CompiledResult result;
    result.candidates = candidates;
    // The order of the candidates is their priority: the first that exists wins. If none does, the
    // path stays empty and the caller still gets the list.
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            result.path = candidate;
            break;
        }
    }
    if (result.path.isEmpty())
        return result;
    const QFileInfo info(result.path);
    result.fileSize = info.size();
    // Noted before the structure is read; DecodeTextureImage compares it to notice a file
    // rewritten since.
    result.modified = info.lastModified();
    try {
        auto texture = std::make_shared<vtf::Texture>(vtf::ReadStructure(info.filesystemFilePath()));
        // A texture with an error is still kept, along with its key values, so that what could be
        // read can be shown. Only an exception leaves the texture null.
        if (!texture->Ok())
            result.error = FileName(result.path) + ": " + QString::fromStdString(texture->error);
        result.keyValues = KeyValuesText(*texture);
        result.texture = std::move(texture);
    } catch (const std::exception& e) {
        result.error = FileName(result.path) + ": " + QString::fromUtf8(e.what());
    }
    return result;
}

DecodedResult DecodeTextureImage(const CompiledResult& compiled, ImageChoice image, double exposure,
                                 const std::atomic<bool>& cancelled)
{
    DecodedResult result;
    result.image = image;
    // The caller must pass a result whose texture is set; it is dereferenced here.
    const vtf::Texture& texture = *compiled.texture;
    const QString name = FileName(compiled.path);
    const std::int32_t format = texture.header.format;
    const bool floats = texture.IsFloat();
    const int w = int(texture.LevelWidth(image.level)), h = int(texture.LevelHeight(image.level));
    // Widened before multiplying: 65536 x 65536 would overflow an int.
    if (qint64(w) * h > kMaxPreviewPixels) {
        result.error = name + QStringLiteral(": too large to show (%1 x %2)").arg(w).arg(h);
        return result;
    }
    QFile file(compiled.path);
    // The offsets used below come from the structure read earlier and hold only for that very
    // file, so a different size or time stops here. It is flagged apart from `error`, so that the
    // caller can tell a changed file from a bad one.
    if (!file.open(QIODevice::ReadOnly) || quint64(file.size()) != texture.layout.fileSize ||
        QFileInfo(file).lastModified() != compiled.modified) {
        result.fileChanged = true;
        return result;
    }
    try {
        QImage picture = NewRgbaImage(w, h);
        if (picture.isNull())
            throw std::bad_alloc();
        // The first smaller copies are made band by band with the decoding.
        BandCopies copies(picture.size());
        uchar* pixels = picture.bits();
        const qsizetype stride = picture.bytesPerLine();
        const std::uint64_t offset = texture.ImageOffset(image.level, image.frame, image.face, image.slice);
        // Bands of whole block rows are read and decoded side by side; only
        // the image shown is read, never the whole file.
        RangeReader reader(file);
        // A band cannot end the loop for the others, so a failed read sets this flag and bands
        // that start later return at once.
        std::atomic<bool> cutShort{false};
        ForEachBand(h, BandCopies::kBandRows, [&](int first, int end) {
            if (cancelled || cutShort)
                return;
            // Byte range of the band's rows within the image; `offset` places the image within the
            // file.
            const std::uint64_t from = vtf::StoredRowOffset(format, w, first);
            const std::uint64_t size = vtf::StoredRowOffset(format, w, end) - from;
            thread_local std::vector<std::uint8_t> band;
            band.resize(std::size_t(size));
            // A read can still fail after the check above, for instance when the file is cut short
            // meanwhile, and is therefore reported as a changed file.
            if (!reader.Read(offset + from, band)) {
                cutShort = true;
                return;
            }
            // Only float formats go through the exposure; the others are decoded straight into the
            // picture.
            if (floats)
                DecodeExposedRows(format, w, h, band, first, end, exposure, pixels, stride);
            else
                vtf::DecodeRows(format, w, h, band, first, end, pixels + first * stride, stride);
            // Must follow the decoding, as it reads the rows just written. It touches only what
            // this band covers in each copy, so other bands can do the same meanwhile.
            copies.Reduce(picture, first, end);
        });
        // Bands that were skipped left their rows uninitialised, so the picture is dropped.
        if (cutShort) {
            result.fileChanged = true;
            return result;
        }
        // Cancelling skips bands as well, so the picture is used only if the flag is still clear
        // after the last band.
        if (!cancelled)
            result.picture = Picture::Build(std::move(picture), copies.Take(), cancelled);
    } catch (const std::bad_alloc&) {
        // Comes before the general handler because bad_alloc is itself a std::exception.
        result.error = name + ": not enough memory to show it";
    } catch (const std::exception& e) {
        result.error = name + ": " + QString::fromUtf8(e.what());
    }
    return result;
}
