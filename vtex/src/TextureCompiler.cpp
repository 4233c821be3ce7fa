#include "TextureCompiler.h"

#include "BlockCompressor.h"
#include "MipChain.h"

#include <algorithm>

namespace vtex {
namespace {

constexpr int kThumbnailSide = 16;

VtfFormat ChooseFormat(AlphaKind alpha, const CompileFlags& flags)
{
    const bool hasAlpha = alpha != AlphaKind::Opaque;
    if (flags.nocompress)
        return hasAlpha ? VtfFormat::Bgra8888 : VtfFormat::Bgr888;
    return hasAlpha || flags.dxt5 ? VtfFormat::Dxt5 : VtfFormat::Dxt1;
}

std::uint32_t ChooseFlags(AlphaKind alpha, const CompileFlags& flags)
{
    std::uint32_t result = 0;
    if (flags.nolod)
        result |= vtf_flags::kNoLod;
    if (flags.nomip)
        result |= vtf_flags::kNoMip;
    if (flags.clamps || flags.skybox)
        result |= vtf_flags::kClampS;
    if (flags.clampt || flags.skybox)
        result |= vtf_flags::kClampT;
    if (alpha == AlphaKind::OneBit)
        result |= vtf_flags::kOneBitAlpha;
    if (alpha == AlphaKind::EightBit)
        result |= vtf_flags::kEightBitAlpha;
    return result;
}

// The first level whose larger side is at most 16 pixels.
int ThumbnailLevel(int width, int height)
{
    int level = 0;
    while (std::max(width >> level, height >> level) > kThumbnailSide)
        ++level;
    return level;
}

std::vector<std::uint8_t> Uncompressed(const RgbaImage& image, bool withAlpha)
{
    const std::size_t pixels = std::size_t(image.width) * image.height;
    std::vector<std::uint8_t> out(pixels * (withAlpha ? 4 : 3));
    const std::uint8_t* in = image.pixels.get();
    std::uint8_t* o = out.data();
    for (std::size_t i = 0; i < pixels; ++i, in += 4) {
        *o++ = in[2];
        *o++ = in[1];
        *o++ = in[0];
        if (withAlpha)
            *o++ = in[3];
    }
    return out;
}

}  // namespace

CompiledTexture CompileTexture(LoadedImage image, const CompileFlags& flags, ThreadPool& pool)
{
    CompiledTexture result;
    VtfHeader& header = result.header;
    const int width = image.image.width;
    const int height = image.image.height;
    header.width = std::uint16_t(width);
    header.height = std::uint16_t(height);
    header.format = ChooseFormat(image.alpha, flags);
    header.flags = ChooseFlags(image.alpha, flags);
    header.reflectivity = AverageLinearColour(image.image, pool);

    const int storedLevels = flags.nomip ? 1 : FullMipCount(width, height);
    const int thumbnailLevel = ThumbnailLevel(width, height);
    header.mipCount = std::uint8_t(storedLevels);

    MipSettings mips;
    mips.filter = flags.nonice ? MipFilter::Box : MipFilter::Lanczos3;
    mips.edgeS = (flags.clamps || flags.skybox) ? EdgeMode::Clamp : EdgeMode::Wrap;
    mips.edgeT = (flags.clampt || flags.skybox) ? EdgeMode::Clamp : EdgeMode::Wrap;
    std::vector<RgbaImage> chain =
        BuildMipChain(std::move(image.image), std::max(storedLevels, thumbnailLevel + 1), mips, pool);

    const RgbaImage& thumbnail = chain[std::size_t(thumbnailLevel)];
    header.thumbnailWidth = std::uint8_t(thumbnail.width);
    header.thumbnailHeight = std::uint8_t(thumbnail.height);

    std::vector<const RgbaImage*> stored;
    for (int level = 0; level < storedLevels; ++level)
        stored.push_back(&chain[std::size_t(level)]);
    // The thumbnail rides along with the levels through the compressor; it is
    // always DXT1 and always opaque.
    if (header.format == VtfFormat::Dxt1) {
        stored.push_back(&thumbnail);
        result.levels = CompressImages(stored, BlockFormat::Dxt1, kDefaultEncoder, pool);
        result.thumbnail = std::move(result.levels.back());
        result.levels.pop_back();
    } else {
        result.thumbnail = CompressImages({&thumbnail}, BlockFormat::Dxt1, kDefaultEncoder, pool).front();
        if (header.format == VtfFormat::Dxt5) {
            result.levels = CompressImages(stored, BlockFormat::Dxt5, kDefaultEncoder, pool);
        } else {
            const bool withAlpha = header.format == VtfFormat::Bgra8888;
            result.levels.resize(stored.size());
            pool.Run(stored.size(), [&](std::size_t level) {
                result.levels[level] = Uncompressed(*stored[level], withAlpha);
            });
        }
    }
    return result;
}

std::string DescribeVtfFlags(std::uint32_t flags)
{
    static const std::pair<std::uint32_t, const char*> names[] = {
        {vtf_flags::kClampS, "CLAMPS"},          {vtf_flags::kClampT, "CLAMPT"},
        {vtf_flags::kNoMip, "NOMIP"},            {vtf_flags::kNoLod, "NOLOD"},
        {vtf_flags::kOneBitAlpha, "ONEBITALPHA"}, {vtf_flags::kEightBitAlpha, "EIGHTBITALPHA"},
    };
    std::string text;
    for (const auto& [bit, name] : names) {
        if (!(flags & bit))
            continue;
        if (!text.empty())
            text += ' ';
        text += name;
    }
    return text.empty() ? "none" : text;
}

}  // namespace vtex
