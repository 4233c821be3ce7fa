#include "pipeline/TextureCompiler.h"

#include "base/IncomingRows.h"
#include "encoding/BlockCompressor.h"
#include "pipeline/AlphaCoverage.h"
#include "pipeline/BandedMipChain.h"
#include "pipeline/HalfFloat.h"
#include "pipeline/MipChain.h"
#include "pipeline/SphereMap.h"
#include "vtex/ColorSpace.h"
#include "vtf/FlagTable.h"
#include "vtf/HeaderConstants.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>

namespace vtex {
namespace {

constexpr int kThumbnailSide = 16;
constexpr std::size_t kCubeFaces = 6;
// A cube map of version 7.2 stores a sphere map after the six faces.
constexpr std::size_t kStoredCubeFaces = 7;

vtf::Format ChooseFormat(bool hdr, AlphaKind alpha, const CompileSettings& settings)
{
    if (hdr)
        return vtf::Format::Rgba16161616F;
    const bool hasAlpha = alpha != AlphaKind::Opaque;
    if (settings.nocompress)
        return hasAlpha ? vtf::Format::Bgra8888 : vtf::Format::Bgr888;
    return hasAlpha || settings.dxt5 ? vtf::Format::Dxt5 : vtf::Format::Dxt1;
}

std::uint32_t ChooseFlags(AlphaKind alpha, const CompileSettings& settings)
{
    const std::pair<bool, std::uint32_t> flags[] = {
        {settings.nolod, vtf::flags::kNoLod},
        {settings.nomip, vtf::flags::kNoMip},
        {settings.clamps || settings.skybox, vtf::flags::kClampS},
        {settings.clampt || settings.skybox, vtf::flags::kClampT},
        {alpha == AlphaKind::OneBit, vtf::flags::kOneBitAlpha},
        {alpha == AlphaKind::EightBit, vtf::flags::kEightBitAlpha},
        {settings.pointsample, vtf::flags::kPointSample},
        {settings.trilinear, vtf::flags::kTrilinear},
        {settings.anisotropic, vtf::flags::kAnisotropic},
        {settings.clampu, vtf::flags::kClampU},
        {settings.border, vtf::flags::kBorder},
        {settings.nodebug, vtf::flags::kNoDebugOverride},
        {settings.singlecopy, vtf::flags::kSingleCopy},
        {settings.procedural, vtf::flags::kProcedural},
        {settings.allmips, vtf::flags::kAllMips},
        {settings.vertextexture, vtf::flags::kVertexTexture},
        {settings.normal, vtf::flags::kNormal},
        {settings.ssbump, vtf::flags::kSsBump},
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
    int skipped = 0;  // levels above the largest stored one (maxwidth, maxheight)
    int stored = 1;
    int thumbnail = 0;  // the thumbnail's level, counted from the largest stored one
    int Built() const { return skipped + std::max(stored, thumbnail + 1); }
};

// The first level whose larger side is at most 16 pixels.
int ThumbnailLevel(int width, int height)
{
    int level = 0;
    while (std::max(width >> level, height >> level) > kThumbnailSide)
        ++level;
    return level;
}

LevelPlan PlanLevels(int width, int height, const CompileSettings& settings)
{
    LevelPlan plan;
    auto tooLarge = [&](int level) {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level);
        return (settings.maxWidth > 0 && w > settings.maxWidth) || (settings.maxHeight > 0 && h > settings.maxHeight);
    };
    while (plan.skipped + 1 < FullMipCount(width, height) && tooLarge(plan.skipped))
        ++plan.skipped;
    const int top = std::max(1, width >> plan.skipped), topHeight = std::max(1, height >> plan.skipped);
    plan.stored = settings.nomip ? 1 : FullMipCount(top, topHeight);
    plan.thumbnail = ThumbnailLevel(top, topHeight);
    return plan;
}

MipSettings ChooseMipSettings(const CompileSettings& settings, int faces)
{
    MipSettings mips;
    mips.filter = settings.nonice || settings.normal ? MipFilter::Box : MipFilter::Lanczos3;
    // Cube faces meet other faces at every edge, never their own far side.
    const bool cube = std::size_t(faces) == kCubeFaces;
    mips.edgeS = (settings.clamps || settings.skybox || cube) ? EdgeMode::Clamp : EdgeMode::Wrap;
    mips.edgeT = (settings.clampt || settings.skybox || cube) ? EdgeMode::Clamp : EdgeMode::Wrap;
    mips.colour = settings.normal ? MipColour::Normal : settings.ssbump ? MipColour::Linear : MipColour::Srgb;
    return mips;
}

template <typename Image>
std::vector<Image> StoredChain(Image level0, const LevelPlan& plan, const MipSettings& mips, ThreadPool& pool)
{
    std::vector<Image> chain = BuildMipChain(std::move(level0), plan.Built(), mips, pool);
    chain.erase(chain.begin(), chain.begin() + plan.skipped);
    return chain;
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

std::vector<std::uint8_t> HalfFloats(const FloatImage& image)
{
    std::vector<std::uint8_t> out(image.pixels.size() * 2);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint16_t half = FloatToHalf(image.pixels[i]);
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
            if (SettleAlphaTest(image, levels[level], threshold) == 0)
                break;
            CompressImage(image, BlockFormat::Dxt5, kDefaultEncoder, levels[level].data(), pool);
        }
    });
}

// One image's stored levels, largest first, from firstLevel on (those above
// went to the sink as soon as they were done), and the thumbnail when asked for.
struct EncodedImage {
    int firstLevel = 0;
    std::vector<std::vector<std::uint8_t>> levels;
    std::vector<std::uint8_t> thumbnail;
};

// The stored levels from firstLevel on and the thumbnail of a compressed
// chain.
EncodedImage FromCompressedChain(CompressedChain chain, int firstLevel, BlockFormat blockFormat, const LevelPlan& plan,
                                 bool withThumbnail, ThreadPool& pool)
{
    EncodedImage result;
    result.firstLevel = firstLevel;
    chain.blocks.resize(std::size_t(plan.stored));
    if (withThumbnail) {
        // An opaque texture's thumbnail is its level, compressed as it was.
        const std::size_t thumbnail = std::size_t(plan.thumbnail);
        result.thumbnail =
            blockFormat == BlockFormat::Dxt1
                ? chain.blocks[thumbnail]
                : CompressImages({&chain.below[thumbnail - 1]}, BlockFormat::Dxt1, kDefaultEncoder, pool).front();
    }
    result.levels.assign(std::make_move_iterator(chain.blocks.begin() + firstLevel),
                         std::make_move_iterator(chain.blocks.end()));
    return result;
}

// The rest of a chain whose top levels are made and compressed: the smaller
// images, made level by level, and their blocks.
void ExtendChain(CompressedChain& chain, int levelCount, BlockFormat blockFormat, const MipSettings& mips,
                 ThreadPool& pool)
{
    const int made = int(chain.blocks.size());
    std::vector<RgbaImage> rest = BuildMipChain(std::move(chain.below.back()), levelCount - made + 1, mips, pool);
    chain.below.back() = std::move(rest.front());
    std::vector<const RgbaImage*> images;
    for (std::size_t i = 1; i < rest.size(); ++i)
        chain.below.push_back(std::move(rest[i]));
    for (std::size_t level = std::size_t(made); level < std::size_t(levelCount); ++level)
        images.push_back(&chain.below[level - 1]);
    for (auto& blocks : CompressImages(images, blockFormat, kDefaultEncoder, pool))
        chain.blocks.push_back(std::move(blocks));
}

// Whether a texture's chain is made and compressed in bands.
bool InBands(vtf::Format format, const LevelPlan& plan, const CompileSettings& settings)
{
    const bool compressed = format == vtf::Format::Dxt1 || format == vtf::Format::Dxt5;
    return compressed && !settings.alphatest && plan.skipped == 0 && plan.stored >= 2 && plan.thumbnail >= 1;
}

// The sink and the image's place in the texture, for levels handed over early.
struct EarlyLevels {
    TextureSink& sink;
    std::size_t image;
};

EncodedImage EncodeImage(RgbaImage level0, vtf::Format format, const LevelPlan& plan, const MipSettings& mips,
                         const CompileSettings& settings, bool withThumbnail, ThreadPool& pool, EarlyLevels early)
{
    if (InBands(format, plan, settings)) {
        // Level 0, most of the texture, goes out while the smaller levels are
        // made, for its writing to overlap their work.
        BlockFormat blockFormat = format == vtf::Format::Dxt1 ? BlockFormat::Dxt1 : BlockFormat::Dxt5;
        CompressedChain chain = CompressChainInBands(std::move(level0), 2, blockFormat, mips, pool);
        early.sink.Level(0, early.image, std::move(chain.blocks[0]));
        ExtendChain(chain, plan.Built(), blockFormat, mips, pool);
        return FromCompressedChain(std::move(chain), 1, blockFormat, plan, withThumbnail, pool);
    }

    std::vector<RgbaImage> chain = StoredChain(std::move(level0), plan, mips, pool);
    if (settings.alphatest)
        KeepAlphaTestCoverage(chain, settings.alphaTestThreshold);
    const RgbaImage& thumbnail = chain[std::size_t(plan.thumbnail)];

    EncodedImage result;
    std::vector<const RgbaImage*> stored;
    for (int level = 0; level < plan.stored; ++level)
        stored.push_back(&chain[std::size_t(level)]);
    // The thumbnail rides along with the levels through the compressor; it is
    // always DXT1 and always opaque.
    if (format == vtf::Format::Dxt1) {
        if (withThumbnail)
            stored.push_back(&thumbnail);
        result.levels = CompressImages(stored, BlockFormat::Dxt1, kDefaultEncoder, pool);
        if (withThumbnail) {
            result.thumbnail = std::move(result.levels.back());
            result.levels.pop_back();
        }
        return result;
    }
    if (withThumbnail)
        result.thumbnail = CompressImages({&thumbnail}, BlockFormat::Dxt1, kDefaultEncoder, pool).front();
    if (format == vtf::Format::Dxt5) {
        result.levels = CompressImages(stored, BlockFormat::Dxt5, kDefaultEncoder, pool);
        if (settings.alphatest)
            SettleAlphaTestLevels(chain, result.levels, settings.alphaTestThreshold, pool);
    } else {
        const bool withAlpha = format == vtf::Format::Bgra8888;
        result.levels.resize(stored.size());
        pool.Run(stored.size(),
                 [&](std::size_t level) { result.levels[level] = Uncompressed(*stored[level], withAlpha); });
    }
    return result;
}

EncodedImage EncodeHdrImage(FloatImage level0, const LevelPlan& plan, const MipSettings& mips, bool withThumbnail,
                            ThreadPool& pool)
{
    const std::vector<FloatImage> chain = StoredChain(std::move(level0), plan, mips, pool);
    EncodedImage result;
    result.levels.resize(std::size_t(plan.stored));
    pool.Run(result.levels.size(), [&](std::size_t level) { result.levels[level] = HalfFloats(chain[level]); });
    if (withThumbnail) {
        const RgbaImage thumbnail = ClampedToSrgb(chain[std::size_t(plan.thumbnail)]);
        result.thumbnail = CompressImages({&thumbnail}, BlockFormat::Dxt1, kDefaultEncoder, pool).front();
    }
    return result;
}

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

// The images with each frame's sphere map after its six faces, as a cube map
// of version 7.2 stores them. The sphere map is made at the largest level and
// its levels filtered from it as the faces' are.
std::vector<LoadedImage> WithSphereMaps(std::vector<LoadedImage> faces, AlphaKind alpha, MipColour colour,
                                        ThreadPool& pool)
{
    std::vector<LoadedImage> images;
    images.reserve(faces.size() / kCubeFaces * kStoredCubeFaces);
    for (std::size_t frame = 0; frame < faces.size(); frame += kCubeFaces) {
        LoadedImage sphere;
        sphere.formatName = faces[frame].formatName;
        if (faces[frame].IsHdr()) {
            CubeFaces<FloatImage> cube;
            for (std::size_t face = 0; face < kCubeFaces; ++face)
                cube[face] = &faces[frame + face].hdr;
            sphere.hdr = MakeSphereMap(cube, pool);
        } else {
            CubeFaces<RgbaImage> cube;
            for (std::size_t face = 0; face < kCubeFaces; ++face)
                cube[face] = &faces[frame + face].image;
            sphere.image = MakeSphereMap(cube, alpha, colour, pool);
            sphere.alpha = alpha;
        }
        for (std::size_t face = 0; face < kCubeFaces; ++face)
            images.push_back(std::move(faces[frame + face]));
        images.push_back(std::move(sphere));
    }
    return images;
}

// The header of a texture of `images` images of `faces` faces each, with the
// images' average linear colour.
VtfHeader MakeHeader(int width, int height, bool hdr, AlphaKind alpha, std::size_t images, int faces,
                     const CompileSettings& settings, const LevelPlan& plan, const std::array<double, 3>& reflectivity)
{
    VtfHeader header;
    header.width = std::uint16_t(std::max(1, width >> plan.skipped));
    header.height = std::uint16_t(std::max(1, height >> plan.skipped));
    header.format = ChooseFormat(hdr, alpha, settings);
    header.flags = ChooseFlags(alpha, settings);
    header.frames = std::uint16_t(images / std::size_t(faces));
    if (std::size_t(faces) == kCubeFaces)
        header.flags |= vtf::flags::kEnvMap;  // first frame 0: the engine does not read it for a cube map
    header.bumpScale = settings.bumpScale;
    header.mipCount = std::uint8_t(plan.stored);
    for (int c = 0; c < 3; ++c)
        header.reflectivity[std::size_t(c)] = float(reflectivity[std::size_t(c)]);
    header.thumbnailWidth = std::uint8_t(std::max(1, header.width >> plan.thumbnail));
    header.thumbnailHeight = std::uint8_t(std::max(1, header.height >> plan.thumbnail));
    return header;
}

// A single image whose rows are still being decoded, compiled as they come:
// the chain made and compressed band by band behind the decoder, then the
// header (alpha and average colour need every row). False, with nothing
// done, for the textures that need the whole image first.
bool CompileArriving(LoadedImage& image, const CompileSettings& settings, ThreadPool& pool, TextureSink& sink)
{
    const int width = image.Width(), height = image.Height();
    const LevelPlan plan = PlanLevels(width, height, settings);
    // The format before the alpha is known: opaque and DXT5 whatever the
    // alpha are known at once; otherwise the rows' alpha decides on the way.
    const vtf::Format early = ChooseFormat(false, AlphaKind::Opaque, settings);
    if (settings.nocompress || !InBands(early, plan, settings))
        return false;
    const bool formatByAlpha = !settings.stripalphachannel && image.incoming->MayHaveAlpha() && !settings.dxt5;
    BlockFormat blockFormat = early == vtf::Format::Dxt1 ? BlockFormat::Dxt1 : BlockFormat::Dxt5;
    const MipSettings mips = ChooseMipSettings(settings, 1);
    ArrivingRows arriving{*image.incoming, settings.stripalphachannel, formatByAlpha, mips.colour};
    CompressedChain chain =
        CompressChainInBands(std::move(image.image), plan.Built(), blockFormat, mips, pool, &arriving);
    FinishLoading(image);
    const AlphaKind alpha = settings.stripalphachannel ? AlphaKind::Opaque : image.alpha;
    if ((ChooseFormat(false, alpha, settings) == vtf::Format::Dxt1) != (blockFormat == BlockFormat::Dxt1))
        throw std::logic_error("the decoder's alpha disagrees with its rows'");
    std::array<double, 3> reflectivity{};
    for (std::size_t c = 0; c < 3; ++c)
        reflectivity[c] = double(float(arriving.colourSums[c] / (double(width) * double(height))));
    sink.Start(MakeHeader(width, height, false, alpha, 1, 1, settings, plan, reflectivity), 1);
    EncodedImage encoded = FromCompressedChain(std::move(chain), 0, blockFormat, plan, true, pool);
    sink.Thumbnail(std::move(encoded.thumbnail));
    for (std::size_t level = 0; level < encoded.levels.size(); ++level)
        sink.Level(int(level), 0, std::move(encoded.levels[level]));
    return true;
}

}  // namespace

CompiledTexture CompileTexture(LoadedImage image, const CompileSettings& settings, ThreadPool& pool)
{
    std::vector<LoadedImage> images;
    images.push_back(std::move(image));
    return CompileTexture(std::move(images), 1, settings, pool);
}

void CompileTexture(std::vector<LoadedImage> images, int faces, const CompileSettings& settings, ThreadPool& pool,
                    TextureSink& sink)
{
    if (images.empty() || faces < 1 || images.size() % std::size_t(faces) != 0)
        throw std::logic_error("a texture needs whole frames of images");
    if (images.size() == 1 && images.front().incoming && CompileArriving(images.front(), settings, pool, sink))
        return;
    for (auto& image : images)
        FinishLoading(image);
    const bool hdr = images.front().IsHdr();
    const int width = images.front().Width();
    const int height = images.front().Height();
    AlphaKind alpha = AlphaKind::Opaque;
    for (auto& image : images) {
        if (image.IsHdr() != hdr || image.Width() != width || image.Height() != height)
            throw std::logic_error("the images of a texture differ in size or kind");
        if (settings.stripalphachannel && !hdr) {
            DropAlpha(image.image);
            image.alpha = AlphaKind::Opaque;
        }
        alpha = Widest(alpha, image.alpha);
    }

    const LevelPlan plan = PlanLevels(width, height, settings);
    const MipSettings mips = ChooseMipSettings(settings, faces);
    std::array<double, 3> reflectivity{};
    for (const auto& image : images) {
        const auto average =
            hdr ? AverageLinearColour(image.hdr, pool) : AverageLinearColour(image.image, pool, mips.colour);
        for (int c = 0; c < 3; ++c)
            reflectivity[std::size_t(c)] += average[std::size_t(c)];
    }
    for (double& r : reflectivity)
        r /= double(images.size());
    const VtfHeader header = MakeHeader(width, height, hdr, alpha, images.size(), faces, settings, plan, reflectivity);
    // The thumbnail and the reflectivity are the faces'; the sphere map only
    // shows them again.
    const bool cube = std::size_t(faces) == kCubeFaces;
    if (cube)
        images = WithSphereMaps(std::move(images), alpha, mips.colour, pool);
    sink.Start(header, cube ? int(kStoredCubeFaces) : faces);

    for (std::size_t i = 0; i < images.size(); ++i) {
        const bool first = i == 0;
        EncodedImage encoded =
            hdr ? EncodeHdrImage(std::move(images[i].hdr), plan, mips, first, pool)
                : EncodeImage(std::move(images[i].image), header.format, plan, mips, settings, first, pool, {sink, i});
        if (first)
            sink.Thumbnail(std::move(encoded.thumbnail));
        for (std::size_t level = 0; level < encoded.levels.size(); ++level)
            sink.Level(encoded.firstLevel + int(level), i, std::move(encoded.levels[level]));
    }
}

CompiledTexture CompileTexture(std::vector<LoadedImage> images, int faces, const CompileSettings& settings,
                               ThreadPool& pool)
{
    // Keeps every piece, each level's images one after another.
    class InMemory : public TextureSink {
    public:
        CompiledTexture texture;
        void Start(const VtfHeader& header, int) override
        {
            texture.header = header;
            texture.levels.resize(header.mipCount);
        }
        void Thumbnail(std::vector<std::uint8_t> bytes) override { texture.thumbnail = std::move(bytes); }
        void Level(int level, std::size_t, std::vector<std::uint8_t> bytes) override
        {
            std::vector<std::uint8_t>& held = texture.levels[std::size_t(level)];
            if (held.empty())
                held = std::move(bytes);
            else
                held.insert(held.end(), bytes.begin(), bytes.end());
        }
    } sink;
    CompileTexture(std::move(images), faces, settings, pool, sink);
    return std::move(sink.texture);
}

std::string DescribeVtfFlags(std::uint32_t flags)
{
    // The order the compile log lists them in, which is not the bits' order.
    static constexpr std::uint32_t order[] = {
        vtf::flags::kClampS,        vtf::flags::kClampT,          vtf::flags::kNoMip,       vtf::flags::kNoLod,
        vtf::flags::kOneBitAlpha,   vtf::flags::kEightBitAlpha,   vtf::flags::kPointSample, vtf::flags::kTrilinear,
        vtf::flags::kAnisotropic,   vtf::flags::kNormal,          vtf::flags::kAllMips,     vtf::flags::kProcedural,
        vtf::flags::kEnvMap,        vtf::flags::kNoDebugOverride, vtf::flags::kSingleCopy,  vtf::flags::kClampU,
        vtf::flags::kVertexTexture, vtf::flags::kSsBump,          vtf::flags::kBorder,
    };
    std::string text;
    for (const std::uint32_t bit : order) {
        if (!(flags & bit))
            continue;
        if (!text.empty())
            text += ' ';
        text += vtf::FlagNameOf(bit);
    }
    return text.empty() ? "none" : text;
}

}  // namespace vtex
