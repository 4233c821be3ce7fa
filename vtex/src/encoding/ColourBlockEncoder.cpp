// The colour block encoder: the colour half of a DXT1 or DXT5 block, read
// stage by stage from here.
//
// The format. A colour block holds two RGB565 endpoints and a 2-bit index
// per pixel. A decoder widens each endpoint's channels to 8 bits (the top
// bits repeated below) and builds a palette of four entries: the endpoints
// and the points a third and two thirds of the way from the first to the
// second, rounded down; or, in DXT1 when the first endpoint (as a 16-bit
// number) is not above the second, the endpoints, their midpoint and
// transparent black. Each pixel shows its entry [1, 2]. So all the work is
// in choosing the endpoints: the indices follow, each pixel on its nearest
// entry. Every candidate is measured as a decoder rebuilds it, by the total
// squared RGB error of the block (the kernels of PaletteError.h).
//
// The stages, in the order EncodeBlock runs them:
//  1. Block analysis (BlockAnalysis.cpp): the counted pixels as planes for
//     the kernels. A block of one colour takes its endpoints from tables of
//     the best codes for each 8-bit value (SingleColourFit.cpp), and is done.
//  2. Principal axis (PrincipalAxis.cpp): the line through the pixels' mean
//     along the covariance's principal eigenvector [3, 4], found by power
//     iteration [5]; the endpoints start where the pixels' places along it
//     end, quantised to codes.
//  3. Few-colour fit (FewColourFit.cpp): a block of at most three distinct
//     colours far apart tries every way of putting its colours, in their
//     order along the axis, on the palette's entries [6], each refitted by
//     least squares, in both modes where DXT1 allows; the best is written as
//     it is.
//  4. Least-squares refit (LeastSquaresRefit.cpp): with each pixel on its
//     nearest entry, the endpoints of least squared error for those entries
//     solve two linear equations per channel [7]; the best codes within a
//     step of them are measured exactly. Alternating the two steps is
//     Lloyd's iteration [8, 9] held to a line; a round is kept only while it
//     lowers the error.
//  5. Local search (EndpointSearch.cpp): steps of one code in each of the
//     six endpoint channels in turn, each kept when the decoded palette's
//     error falls [10]. It finds what the codes' rounding and the decoder's
//     integer thirds cost, which the continuous fits above cannot see.
//  6. Endpoint order and writing (WriteBlock below): the endpoints in the
//     order their mode needs, and each pixel's nearest entry as its index.
// RefineColourBlock starts from a block that another encoder made instead
// (in DXT5, the image library's) and runs stages 5, 3 and 6 on it.
//
// The numbers of every stage are in ColourEncoderSettings: the compiler runs
// the defaults, vtex_encoder_bench measures what each stage is worth. Each
// stage has a plain path and a vector path (SSE2; the error kernels AVX2 as
// well) that compute the same numbers in the same order, so the output is
// the same on every processor.
//
// References
//  [1] K. Iourcha, K. Nayak, Z. Hong, "System and method for fixed-rate
//      block-based image compression with inferred pixel values", US Patent
//      5,956,431, 1999.
//  [2] Khronos Group, OpenGL extension EXT_texture_compression_s3tc.
//  [3] K. Pearson, "On lines and planes of closest fit to systems of points
//      in space", Philosophical Magazine 2(11), 1901.
//  [4] H. Hotelling, "Analysis of a complex of statistical variables into
//      principal components", Journal of Educational Psychology 24, 1933.
//  [5] R. von Mises, H. Pollaczek-Geiringer, "Praktische Verfahren der
//      Gleichungsauflösung", Zeitschrift für Angewandte Mathematik und
//      Mechanik 9, 1929.
//  [6] W. D. Fisher, "On grouping for maximum homogeneity", Journal of the
//      American Statistical Association 53, 1958.
//  [7] A.-M. Legendre, "Nouvelles méthodes pour la détermination des orbites
//      des comètes", 1805 (the method of least squares).
//  [8] S. P. Lloyd, "Least squares quantization in PCM", IEEE Transactions
//      on Information Theory 28(2), 1982.
//  [9] Y. Linde, A. Buzo, R. M. Gray, "An algorithm for vector quantizer
//      design", IEEE Transactions on Communications 28(1), 1980.
// [10] R. Hooke, T. A. Jeeves, "'Direct search' solution of numerical and
//      statistical problems", Journal of the ACM 8(2), 1961.

#include "encoding/ColourBlockEncoder.h"

#include "encoding/BlockAnalysis.h"
#include "encoding/EndpointSearch.h"
#include "encoding/FewColourFit.h"
#include "encoding/ForceInline.h"
#include "encoding/LeastSquaresRefit.h"
#include "encoding/PrincipalAxis.h"
#include "encoding/SingleColourFit.h"
#include "vtf/ByteOrder.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace vtex::colour {
namespace {

// ---- 4 and 5. Least-squares refit, then the local search ----

// From the axis' endpoints, as a four-colour block. (The three-colour mode
// seldom beats it on blocks of many colours, and doubles the time.)
template <class Tuning>
Encoding Fit(const PaletteKernels& kernels, const BlockPixels& pixels, const std::uint8_t rgba[64], int mask,
             const int start[2][3], SimdLevel simd, const Tuning& tuning)
{
    constexpr bool fourColour = true;
    int q[2][3];
    std::copy(&start[0][0], &start[0][0] + 6, &q[0][0]);
    Palette palette;
    const int error = RefitRounds(kernels, pixels, rgba, mask, q, palette, simd, tuning);
    Search search(kernels, pixels, q, palette, fourColour, error);
    search.Descend(tuning);
    return {search.Colour(0), search.Colour(1), fourColour, search.error};
}

// ---- 6. Endpoint order and writing ----

// Writes the block with its endpoints in the order its mode needs and each
// pixel on its nearest entry. Every four-colour block has its first
// endpoint above the second, so that a decoder that reads DXT5 colour
// blocks by the DXT1 rule draws them right too.
VTEX_FORCE_INLINE void WriteBlock(const PaletteKernels& kernels, const BlockPixels& pixels, Encoding encoding,
                                  std::uint8_t block[8])
{
    // A palette is the same with its endpoints swapped, bar the order of the
    // entries between them. Equal endpoints make a one-colour palette, on
    // which every pixel takes index 0.
    if (encoding.fourColour ? encoding.c0 < encoding.c1 : encoding.c0 > encoding.c1)
        std::swap(encoding.c0, encoding.c1);
    const std::uint32_t indices = kernels.nearest(pixels, MakePalette(encoding.c0, encoding.c1, encoding.fourColour));
    vtf::le::WriteU16(block, std::uint16_t(encoding.c0));
    vtf::le::WriteU16(block + 2, std::uint16_t(encoding.c1));
    vtf::le::WriteU32(block + 4, indices);
}

// ---- The stages in order ----

template <class Tuning>
void EncodeBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8], SimdLevel simd,
                 const Tuning& tuning)
{
    // 1. Block analysis.
    const PaletteKernels kernels = PaletteKernelsFor(simd);
    const BlockPixels valid = ValidPixels(pixels, mask, simd);
    if (mask == 0) {
        WriteBlock(kernels, valid, {}, block);
        return;
    }
    if (tuning.settings.flatBlockTables) {
        const int flat = FlatColour(pixels, mask);
        if (flat >= 0) {
            WriteBlock(kernels, valid, SingleColour(flat, fourColourOnly), block);
            return;
        }
    }
    // 2. Principal axis.
    int start[2][3];
    float axis[3];
    AxisEndpoints(valid, start, axis, simd, tuning);
    // 3. Few-colour fit.
    std::optional<Encoding> few;
    if (tuning.settings.fewColours > 0)
        few = FewColourEncoding(kernels, valid, fourColourOnly, simd, tuning, axis);
    // 4 and 5, then 6.
    WriteBlock(kernels, valid, few ? *few : Fit(kernels, valid, pixels, mask, start, simd, tuning), block);
}

template <class Tuning>
void RefineBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8], SimdLevel simd,
                 const Tuning& tuning)
{
    if (mask == 0)
        return;
    const BlockPixels valid = ValidPixels(pixels, mask, simd);
    const PaletteKernels kernels = PaletteKernelsFor(simd);

    // The block as given, measured in the mode it is in.
    Encoding best;
    best.c0 = int(vtf::le::ReadU16(block));
    best.c1 = int(vtf::le::ReadU16(block + 2));
    best.fourColour = fourColourOnly || best.c0 > best.c1;
    best.error = kernels.error(valid, MakePalette(best.c0, best.c1, best.fourColour));

    // A flat block already has the best endpoints the image library's tables
    // know. (Skipping blocks that merely start close costs more in PSNR, on
    // smooth gradients most, than it saves in time.)
    if (best.error > 0 && FlatColour(pixels, mask) < 0) {
        // 5. Local search.
        Search search(kernels, valid, best.c0, best.c1, true, best.error);
        if (search.Descend(tuning))
            best = {search.Colour(0), search.Colour(1), true, search.error};
        // 3. Few-colour fit, on its own axis.
        if (best.error > 0 && tuning.settings.fewColours > 0) {
            const std::optional<Encoding> few =
                FewColourEncoding(kernels, valid, fourColourOnly, simd, tuning, nullptr);
            if (few && few->error < best.error)
                best = *few;
        }
    }
    // 6. Written even when the endpoints stay: the nearest entries are never
    // worse than the indices the block came with.
    WriteBlock(kernels, valid, best, block);
}

}  // namespace
}  // namespace vtex::colour

namespace vtex {

void EncodeColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       SimdLevel simd)
{
    colour::EncodeBlock(pixels, mask, fourColourOnly, block, simd, colour::DefaultTuning{});
}

void EncodeColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       const ColourEncoderSettings& settings, SimdLevel simd)
{
    colour::EncodeBlock(pixels, mask, fourColourOnly, block, simd, colour::GivenTuning{settings});
}

void RefineColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       SimdLevel simd)
{
    colour::RefineBlock(pixels, mask, fourColourOnly, block, simd, colour::DefaultTuning{});
}

void RefineColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       const ColourEncoderSettings& settings, SimdLevel simd)
{
    colour::RefineBlock(pixels, mask, fourColourOnly, block, simd, colour::GivenTuning{settings});
}

}  // namespace vtex
