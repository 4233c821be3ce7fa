#include "pipeline/TextureCompiler.h"

#include "base/IncomingRows.h"
#include "encoding/BlockCompressor.h"
#include "pipeline/AlphaCoverage.h"
#include "pipeline/HalfFloat.h"
#include "pipeline/MipChain.h"
#include "vtex/ColorSpace.h"
#include "vtf/FlagTable.h"
#include "vtf/HeaderConstants.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vtex {
namespace {

constexpr int kThumbnailSide = 16;
constexpr int kCubeFaces = 6;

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
    const bool cube = faces == kCubeFaces;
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

// Rows of level 0 that a decoder still delivers: the compile waits for each
// band, drops its alpha when asked, and sums its colour on the way, since
// the rows are handed back before the header is made.
struct ArrivingRows {
    IncomingRows& rows;
    bool dropAlpha;
    MipColour colour;
    std::array<double, 3> colourSums{};
};

// Rows of level 1 a band when level 0 is still arriving: small bands keep the
// work close behind the decoder.
constexpr int kArrivingBandRows = 8;

void DropAlphaRows(RgbaImage& image, int firstRow, int endRow)
{
    for (int y = firstRow; y < endRow; ++y) {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < image.width; ++x)
            p[x * 4 + 3] = 255;
    }
}

// Level 0 compressed in bands while level 1 is made from it, the rows of each
// band handed back as soon as no later row of level 1 reads them: level 0,
// level 1 and the compressed level 0 never all live in full at once, which
// keeps the peak near the size of level 0 alone. With rows arriving, each
// band waits for the rows it reads, and the first rows of level 1, which
// wrap round to the last of level 0, are made last.
std::vector<std::uint8_t> CompressWhileHalving(RgbaImage level0, RgbaImage& level1, BlockFormat format,
                                               const MipSettings& mips, ThreadPool& pool,
                                               ArrivingRows* arriving = nullptr)
{
    // No row is written into level 0 once this returns or throws.
    struct StopDecoder {
        ArrivingRows* arriving;
        ~StopDecoder()
        {
            if (arriving)
                arriving->rows.Abandon();
        }
    } stop{arriving};
    const int bandRows = arriving ? kArrivingBandRows : int(16 * pool.ThreadCount());  // one filter job per thread
    // The blocks' memory is taken up band by band too (reserved, then grown
    // within the reservation).
    std::vector<std::uint8_t> blocks;
    blocks.reserve(CompressedSize(format, level0.width, level0.height));
    const std::size_t rowBytes = CompressedSize(format, level0.width, 4);
    const int blockRows = std::max(1, (level0.height + 3) / 4);
    int deferred = 0;  // rows of level 1 made last
    if (arriving && mips.edgeT == EdgeMode::Wrap) {
        while (deferred < level1.height && SourceRowsRead(level0.height, mips.filter, deferred, deferred + 1).first < 0)
            ++deferred;
    }
    // The last rows of level 1 read the first ones of level 0 when the filter
    // wraps, and so do the rows made last.
    const int keptAtTop = std::max(
        {0, SourceRowsRead(level0.height, mips.filter, level1.height - 1, level1.height).second - level0.height,
         deferred > 0 ? SourceRowsRead(level0.height, mips.filter, 0, deferred).second : 0});
    int arrived = 0;
    const auto await = [&](int rows) {
        if (!arriving || rows <= arrived)
            return;
        arriving->rows.WaitFor(rows);
        if (arriving->dropAlpha)
            DropAlphaRows(level0, arrived, rows);
        arrived = rows;
    };
    int compressed = 0, discarded = keptAtTop;
    for (int row = deferred; row < level1.height; row += bandRows) {
        const int end = std::min(level1.height, row + bandRows);
        const bool last = end == level1.height;
        await(last ? level0.height
                   : std::min(level0.height, SourceRowsRead(level0.height, mips.filter, row, end).second));
        DownsampleRows(level0, mips, pool, level1, row, end);
        if (last && deferred > 0)
            DownsampleRows(level0, mips, pool, level1, 0, deferred);
        const int stillRead =
            last ? level0.height : SourceRowsRead(level0.height, mips.filter, end, level1.height).first;
        const int upTo = last ? blockRows : std::max(compressed, stillRead / 4);
        blocks.resize(std::size_t(upTo) * rowBytes);
        CompressBlockRows(level0, format, kDefaultEncoder, compressed, upTo, blocks.data(), pool);
        const int free = std::min(level0.height, 4 * upTo);
        if (arriving) {
            const auto sums = SumLinearColour(level0, std::min(level0.height, 4 * compressed), free, arriving->colour);
            for (std::size_t c = 0; c < 3; ++c)
                arriving->colourSums[c] += sums[c];
        }
        compressed = upTo;
        DiscardRows(level0, discarded, free);
        discarded = std::max(discarded, free);
    }
    return blocks;
}

// The stored levels below level 0 and the thumbnail, from level 1.
EncodedImage EncodeBelowLevel0(RgbaImage level1, BlockFormat blockFormat, const LevelPlan& plan,
                               const MipSettings& mips, bool withThumbnail, ThreadPool& pool)
{
    EncodedImage result;
    result.firstLevel = 1;
    const std::vector<RgbaImage> chain = BuildMipChain(std::move(level1), plan.Built() - 1, mips, pool);
    std::vector<const RgbaImage*> stored;
    for (int level = 1; level < plan.stored; ++level)
        stored.push_back(&chain[std::size_t(level - 1)]);
    const RgbaImage& thumbnail = chain[std::size_t(plan.thumbnail - 1)];
    const bool thumbnailAlong = withThumbnail && blockFormat == BlockFormat::Dxt1;
    if (thumbnailAlong)
        stored.push_back(&thumbnail);
    for (auto& level : CompressImages(stored, blockFormat, kDefaultEncoder, pool))
        result.levels.push_back(std::move(level));
    if (thumbnailAlong) {
        result.thumbnail = std::move(result.levels.back());
        result.levels.pop_back();
    } else if (withThumbnail) {
        result.thumbnail = CompressImages({&thumbnail}, BlockFormat::Dxt1, kDefaultEncoder, pool).front();
    }
    return result;
}

// The sink and the image's place in the texture, for levels handed over early.
struct EarlyLevels {
    TextureSink& sink;
    std::size_t image;
};

EncodedImage EncodeImage(RgbaImage level0, vtf::Format format, const LevelPlan& plan, const MipSettings& mips,
                         const CompileSettings& settings, bool withThumbnail, ThreadPool& pool, EarlyLevels early)
{
    const bool compressed = format == vtf::Format::Dxt1 || format == vtf::Format::Dxt5;
    if (compressed && !settings.alphatest && plan.skipped == 0 && plan.stored >= 2 && plan.thumbnail >= 1) {
        const BlockFormat blockFormat = format == vtf::Format::Dxt1 ? BlockFormat::Dxt1 : BlockFormat::Dxt5;
        RgbaImage level1 = RgbaImage::Allocate(std::max(1, level0.width / 2), std::max(1, level0.height / 2));
        // Level 0, most of the texture, goes out while the smaller levels are made.
        early.sink.Level(0, early.image, CompressWhileHalving(std::move(level0), level1, blockFormat, mips, pool));
        return EncodeBelowLevel0(std::move(level1), blockFormat, plan, mips, withThumbnail, pool);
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
    if (faces == kCubeFaces) {
        header.flags |= vtf::flags::kEnvMap;
        header.firstFrame = vtf::kSixFaceMark;
    }
    header.bumpScale = settings.bumpScale;
    header.mipCount = std::uint8_t(plan.stored);
    for (int c = 0; c < 3; ++c)
        header.reflectivity[std::size_t(c)] = float(reflectivity[std::size_t(c)]);
    header.thumbnailWidth = std::uint8_t(std::max(1, header.width >> plan.thumbnail));
    header.thumbnailHeight = std::uint8_t(std::max(1, header.height >> plan.thumbnail));
    return header;
}

// A single image whose rows are still being decoded, compiled as they come
// when its format is known before its last row: level 0 compressed band by
// band behind the decoder, then the header (alpha and average colour need
// every row), then the smaller levels. False, with nothing done, for the
// textures that need the whole image first.
bool CompileArriving(LoadedImage& image, const CompileSettings& settings, ThreadPool& pool, TextureSink& sink)
{
    const int width = image.Width(), height = image.Height();
    const LevelPlan plan = PlanLevels(width, height, settings);
    // Opaque, or DXT5 whatever the alpha: the same format either way.
    const bool formatKnown = settings.stripalphachannel || !image.incoming->MayHaveAlpha() || settings.dxt5;
    if (!formatKnown || settings.nocompress || settings.alphatest || plan.skipped != 0 || plan.stored < 2 ||
        plan.thumbnail < 1)
        return false;
    const vtf::Format format = ChooseFormat(false, AlphaKind::Opaque, settings);
    const BlockFormat blockFormat = format == vtf::Format::Dxt1 ? BlockFormat::Dxt1 : BlockFormat::Dxt5;
    const MipSettings mips = ChooseMipSettings(settings, 1);
    ArrivingRows arriving{*image.incoming, settings.stripalphachannel, mips.colour};
    RgbaImage level1 = RgbaImage::Allocate(std::max(1, width / 2), std::max(1, height / 2));
    std::vector<std::uint8_t> level0 =
        CompressWhileHalving(std::move(image.image), level1, blockFormat, mips, pool, &arriving);
    FinishLoading(image);
    const AlphaKind alpha = settings.stripalphachannel ? AlphaKind::Opaque : image.alpha;
    std::array<double, 3> reflectivity{};
    for (std::size_t c = 0; c < 3; ++c)
        reflectivity[c] = double(float(arriving.colourSums[c] / (double(width) * double(height))));
    sink.Start(MakeHeader(width, height, false, alpha, 1, 1, settings, plan, reflectivity), 1);
    sink.Level(0, 0, std::move(level0));
    EncodedImage rest = EncodeBelowLevel0(std::move(level1), blockFormat, plan, mips, true, pool);
    sink.Thumbnail(std::move(rest.thumbnail));
    for (std::size_t level = 0; level < rest.levels.size(); ++level)
        sink.Level(rest.firstLevel + int(level), 0, std::move(rest.levels[level]));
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
    sink.Start(header, faces);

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
