#pragma once

#include "encoding/BlockCompressor.h"
#include "pipeline/MipChain.h"
#include "vtex/Image.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vtex {

class IncomingRows;
class ThreadPool;

// Rows of level 0 that a decoder still delivers: the chain waits for each
// band, drops its alpha when asked, and sums its colour on the way, since
// the rows are handed back before the header is made. When the format waits
// on the alpha (DXT1 for an opaque image, DXT5 otherwise), the bands go out
// as DXT1 until a row with alpha arrives; the rows are kept until then, and
// the blocks made so far are made again as DXT5.
struct ArrivingRows {
    IncomingRows& rows;
    bool dropAlpha;
    bool formatByAlpha;
    MipColour colour;
    std::array<double, 3> colourSums{};
};

// A mip chain, compressed.
struct CompressedChain {
    std::vector<std::vector<std::uint8_t>> blocks;  // every level, largest first
    std::vector<RgbaImage> below;                   // the images of levels 1 and on
};

// Makes levels 1 .. levelCount-1 below level 0 and compresses them all, band
// by band down the chain: each band of level 0 makes the rows of level 1 that
// it completes, those make rows of level 2, and so on, and every block row is
// compressed as soon as its rows are done, so that the chain finishes right
// behind level 0's last band. Level 0's rows are handed back as soon as no
// later row reads them, so that level 0 and its blocks never live in full at
// once. With rows arriving, each band waits for the rows it reads and takes
// every row that has come by then. The rows at the top of each level that
// wrap round to the bottom of the level above are made last. `format` comes
// back as the one the blocks were made in: the one asked for, or DXT5 where
// the alpha decided. The same bytes as BuildMipChain and CompressImages.
CompressedChain CompressChainInBands(RgbaImage level0, int levelCount, BlockFormat& format, const MipSettings& mips,
                                     ThreadPool& pool, ArrivingRows* arriving = nullptr);

}  // namespace vtex
