/*
 * Turns a set of loaded images into a finished texture in memory: header fields, thumbnail bytes
 * and encoded mip levels. The images are first checked against each other and their alpha kinds
 * merged, because the format and flags depend on the merged kind. One level plan is then fixed and
 * shared by the whole set. Reflectivity is averaged before the encoding loop, since encoding moves
 * the pixels out of the images. Each image is then filtered into a mip chain, encoded, and
 * appended level by level to the result.
 */
#include "TextureCompiler.h"

#include "AlphaCoverage.h"
#include "BlockCompressor.h"
#include "ColorSpace.h"
#include "HalfFloat.h"
#include "MipChain.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vtex {
namespace {

constexpr int kThumbnailSide = 16;
constexpr int kCubeFaces = 6;

// HDR input takes the half-float format whatever the settings say. Otherwise any alpha, even
// one-bit, leads to DXT5, and an opaque image gets there only through the dxt5 setting.
VtfFormat ChooseFormat(bool hdr, AlphaKind alpha, const CompileSettings& settings)
{
    if (hdr)
        return VtfFormat::Rgba16161616F;
    const bool hasAlpha = alpha != AlphaKind::Opaque;
    if (settings.nocompress)
        return hasAlpha ? VtfFormat::Bgra8888 : VtfFormat::Bgr888;
    return hasAlpha || settings.dxt5 ? VtfFormat::Dxt5 : VtfFormat::Dxt1;
}

// The cube map bit is not set here: CompileTexture adds it from the face count. At most one of the
// two alpha bits can be on, and skybox switches on both S and T clamping.
std::uint32_t ChooseFlags(AlphaKind alpha, const CompileSettings& settings)
{
    const std::pair<bool, std::uint32_t> flags[] = {
        {settings.nolod, vtf_flags::kNoLod},
        {settings.nomip, vtf_flags::kNoMip},
        {settings.clamps || settings.skybox, vtf_flags::kClampS},
        {settings.clampt || settings.skybox, vtf_flags::kClampT},
        {alpha == AlphaKind::OneBit, vtf_flags::kOneBitAlpha},
        {alpha == AlphaKind::EightBit, vtf_flags::kEightBitAlpha},
        {settings.pointsample, vtf_flags::kPointSample},
        {settings.trilinear, vtf_flags::kTrilinear},
        {settings.anisotropic, vtf_flags::kAnisotropic},
        {settings.clampu, vtf_flags::kClampU},
        {settings.border, vtf_flags::kBorder},
        {settings.nodebug, vtf_flags::kNoDebugOverride},
        {settings.singlecopy, vtf_flags::kSingleCopy},
        {settings.procedural, vtf_flags::kProcedural},
        {settings.allmips, vtf_flags::kAllMips},
        {settings.vertextexture, vtf_flags::kVertexTexture},
        {settings.normal, vtf_flags::kNormal},
        {settings.ssbump, vtf_flags::kSsBump},
    };
    std::uint32_t result = 0;
    for (const auto& [on, bit] : flags) {
        if (on)
            result |= bit;
    }
    return result;
}

// Which levels of the full chain a texture stores.
struct LevelPlan {
    int skipped = 0;    // levels above the largest stored one (maxwidth, maxheight)
    int stored = 1;
    int thumbnail = 0;  // the thumbnail's level, counted from the largest stored one
    // The chain must reach the thumbnail's level even when fewer levels are stored: skipped 2,
    // stored 1 and thumbnail 6 need 2 + max(1, 7) = 9 levels.
    int Built() const { return skipped + std::max(stored, thumbnail + 1); }
};

// The first level whose larger side is at most 16 pixels.
int ThumbnailLevel(int width, int height)
{
    // 1024x512 is halved six times to 16x8, so its level is 6; an image already within 16x16 gives
    // 0.
    int level = 0;
    while (std::max(width >> level, height >> level) > kThumbnailSide)
        ++level;
    return level;
}

// Halves the image until it fits the size limits, then counts from there. A 4096x2048 image with
// maxWidth 1024 and no height limit skips 2 levels, so 1024x512 becomes the largest stored one.
LevelPlan PlanLevels(int width, int height, const CompileSettings& settings)
{
    LevelPlan plan;
    // A limit of zero or less means no limit on that side.
    auto tooLarge = [&](int level) {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level);
        return (settings.maxWidth > 0 && w > settings.maxWidth) || (settings.maxHeight > 0 && h > settings.maxHeight);
    };
    // Both sides shrink together, so a limit on one side also reduces the other. The bound leaves
    // at least one level of the full chain to store.
    while (plan.skipped + 1 < FullMipCount(width, height) && tooLarge(plan.skipped))
        ++plan.skipped;
    const int top = std::max(1, width >> plan.skipped), topHeight = std::max(1, height >> plan.skipped);
    plan.stored = settings.nomip ? 1 : FullMipCount(top, topHeight);
    // Taken from the reduced size, so it indexes the chain after StoredChain has cut off the
    // skipped levels.
    plan.thumbnail = ThumbnailLevel(top, topHeight);
    return plan;
}

// When normal and ssbump are both set, normal decides the colour mode. The clamping for a cube map
// affects only the mip filter; the header's clamp bits follow the settings alone.
MipSettings ChooseMipSettings(const CompileSettings& settings, int faces)
{
    MipSettings mips;
    mips.filter = settings.nonice || settings.normal ? MipFilter::Box : MipFilter::Lanczos3;
    // Cube faces meet other faces at every edge, never their own far side.
    const bool cube = faces == kCubeFaces;
    mips.edgeS = (settings.clamps || settings.skybox || cube) ? EdgeMode::Clamp : EdgeMode::Wrap;
    mips.edgeT = (settings.clampt || settings.skybox || cube) ? EdgeMode::Clamp : EdgeMode::Wrap;
    mips.colour = settings.normal ? MipColour::Normal : settings.ssbump ? MipColour::Linear : MipColour::Srgb;
    return mips;
}

// After the erase, index 0 is the largest stored level, which is where plan.stored and
// plan.thumbnail count from. The result can be longer than plan.stored when the thumbnail lies
// deeper, so callers must stop at plan.stored.
template <typename Image>
std::vector<Image> StoredChain(Image level0, const LevelPlan& plan, const MipSettings& mips, ThreadPool& pool)
{
    std::vector<Image> chain = BuildMipChain(std::move(level0), plan.Built(), mips, pool);
    chain.erase(chain.begin(), chain.begin() + plan.skipped);
    return chain;
}

// Reorders RGBA to BGR or BGRA without row padding: a 4x4 image gives 48 bytes without alpha and
// 64 with it.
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

std::vector<std::uint8_t> HalfFloats(const FloatImage& image)
{
    std::vector<std::uint8_t> out(image.pixels.size() * 2);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint16_t half = FloatToHalf(image.pixels[i]);
        // Low byte first on any host: a half of 0x3C00 is stored as 00 3C.
        out[i * 2] = std::uint8_t(half & 0xff);
        out[i * 2 + 1] = std::uint8_t(half >> 8);
    }
    return out;
}

// An HDR level as the thumbnail shows it: clamped to 0..1, in sRGB.
RgbaImage ClampedToSrgb(const FloatImage& image)
{
    RgbaImage out = RgbaImage::Allocate(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        EncodeLinearRow(image.Row(y), std::size_t(image.width), out.Row(y));
    return out;
}

// Makes the compressed levels pass and fail the alpha test on the texels that
// the levels themselves do: a few rounds settle it.
void SettleAlphaTestLevels(std::vector<RgbaImage>& chain, std::vector<std::vector<std::uint8_t>>& levels,
                           float threshold, ThreadPool& pool)
{
    constexpr int kRounds = 8;
    pool.Run(levels.size(), [&](std::size_t level) {
        RgbaImage& image = chain[level];
        for (int round = 0; round < kRounds; ++round) {
            // Zero ends the rounds and keeps the current blocks; otherwise the image is compressed
            // again over them. A level that never reports zero keeps its eighth recompression.
            if (SettleAlphaTest(image, levels[level], threshold) == 0)
                break;
            CompressImage(image, BlockFormat::Dxt5, kDefaultEncoder, levels[level].data(), pool);
        }
    });
}

// One image's stored levels, largest first, and the thumbnail when asked for.
struct EncodedImage {
    std::vector<std::vector<std::uint8_t>> levels;
    std::vector<std::uint8_t> thumbnail;
};

// DXT1 levels share one compressor batch with the thumbnail, while the other formats need a
// separate DXT1 call for it. The result holds plan.stored levels, and its thumbnail stays empty
// unless asked for.
EncodedImage EncodeImage(RgbaImage level0, VtfFormat format, const LevelPlan& plan, const MipSettings& mips,
                         const CompileSettings& settings, bool withThumbnail, ThreadPool& pool)
{
    std::vector<RgbaImage> chain = StoredChain(std::move(level0), plan, mips, pool);
    if (settings.alphatest)
        KeepAlphaTestCoverage(chain, settings.alphaTestThreshold);
    // This reference and the pointers in stored point into chain, so chain must not be resized or
    // moved until encoding is done.
    const RgbaImage& thumbnail = chain[std::size_t(plan.thumbnail)];

    EncodedImage result;
    std::vector<const RgbaImage*> stored;
    for (int level = 0; level < plan.stored; ++level)
        stored.push_back(&chain[std::size_t(level)]);
    // The thumbnail rides along with the levels through the compressor; it is
    // always DXT1 and always opaque.
    if (format == VtfFormat::Dxt1) {
        if (withThumbnail)
            stored.push_back(&thumbnail);
        result.levels = CompressImages(stored, BlockFormat::Dxt1, kDefaultEncoder, pool);
        if (withThumbnail) {
            // The thumbnail was pushed last, so its blocks are the last result; popping them
            // leaves just the mip levels.
            result.thumbnail = std::move(result.levels.back());
            result.levels.pop_back();
        }
        return result;
    }
    // Made before the DXT5 levels are settled, because that step takes the chain's images as
    // modifiable and the thumbnail may be one of them.
    if (withThumbnail)
        result.thumbnail = CompressImages({&thumbnail}, BlockFormat::Dxt1, kDefaultEncoder, pool).front();
    if (format == VtfFormat::Dxt5) {
        result.levels = CompressImages(stored, BlockFormat::Dxt5, kDefaultEncoder, pool);
        if (settings.alphatest)
            SettleAlphaTestLevels(chain, result.levels, settings.alphaTestThreshold, pool);
    } else {
        const bool withAlpha = format == VtfFormat::Bgra8888;
        result.levels.resize(stored.size());
        pool.Run(stored.size(), [&](std::size_t level) {
            result.levels[level] = Uncompressed(*stored[level], withAlpha);
        });
    }
    return result;
}

// The stored levels keep their float range as half floats. Only the thumbnail is clamped to 8-bit
// sRGB, as DXT1 needs.
EncodedImage EncodeHdrImage(FloatImage level0, const LevelPlan& plan, const MipSettings& mips, bool withThumbnail,
                            ThreadPool& pool)
{
    const std::vector<FloatImage> chain = StoredChain(std::move(level0), plan, mips, pool);
    EncodedImage result;
    result.levels.resize(std::size_t(plan.stored));
    // The vector is sized beforehand, so each item fills its own slot and needs no lock.
    pool.Run(result.levels.size(), [&](std::size_t level) { result.levels[level] = HalfFloats(chain[level]); });
    if (withThumbnail) {
        const RgbaImage thumbnail = ClampedToSrgb(chain[std::size_t(plan.thumbnail)]);
        result.thumbnail = CompressImages({&thumbnail}, BlockFormat::Dxt1, kDefaultEncoder, pool).front();
    }
    return result;
}

// Changes the pixels only; the caller must also reset the image's alpha kind, which is what the
// merged kind is built from.
void DropAlpha(RgbaImage& image)
{
    std::uint8_t* p = image.pixels.get();
    const std::size_t texels = std::size_t(image.width) * std::size_t(image.height);
    for (std::size_t i = 0; i < texels; ++i)
        p[i * 4 + 3] = 255;
}

AlphaKind Widest(AlphaKind a, AlphaKind b)
{
    return std::max(a, b);  // Opaque < OneBit < EightBit
}

}  // namespace

CompiledTexture CompileTexture(LoadedImage image, const CompileSettings& settings, ThreadPool& pool)
{
    std::vector<LoadedImage> images;
    images.push_back(std::move(image));
    return CompileTexture(std::move(images), 1, settings, pool);
}

CompiledTexture CompileTexture(std::vector<LoadedImage> images, int faces, const CompileSettings& settings,
                               ThreadPool& pool)
{
    // Protects front() from an empty list and the frame count from a remainder: 12 images with 6
    // faces are 2 frames, while 13 are refused.
    if (images.empty() || faces < 1 || images.size() % std::size_t(faces) != 0)
        throw std::logic_error("a texture needs whole frames of images");
    const bool hdr = images.front().IsHdr();
    const int width = images.front().Width();
    const int height = images.front().Height();
    AlphaKind alpha = AlphaKind::Opaque;
    for (auto& image : images) {
        if (image.IsHdr() != hdr || image.Width() != width || image.Height() != height)
            throw std::logic_error("the images of a texture differ in size or kind");
        // Done before the kinds are merged, so a stripped texture gets an opaque format and no
        // alpha flags. HDR images are left as they are.
        if (settings.stripalphachannel && !hdr) {
            DropAlpha(image.image);
            image.alpha = AlphaKind::Opaque;
        }
        alpha = Widest(alpha, image.alpha);
    }

    CompiledTexture result;
    VtfHeader& header = result.header;
    const LevelPlan plan = PlanLevels(width, height, settings);
    header.width = std::uint16_t(std::max(1, width >> plan.skipped));
    header.height = std::uint16_t(std::max(1, height >> plan.skipped));
    header.format = ChooseFormat(hdr, alpha, settings);
    header.flags = ChooseFlags(alpha, settings);
    header.frames = std::uint16_t(images.size() / std::size_t(faces));
    if (faces == kCubeFaces) {
        header.flags |= vtf_flags::kEnvMap;
        header.firstFrame = kCubeMapWithoutSphereMap;
    }
    header.bumpScale = settings.bumpScale;
    header.mipCount = std::uint8_t(plan.stored);

    const MipSettings mips = ChooseMipSettings(settings, faces);
    std::array<double, 3> reflectivity{};
    // All images have one size, so each weighs the same in the mean. For 8-bit images mips.colour
    // says how to read the values, so that normal maps are not averaged as sRGB.
    for (const auto& image : images) {
        const auto average =
            hdr ? AverageLinearColour(image.hdr, pool) : AverageLinearColour(image.image, pool, mips.colour);
        for (int c = 0; c < 3; ++c)
            reflectivity[std::size_t(c)] += average[std::size_t(c)];
    }
    for (int c = 0; c < 3; ++c)
        header.reflectivity[std::size_t(c)] = float(reflectivity[std::size_t(c)] / double(images.size()));

    result.levels.resize(std::size_t(plan.stored));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const bool first = i == 0;
        EncodedImage encoded =
            hdr ? EncodeHdrImage(std::move(images[i].hdr), plan, mips, first, pool)
                : EncodeImage(std::move(images[i].image), header.format, plan, mips, settings, first, pool);
        if (first)
            result.thumbnail = std::move(encoded.thumbnail);
        // Appending in input order puts frames one after the other inside each level, with their
        // faces together: with 6 faces, image 7 is face 1 of frame 1, all counted from 0.
        for (std::size_t level = 0; level < result.levels.size(); ++level) {
            if (first)
                result.levels[level] = std::move(encoded.levels[level]);
            else
                result.levels[level].insert(result.levels[level].end(), encoded.levels[level].begin(),
                                            encoded.levels[level].end());
        }
    }
    // plan.thumbnail counts from the stored size, hence the header's fields. For 4096x4 it is 8,
    // which gives a width of 16 and a height of 4 >> 8 = 0, raised to 1.
    header.thumbnailWidth = std::uint8_t(std::max(1, header.width >> plan.thumbnail));
    header.thumbnailHeight = std::uint8_t(std::max(1, header.height >> plan.thumbnail));
    return result;
}

// Names come out in table order, so the two bits for S clamping and no LOD read "CLAMPS NOLOD".
// Bits missing from the table are passed over, so "none" can also mean that only such bits are
// set.
std::string DescribeVtfFlags(std::uint32_t flags)
{
    static const std::pair<std::uint32_t, const char*> names[] = {
        {vtf_flags::kClampS, "CLAMPS"},
        {vtf_flags::kClampT, "CLAMPT"},
        {vtf_flags::kNoMip, "NOMIP"},
        {vtf_flags::kNoLod, "NOLOD"},
        {vtf_flags::kOneBitAlpha, "ONEBITALPHA"},
        {vtf_flags::kEightBitAlpha, "EIGHTBITALPHA"},
        {vtf_flags::kPointSample, "POINTSAMPLE"},
        {vtf_flags::kTrilinear, "TRILINEAR"},
        {vtf_flags::kAnisotropic, "ANISOTROPIC"},
        {vtf_flags::kNormal, "NORMAL"},
        {vtf_flags::kAllMips, "ALL_MIPS"},
        {vtf_flags::kProcedural, "PROCEDURAL"},
        {vtf_flags::kEnvMap, "ENVMAP"},
        {vtf_flags::kNoDebugOverride, "NODEBUGOVERRIDE"},
        {vtf_flags::kSingleCopy, "SINGLECOPY"},
        {vtf_flags::kClampU, "CLAMPU"},
        {vtf_flags::kVertexTexture, "VERTEXTEXTURE"},
        {vtf_flags::kSsBump, "SSBUMP"},
        {vtf_flags::kBorder, "BORDER"},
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
