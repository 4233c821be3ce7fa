/*
 * Turns a VTF texture, from a file or from memory, into images the compiler can take as sources.
 * Both ways in read the structure first and then share DecodeImages, which differs between them
 * only in the callback that fetches stored bytes. ShapeOf checks the texture and fixes the number
 * of frames and faces before pixel data is fetched; each image is then fetched whole and decoded
 * in bands of rows, on the pool if there is one. For files, std::runtime_error is rethrown as a
 * CompileError that carries the path.
 */
#include "input/VtfSource.h"

#include "base/PathText.h"
#include "base/ThreadPool.h"
#include "input/ImageLoader.h"
#include "vtex/CompileError.h"
#include "vtf/VtfDecode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <span>
#include <stdexcept>

namespace vtex {
namespace {

// Rows decoded as one piece of work.
constexpr std::uint32_t kBandRows = 64;

// What the compiler takes of a texture, or why it cannot: every check before
// anything is decoded.
VtfSourceShape ShapeOf(const vtf::Texture& texture)
{
    // Checked first, since the questions below make sense only for a structure that was read
    // successfully.
    if (!texture.Ok())
        throw std::runtime_error(texture.error);
    if (texture.Depth() > 1)
        throw std::runtime_error("a volume texture (depth " + std::to_string(texture.Depth()) +
                                 ") cannot be compiled; vtex makes flat textures");
    VtfSourceShape shape;
    shape.frames = int(texture.Frames());
    // A count of seven, with the sphere map, also becomes six.
    shape.faces = texture.Faces() > 1 ? 6 : 1;
    shape.width = int(texture.LevelWidth(0));
    shape.height = int(texture.LevelHeight(0));
    shape.hdr = texture.IsFloat();
    // Faces are asked before frames, so an animated cube map is a CubeMap whose frames stay above
    // 1.
    shape.kind = shape.faces == 6   ? TextureKind::CubeMap
                 : shape.frames > 1 ? TextureKind::Animation
                                    : TextureKind::Image;
    CheckTextureSides(shape.width, shape.height);
    return shape;
}

// Decodes one stored image of the largest level, in bands on the pool.
LoadedImage DecodeLevelImage(const vtf::Texture& texture, std::span<const std::uint8_t> stored, ThreadPool* pool)
{
    const std::int32_t format = texture.header.format;
    const std::uint32_t w = texture.LevelWidth(0), h = texture.LevelHeight(0);
    // Rounded up: 100 rows make two bands, 0 to 64 and 64 to 100, the min below cutting the last
    // one short.
    const std::size_t bands = (h + kBandRows - 1) / kBandRows;
    LoadedImage loaded;
    loaded.formatName = "VTF";
    auto forEachBand = [&](const std::function<void(std::uint32_t, std::uint32_t)>& band) {
        auto item = [&](std::size_t i) {
            const std::uint32_t first = std::uint32_t(i) * kBandRows;
            band(first, std::min(h, first + kBandRows));
        };
        if (pool) {
            pool->Run(bands, item);
            return;
        }
        // Without a pool the same bands run in order on the calling thread.
        for (std::size_t i = 0; i < bands; ++i)
            item(i);
    };
    auto storedBand = [&](std::uint32_t first) {
        // The decoder is given bytes that begin at the band's first row, not at the start of the
        // image.
        return stored.subspan(std::size_t(vtf::StoredRowOffset(format, w, first)));
    };
    if (texture.IsFloat()) {
        loaded.hdr = FloatImage::Allocate(int(w), int(h));
        forEachBand([&](std::uint32_t first, std::uint32_t end) {
            float* out = loaded.hdr.Row(int(first));
            vtf::DecodeRowsFloat(format, w, h, storedBand(first), first, end, out, std::size_t(w) * 4);
            // Clamped within the band, so this pass is spread over the pool as well.
            for (float* v = out; v != out + std::size_t(end - first) * w * 4; ++v)
                *v = FitHalfRange(*v);
        });
        return loaded;
    }
    loaded.image = RgbaImage::Allocate(int(w), int(h));
    forEachBand([&](std::uint32_t first, std::uint32_t end) {
        vtf::DecodeRows(format, w, h, storedBand(first), first, end, loaded.image.Row(int(first)), std::size_t(w) * 4);
    });
    // Needs the finished image, so it follows the bands; the float path returns earlier and leaves
    // alpha at its default.
    loaded.alpha = ClassifyAlpha(loaded.image);
    return loaded;
}

// Every image the shape takes, each read through `read` and decoded.
template <class Read>
std::vector<LoadedImage> DecodeImages(const vtf::Texture& texture, ThreadPool* pool, bool firstOnly, Read read)
{
    const VtfSourceShape shape = ShapeOf(texture);
    const int count = firstOnly ? 1 : shape.Images();
    std::vector<LoadedImage> images;
    // One buffer serves every image in turn and is overwritten by the next read, so decoded images
    // must not refer to it.
    std::vector<std::uint8_t> stored;
    for (int i = 0; i < count; ++i) {
        const std::uint64_t offset =
            texture.ImageOffset(0, std::uint32_t(i / shape.faces), std::uint32_t(i % shape.faces));
        stored.resize(std::size_t(texture.ImageBytes(0)));
        read(offset, stored);
        images.push_back(DecodeLevelImage(texture, stored, pool));
    }
    return images;
}

}  // namespace

bool LooksLikeVtf(const std::uint8_t* data, std::size_t size)
{
    // The size is tested first so that memcmp does not read past a short buffer.
    return size >= sizeof vtf::kSignature && std::memcmp(data, vtf::kSignature, sizeof vtf::kSignature) == 0;
}

bool IsVtfFile(const std::filesystem::path& file)
{
    return LowerExtension(file) == ".vtf";
}

VtfSourceShape ProbeVtfSource(const std::filesystem::path& file)
{
    try {
        // Only the structure is read, so probing decodes no pixels.
        return ShapeOf(vtf::ReadStructure(file));
    } catch (const std::runtime_error& e) {
        throw CompileError(file, e.what());
    }
}

std::vector<LoadedImage> LoadVtfImages(const std::filesystem::path& file, ThreadPool* pool, bool firstOnly)
{
    try {
        const vtf::Texture texture = vtf::ReadStructure(file);
        std::ifstream in(file, std::ios::binary);
        return DecodeImages(texture, pool, firstOnly, [&](std::uint64_t offset, std::vector<std::uint8_t>& into) {
            in.seekg(std::streamoff(offset));
            // A short read fails here, and so does a stream that never opened, since seekg and
            // read do nothing useful on a failed stream.
            if (!in.read(reinterpret_cast<char*>(into.data()), std::streamsize(into.size())))
                throw std::runtime_error("the file changed while it was read");
        });
    } catch (const CompileError&) {
        // Passed on unchanged, ahead of the handler below, so that an error already in this form
        // is not wrapped again.
        throw;
    } catch (const std::runtime_error& e) {
        throw CompileError(file, e.what());
    }
}

std::vector<LoadedImage> DecodeVtfImages(const std::uint8_t* data, std::size_t size, ThreadPool* pool, bool firstOnly)
{
    const vtf::Texture texture = vtf::ReadStructure(size, [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        // Comparing with size - offset avoids a sum that could wrap, and the first test keeps the
        // subtraction from going below zero. With size 100 and offset 90, a request for 20 bytes
        // is refused because 20 > 10.
        if (offset > size || into.size() > size - offset)
            return false;
        std::memcpy(into.data(), data + offset, into.size());
        return true;
    });
    // There is no path to name here, so a std::runtime_error from ShapeOf leaves as it is.
    return DecodeImages(texture, pool, firstOnly, [&](std::uint64_t offset, std::vector<std::uint8_t>& into) {
        std::memcpy(into.data(), data + offset, into.size());
    });
}

}  // namespace vtex
