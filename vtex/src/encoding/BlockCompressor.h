#pragma once

#include "base/ThreadPool.h"
#include "encoding/ColourEncoderSettings.h"
#include "vtex/Image.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vtex {

enum class BlockFormat { Dxt1, Dxt5 };

// The block encoders that can be measured against each other; the compiler
// uses kDefaultEncoder.
// libsquish's encoders exist only in builds that have libsquish.
enum class BlockEncoder {
#if VTEX_HAVE_SQUISH
    SquishRange,             // libsquish, range fit
    SquishCluster,           // libsquish, cluster fit
    SquishIterativeCluster,  // libsquish, iterative cluster fit
#endif
    StbDxt,             // stb_dxt
    StbDxtHighQuality,  // stb_dxt with two refinement passes
    StbDxtRefined,      // stb_dxt, then a search over the quantised colour endpoints
    FitAndSearch,       // the compiler's: DXT1 colour from the principal axis, DXT5 colour from
                        // stb_dxt's; a few far-apart colours fitted in order; then the same search
};

constexpr BlockEncoder kDefaultEncoder = BlockEncoder::FitAndSearch;

const char* EncoderName(BlockEncoder encoder);

// Bytes of a w x h image in the format: whole 4 x 4 blocks, at least one.
std::size_t CompressedSize(BlockFormat format, int width, int height);

// Compresses one image; out must hold CompressedSize bytes. Block rows are
// spread over the pool's threads.
void CompressImage(const RgbaImage& image, BlockFormat format, BlockEncoder encoder, std::uint8_t* out,
                   ThreadPool& pool);

// Compresses one image with the fit-and-search encoder run with other settings
// than its built-in ones: for measuring what each of its stages is worth.
void CompressImage(const RgbaImage& image, BlockFormat format, const ColourEncoderSettings& settings, std::uint8_t* out,
                   ThreadPool& pool);

// Compresses block rows [firstBlockRow, endBlockRow) of the image into out,
// which holds the whole image's CompressedSize bytes.
void CompressBlockRows(const RgbaImage& image, BlockFormat format, BlockEncoder encoder, int firstBlockRow,
                       int endBlockRow, std::uint8_t* out, ThreadPool& pool);

// Block rows [firstBlockRow, endBlockRow) of an image, to go into `out`,
// which holds the whole image's CompressedSize bytes.
struct BlockRowRange {
    const RgbaImage* image;
    int firstBlockRow, endBlockRow;
    std::uint8_t* out;
};

// Compresses the block rows of several images in one pass over the threads.
void CompressBlockRowRanges(std::span<const BlockRowRange> ranges, BlockFormat format, BlockEncoder encoder,
                            ThreadPool& pool);

// Compresses several images (a mip chain) in one pass over the threads.
std::vector<std::vector<std::uint8_t>> CompressImages(const std::vector<const RgbaImage*>& images, BlockFormat format,
                                                      BlockEncoder encoder, ThreadPool& pool);

}  // namespace vtex
