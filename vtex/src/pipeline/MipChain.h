#pragma once

#include "base/SimdLevel.h"
#include "base/ThreadPool.h"
#include "vtex/Image.h"

#include <array>
#include <utility>
#include <vector>

namespace vtex {

enum class MipFilter {
    Lanczos3,  // the default: sharp, little aliasing
    Box,       // plain 2 x 2 average ("nonice")
};

// How the filter reads past an edge: a texture that tiles wraps around, a
// clamped one repeats its edge pixel.
enum class EdgeMode { Wrap, Clamp };

// What the bytes of an 8-bit image stand for, which decides how they are averaged.
enum class MipColour {
    Srgb,    // colour in sRGB, filtered in linear light; alpha as it is
    Linear,  // values filtered as they are stored (bump maps)
    Normal,  // tangent-space normals (0..255 for -1..1): averaged as vectors, then made unit length again
};

struct MipSettings {
    MipFilter filter = MipFilter::Lanczos3;
    EdgeMode edgeS = EdgeMode::Wrap;  // horizontal
    EdgeMode edgeT = EdgeMode::Wrap;  // vertical
    MipColour colour = MipColour::Srgb;
    SimdLevel simd = DetectedSimdLevel();  // the filter's vector code; every level makes the same image
};

// Number of levels in a full chain: down to 1 x 1.
int FullMipCount(int width, int height);

// Halves an image (a side of 1 stays 1), filtering as settings.colour says.
// Alpha is filtered on its own, unweighted, as games read it as a mask as
// often as as coverage.
RgbaImage Downsample(const RgbaImage& source, const MipSettings& settings, ThreadPool& pool);

// Makes rows [firstRow, endRow) of the halved image in target, which has its size.
void DownsampleRows(const RgbaImage& source, const MipSettings& settings, ThreadPool& pool, RgbaImage& target,
                    int firstRow, int endRow);

// The source rows that rows [firstRow, endRow) of the halved image read,
// before wrapping or clamping at the edges: lowest and one past the highest.
std::pair<int, int> SourceRowsRead(int sourceHeight, MipFilter filter, int firstRow, int endRow);

// Halves an HDR image, in linear light; colour does not go below 0 (the
// filter's negative lobes near bright texels), alpha stays within 0..1.
FloatImage Downsample(const FloatImage& source, const MipSettings& settings, ThreadPool& pool);

// Builds levels 1 .. levelCount-1 below the given level 0, largest first; the
// result holds level 0 at index 0.
std::vector<RgbaImage> BuildMipChain(RgbaImage level0, int levelCount, const MipSettings& settings, ThreadPool& pool);
std::vector<FloatImage> BuildMipChain(FloatImage level0, int levelCount, const MipSettings& settings, ThreadPool& pool);

// Average colour in linear light, R G B, 0 to 1. For data (colour other than
// Srgb) the bytes themselves are averaged.
std::array<float, 3> AverageLinearColour(const RgbaImage& image, ThreadPool& pool, MipColour colour = MipColour::Srgb);
std::array<float, 3> AverageLinearColour(const FloatImage& image, ThreadPool& pool);

// The sums behind AverageLinearColour over rows [firstRow, endRow): exact,
// so that sums of bands added in any order and divided by the pixel count
// give AverageLinearColour's figures.
std::array<double, 3> SumLinearColour(const RgbaImage& image, int firstRow, int endRow, MipColour colour);

}  // namespace vtex
