/*
 * Compresses RGBA images into DXT1 or DXT5 blocks, with a choice of encoders. The public entry
 * points split the work into one pool job per row of blocks; each job gathers a block's 16 pixels
 * and a mask of those inside the image, then passes them to the chosen encoder. Jobs write to
 * separate stretches of the output, so they need no locking. The output pointer always stands for
 * the image's first block row, even when only later rows are compressed.
 */
#include "encoding/BlockCompressor.h"

#include "encoding/AlphaBlockEncoder.h"
#include "encoding/ColourBlockEncoder.h"

#if VTEX_HAVE_SQUISH
#include <squish.h>
#endif

#include <algorithm>
#include <cstring>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace vtex {
namespace {

std::size_t BlockBytes(BlockFormat format)
{
    return format == BlockFormat::Dxt1 ? 8 : 16;
}

// Blocks along a side of `pixels`: a level smaller than a block still takes one.
int BlocksAlong(int pixels)
{
    // Rounds up: 5 pixels give (5 + 3) / 4 = 2 blocks. The lower bound of 1 only matters for a
    // size of 0 or less.
    return std::max(1, (pixels + 3) / 4);
}

#if VTEX_HAVE_SQUISH
// Plain RGB error: what PSNR measures, and what keeps gradients even.
float kUniformMetric[3] = {1.0f, 1.0f, 1.0f};

int SquishFlags(BlockFormat format, BlockEncoder encoder)
{
    int flags = format == BlockFormat::Dxt1 ? squish::kDxt1 : squish::kDxt5;
    switch (encoder) {
    case BlockEncoder::SquishRange: return flags | squish::kColourRangeFit;
    case BlockEncoder::SquishIterativeCluster: return flags | squish::kColourIterativeClusterFit;
    default: return flags | squish::kColourClusterFit;
    }
}
#endif

// Gathers block (bx, by) as 16 RGBA pixels. Pixels past the image's edge (in
// levels smaller than a block) repeat the edge and are left out of the mask.
int GatherBlock(const RgbaImage& image, int bx, int by, std::uint8_t pixels[64])
{
    // A 10-pixel-wide image has three blocks across; the third would end at 12, so it takes the
    // slower path below.
    if (bx * 4 + 4 <= image.width && by * 4 + 4 <= image.height) {  // inside: four rows of four
        for (int y = 0; y < 4; ++y)
            std::memcpy(pixels + y * 16, image.Row(by * 4 + y) + std::size_t(bx) * 16, 16);
        return 0xffff;
    }
    int mask = 0;
    for (int y = 0; y < 4; ++y) {
        const int sy = std::min(by * 4 + y, image.height - 1);
        const std::uint8_t* row = image.Row(sy);
        for (int x = 0; x < 4; ++x) {
            // In that third block the columns read are 8, 9, 9, 9, and only the first two set mask
            // bits: 0x3333 when all four rows are inside.
            const int sx = std::min(bx * 4 + x, image.width - 1);
            std::memcpy(pixels + (y * 4 + x) * 4, row + std::size_t(sx) * 4, 4);
            if (by * 4 + y < image.height && bx * 4 + x < image.width)
                mask |= 1 << (y * 4 + x);
        }
    }
    return mask;
}

// settings: the fit-and-search encoder's, or nullptr for its defaults (built
// into its code).
void CompressBlock(const std::uint8_t pixels[64], int mask, BlockFormat format, BlockEncoder encoder,
                   const ColourEncoderSettings* settings, std::uint8_t* out)
{
#if VTEX_HAVE_SQUISH
    if (encoder == BlockEncoder::SquishRange || encoder == BlockEncoder::SquishCluster ||
        encoder == BlockEncoder::SquishIterativeCluster) {
        squish::CompressMasked(pixels, mask, out, SquishFlags(format, encoder), kUniformMetric);
        return;
    }
#endif
    const bool dxt5 = format == BlockFormat::Dxt5;
    // DXT1 needs no starting block from stb_dxt here. DXT5 goes on below, where both of its halves
    // are first made by stb_dxt and then refined.
    if (encoder == BlockEncoder::FitAndSearch && !dxt5) {
        if (settings)
            EncodeColourBlock(pixels, mask, false, out, *settings);
        else
            EncodeColourBlock(pixels, mask, false, out);
        return;
    }
    const int mode = encoder == BlockEncoder::StbDxtHighQuality ? STB_DXT_HIGHQUAL : STB_DXT_NORMAL;
    // stb_dxt takes no mask, so it fits the repeated edge pixels as well; the refinement below
    // does receive the mask. In DXT5 it writes the alpha half to bytes 0 to 7 and the colour half
    // to bytes 8 to 15.
    stb_compress_dxt_block(out, pixels, dxt5 ? 1 : 0, mode);
    if (encoder == BlockEncoder::StbDxtRefined || encoder == BlockEncoder::FitAndSearch) {
        // The offset of 8 skips the alpha half in DXT5; a DXT1 block is all colour and starts at
        // 0.
        if (settings)
            RefineColourBlock(pixels, mask, dxt5, out + (dxt5 ? 8 : 0), *settings);
        else
            RefineColourBlock(pixels, mask, dxt5, out + (dxt5 ? 8 : 0));
    }
    // stb_dxt's alpha block spans the whole range in eight values; the
    // compiler's own search keeps it where it finds nothing better.
    if (encoder == BlockEncoder::FitAndSearch && dxt5)
        RefineAlphaBlock(pixels, mask, out);
}

void CompressBlockRow(const RgbaImage& image, int blockRow, BlockFormat format, BlockEncoder encoder,
                      const ColourEncoderSettings* settings, std::uint8_t* out)
{
    const int blocksWide = BlocksAlong(image.width);
    std::uint8_t pixels[64];
    for (int bx = 0; bx < blocksWide; ++bx) {
        int mask = GatherBlock(image, bx, blockRow, pixels);
        // Opaque DXT1: never let the encoder pick the transparent index. (The
        // fit-and-search encoder reads no alpha in DXT1, and these byte
        // stores would stall its 16-byte loads of the same pixels.)
        if (format == BlockFormat::Dxt1 && encoder != BlockEncoder::FitAndSearch) {
            // Only the gathered copy changes; the source image keeps its alphas.
            for (int i = 0; i < 16; ++i)
                pixels[i * 4 + 3] = 255;
        }
        CompressBlock(pixels, mask, format, encoder, settings, out + std::size_t(bx) * BlockBytes(format));
    }
}

void CompressBlockRows(const RgbaImage& image, BlockFormat format, BlockEncoder encoder,
                       const ColourEncoderSettings* settings, int firstBlockRow, int endBlockRow, std::uint8_t* out,
                       ThreadPool& pool)
{
    // A height of 4 pixels is one row of blocks, so this is the output stride: 10 pixels wide in
    // DXT5 gives 3 * 16 = 48 bytes.
    const std::size_t rowBytes = CompressedSize(format, image.width, 4);
    // The clamp makes a reversed range an empty one; without it the negative difference would turn
    // into a huge unsigned job count.
    pool.Run(std::size_t(std::max(0, endBlockRow - firstBlockRow)), [&](std::size_t job) {
        const std::size_t row = std::size_t(firstBlockRow) + job;
        // The offset uses the absolute row, not the job number: rows 2 to 4 of a 48-byte stride
        // begin at out + 96.
        CompressBlockRow(image, int(row), format, encoder, settings, out + row * rowBytes);
    });
}

}  // namespace

const char* EncoderName(BlockEncoder encoder)
{
    switch (encoder) {
#if VTEX_HAVE_SQUISH
    case BlockEncoder::SquishRange: return "libsquish range fit";
    case BlockEncoder::SquishCluster: return "libsquish cluster fit";
    case BlockEncoder::SquishIterativeCluster: return "libsquish iterative cluster fit";
#endif
    case BlockEncoder::StbDxt: return "stb_dxt";
    case BlockEncoder::StbDxtHighQuality: return "stb_dxt high quality";
    case BlockEncoder::StbDxtRefined: return "stb_dxt + endpoint search";
    case BlockEncoder::FitAndSearch: return "fit + endpoint search";
    }
    return "?";
}

// Callers size their buffers with this. Partial blocks are stored whole, so a 1x1 DXT1 image still
// takes 8 bytes.
std::size_t CompressedSize(BlockFormat format, int width, int height)
{
    const std::size_t blocksWide = std::size_t(BlocksAlong(width));
    const std::size_t blocksHigh = std::size_t(BlocksAlong(height));
    return blocksWide * blocksHigh * BlockBytes(format);
}

void CompressImage(const RgbaImage& image, BlockFormat format, BlockEncoder encoder, std::uint8_t* out,
                   ThreadPool& pool)
{
    CompressBlockRows(image, format, encoder, 0, BlocksAlong(image.height), out, pool);
}

// The settings reach only the colour half: in DXT5, the alpha half is still refined with the alpha
// encoder's defaults.
void CompressImage(const RgbaImage& image, BlockFormat format, const ColourEncoderSettings& settings, std::uint8_t* out,
                   ThreadPool& pool)
{
    CompressBlockRows(image, format, BlockEncoder::FitAndSearch, &settings, 0, BlocksAlong(image.height), out, pool);
}

void CompressBlockRows(const RgbaImage& image, BlockFormat format, BlockEncoder encoder, int firstBlockRow,
                       int endBlockRow, std::uint8_t* out, ThreadPool& pool)
{
    CompressBlockRows(image, format, encoder, nullptr, firstBlockRow, endBlockRow, out, pool);
}

// Flattens the rows of all ranges into one job list and runs the pool once, so rows of different
// images can be worked on side by side instead of image after image. Ranges that share an output
// buffer must not overlap in rows.
void CompressBlockRowRanges(std::span<const BlockRowRange> ranges, BlockFormat format, BlockEncoder encoder,
                            ThreadPool& pool)
{
    struct Job {
        const BlockRowRange* range;
        int blockRow;
    };
    std::vector<Job> jobs;
    // Taking each range by reference matters: the jobs keep its address, which must point into the
    // caller's array and not at a loop copy.
    for (const BlockRowRange& range : ranges)
        for (int row = range.firstBlockRow; row < range.endBlockRow; ++row)
            jobs.push_back({&range, row});
    pool.Run(jobs.size(), [&](std::size_t j) {
        const Job& job = jobs[j];
        const RgbaImage& image = *job.range->image;
        // The stride is worked out per job because the ranges may belong to images of different
        // widths.
        const std::size_t rowBytes = CompressedSize(format, image.width, 4);
        CompressBlockRow(image, job.blockRow, format, encoder, nullptr,
                         job.range->out + std::size_t(job.blockRow) * rowBytes);
    });
}

// Returns one buffer per image, in the order of the input. Every pointer must be valid, since each
// image is read without a null test.
std::vector<std::vector<std::uint8_t>> CompressImages(const std::vector<const RgbaImage*>& images, BlockFormat format,
                                                      BlockEncoder encoder, ThreadPool& pool)
{
    // Sized up front, and each buffer is resized before its data() is taken, so the pointers held
    // in ranges stay good while the jobs write.
    std::vector<std::vector<std::uint8_t>> results(images.size());
    std::vector<BlockRowRange> ranges;
    for (std::size_t i = 0; i < images.size(); ++i) {
        results[i].resize(CompressedSize(format, images[i]->width, images[i]->height));
        ranges.push_back({images[i], 0, BlocksAlong(images[i]->height), results[i].data()});
    }
    // The buffers are handed back right after this call, so it must not return before every job
    // has finished.
    CompressBlockRowRanges(ranges, format, encoder, pool);
    return results;
}

}  // namespace vtex
