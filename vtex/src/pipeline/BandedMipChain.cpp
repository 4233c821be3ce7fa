#include "pipeline/BandedMipChain.h"

#include "base/IncomingRows.h"
#include "base/ThreadPool.h"

#include <algorithm>
#include <stdexcept>

namespace vtex {
namespace {

// Rows of level 1 a band when level 0 is still arriving: small bands keep the
// work close behind the decoder.
constexpr int kArrivingBandRows = 8;
// Rows of level 1 between two steps down the smaller levels: enough for the
// threads to share, few enough that little is left for the end.
constexpr int kStepRows = 32;

void DropAlphaRows(RgbaImage& image, int firstRow, int endRow)
{
    for (int y = firstRow; y < endRow; ++y) {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < image.width; ++x)
            p[x * 4 + 3] = 255;
    }
}

// How far a level below level 0 has got: rows [deferred, made) are made,
// and at the end rows [made, height), then [0, deferred); block rows
// [early, compressed) are compressed, and at the end the rest.
struct Progress {
    int deferred = 0, made = 0, early = 0, compressed = 0;
};

}  // namespace

CompressedChain CompressChainInBands(RgbaImage level0, int levelCount, BlockFormat& format, const MipSettings& mips,
                                     ThreadPool& pool, ArrivingRows* arriving)
{
    if (levelCount < 2)
        throw std::logic_error("a chain in bands needs a level below level 0");
    // No row is written into level 0 once this returns or throws.
    struct StopDecoder {
        ArrivingRows* arriving;
        ~StopDecoder()
        {
            if (arriving)
                arriving->rows.Abandon();
        }
    } stop{arriving};

    CompressedChain out;
    std::vector<const RgbaImage*> levels{&level0};
    out.below.reserve(std::size_t(levelCount - 1));
    for (int level = 1; level < levelCount; ++level) {
        const RgbaImage& above = out.below.empty() ? level0 : out.below.back();
        out.below.push_back(RgbaImage::Allocate(std::max(1, above.width / 2), std::max(1, above.height / 2)));
    }
    for (const RgbaImage& image : out.below)
        levels.push_back(&image);
    const auto blockRows = [&](int level) { return std::max(1, (levels[std::size_t(level)]->height + 3) / 4); };
    const auto rowsRead = [&](int level, int first, int end) {
        return SourceRowsRead(levels[std::size_t(level - 1)]->height, mips.filter, first, end);
    };

    // Rows at the top that read rows of the level above not made until the
    // end: with the filter wrapping, its bottom rows (level 0's when they
    // are still arriving), and its own top rows made last.
    std::vector<Progress> progress(static_cast<std::size_t>(levelCount));
    for (int level = 1; level < levelCount; ++level) {
        Progress& p = progress[std::size_t(level)];
        const int aboveDeferred = progress[std::size_t(level - 1)].deferred;
        if (mips.edgeT == EdgeMode::Wrap && (level > 1 || arriving)) {
            while (p.deferred < levels[std::size_t(level)]->height &&
                   rowsRead(level, p.deferred, p.deferred + 1).first < aboveDeferred)
                ++p.deferred;
        }
        p.made = p.deferred;
        p.early = p.compressed = std::min(blockRows(level), (p.deferred + 3) / 4);
    }

    // Level 0's blocks take their memory band by band (reserved, then grown
    // within the reservation); the smaller levels' are a third of that.
    const auto allocateBlocks = [&] {
        out.blocks.assign(std::size_t(levelCount), {});
        out.blocks[0].reserve(CompressedSize(format, level0.width, level0.height));
        for (int level = 1; level < levelCount; ++level)
            out.blocks[std::size_t(level)].resize(
                CompressedSize(format, levels[std::size_t(level)]->width, levels[std::size_t(level)]->height));
    };
    allocateBlocks();
    bool formatOpen = arriving && arriving->formatByAlpha && format == BlockFormat::Dxt1;

    const RgbaImage& level1 = out.below.front();
    const int height0 = level0.height;
    // The last rows of level 1 read the first ones of level 0 when the filter
    // wraps, and so do the rows made last.
    const int deferred1 = progress[1].deferred;
    const int keptAtTop = std::max({0, rowsRead(1, level1.height - 1, level1.height).second - height0,
                                    deferred1 > 0 ? rowsRead(1, 0, deferred1).second : 0});
    const auto sourceEnd = [&](int first, int end) { return std::min(height0, rowsRead(1, first, end).second); };
    int arrived = arriving ? 0 : height0;
    const auto await = [&](int rows) {
        if (rows <= arrived)
            return;
        arriving->rows.WaitFor(rows);
        if (arriving->dropAlpha)
            DropAlphaRows(level0, arrived, rows);
        arrived = rows;
    };

    int compressed0 = 0, discarded = keptAtTop;
    std::vector<BlockRowRange> ranges;
    const auto compress = [&] {
        CompressBlockRowRanges(ranges, format, kDefaultEncoder, pool);
        ranges.clear();
    };
    // Once a row with alpha has come, the format is DXT5: the blocks so far
    // are made again from the rows kept for that.
    const auto settleFormat = [&] {
        if (!formatOpen || !arriving->rows.AlphaSeen())
            return;
        formatOpen = false;
        format = BlockFormat::Dxt5;
        allocateBlocks();
        out.blocks[0].resize(std::size_t(compressed0) * CompressedSize(format, level0.width, 4));
        ranges.push_back({&level0, 0, compressed0, out.blocks[0].data()});
        for (int level = 1; level < levelCount; ++level) {
            const Progress& p = progress[std::size_t(level)];
            ranges.push_back(
                {levels[std::size_t(level)], p.early, p.compressed, out.blocks[std::size_t(level)].data()});
        }
        compress();
    };
    // Makes rows [made, end) and compresses the block rows they complete,
    // or, at the end, the rest.
    const auto makeRows = [&](int level, int end, bool last) {
        Progress& p = progress[std::size_t(level)];
        const RgbaImage& above = *levels[std::size_t(level - 1)];
        RgbaImage& image = out.below[std::size_t(level - 1)];
        DownsampleRows(above, mips, pool, image, p.made, end);
        if (last && p.deferred > 0)
            DownsampleRows(above, mips, pool, image, 0, p.deferred);
        p.made = end;
        const int upTo = last ? blockRows(level) : std::max(p.compressed, end / 4);
        std::uint8_t* blocks = out.blocks[std::size_t(level)].data();
        ranges.push_back({&image, p.compressed, upTo, blocks});
        if (last)
            ranges.push_back({&image, 0, p.early, blocks});
        p.compressed = upTo;
    };
    // A level below level 1 goes as far as the rows made above it allow.
    const auto stepDown = [&](int level, bool last) {
        const int aboveMade = progress[std::size_t(level - 1)].made, height = levels[std::size_t(level)]->height;
        int end = last ? height : progress[std::size_t(level)].made;
        while (end < height && rowsRead(level, end, end + 1).second <= aboveMade)
            ++end;
        makeRows(level, end, last);
    };

    const int bandRows = arriving ? kArrivingBandRows : int(16 * pool.ThreadCount());  // one filter job per thread
    int steppedAt = deferred1;
    for (int row = deferred1;;) {
        int end = std::min(level1.height, row + bandRows);
        if (arriving) {
            // Every row whose rows of level 0 are already here.
            const int ready = arriving->rows.Ready();
            while (end < level1.height && sourceEnd(row, std::min(level1.height, end + bandRows)) <= ready)
                end = std::min(level1.height, end + bandRows);
        }
        const bool last = end == level1.height;
        if (arriving)
            await(last ? height0 : sourceEnd(row, end));
        settleFormat();
        makeRows(1, end, last);
        const int stillRead = last ? height0 : rowsRead(1, end, level1.height).first;
        const int upTo = last ? blockRows(0) : std::max(compressed0, stillRead / 4);
        out.blocks[0].resize(std::size_t(upTo) * CompressedSize(format, level0.width, 4));
        ranges.push_back({&level0, compressed0, upTo, out.blocks[0].data()});
        if (last || progress[1].made - steppedAt >= kStepRows) {
            for (int level = 2; level < levelCount; ++level)
                stepDown(level, last);
            steppedAt = progress[1].made;
        }
        compress();
        const int free = std::min(height0, 4 * upTo);
        if (arriving) {
            const auto sums = SumLinearColour(level0, std::min(height0, 4 * compressed0), free, arriving->colour);
            for (std::size_t c = 0; c < 3; ++c)
                arriving->colourSums[c] += sums[c];
        }
        compressed0 = upTo;
        if (!formatOpen) {
            DiscardRows(level0, discarded, free);
            discarded = std::max(discarded, free);
        }
        if (last)
            break;
        row = end;
    }
    return out;
}

}  // namespace vtex
