// The alpha block encoder: the alpha half of a DXT5 block, read stage by
// stage from here.
//
// The format. An alpha block holds two endpoint bytes a0 and a1 and a 3-bit
// index per texel [1]. With a0 > a1 the palette is the endpoints and six
// values between them; otherwise the endpoints, four values between them, 0
// and 255. A value between the endpoints is a fraction rounded down
// (vtf/AlphaPalette.h). The six-value mode spends two entries on the ends of
// the range, and so suits blocks that hold fully transparent or opaque
// texels beside a few others, as the edge of a cut-out does; the eight-value
// mode suits smooth ramps. Every candidate is measured as a decoder rebuilds
// it, by the total squared error of the counted texels with each on its
// nearest value (the kernels of AlphaPaletteError.h).
//
// The stages, in the order EncodeBlock runs them:
//  1. Block analysis: the counted alphas, their range, and the range of those
//     other than 0 and 255. A block of one alpha is written as it is.
//  2. Starting endpoints, one pair for each mode: the range of all alphas for
//     eight values; for six, the range of the alphas between 0 and 255,
//     which the two fixed values leave to the endpoints. A block of at most
//     two distinct alphas, or of one besides 0 and 255, is exact from here.
//  3. Least-squares refit: with each texel on its nearest value, the
//     endpoints of least squared error for those values solve two linear
//     equations [2]; the four pairs of bytes around them are measured
//     exactly, and a round is kept only while it lowers the error.
//  4. Local search: the best of the eight neighbouring pairs (each endpoint a
//     step up, down or left) is taken while it lowers the error [3]; once
//     none does, the pairs a little further away are measured too, and the
//     search goes on from a better one. It finds what the decoder's rounding
//     of the fractions costs, which the continuous refit cannot see.
//  5. Writing: the endpoints in the order their mode needs, each texel's
//     nearest value (the first of equally near ones) as its index.
// RefineAlphaBlock starts from a block that another encoder made (stb_dxt's,
// in the compiler) and writes the result only where it has a smaller error
// than that block, which stays byte for byte otherwise. The compiler's
// settings leave the anchored starts and the local search out: they cost
// more time than their few tenths of a dB are worth (AlphaEncoderSettings).
//
// vtex_encoder_bench measures how often the search misses the least error
// of all 65,536 endpoint pairs (LeastAlphaBlockError) on real blocks. The
// numbers of every stage are in AlphaEncoderSettings. The error kernel has a
// plain path and vector paths (SSE2, and AVX2 measuring two palettes at a
// time) that return the same whole numbers, so the blocks are the same on
// every processor.
//
// References
//  [1] Khronos Group, OpenGL extension EXT_texture_compression_s3tc
//      (COMPRESSED_RGBA_S3TC_DXT5_EXT).
//  [2] A.-M. Legendre, "Nouvelles méthodes pour la détermination des orbites
//      des comètes", 1805 (the method of least squares).
//  [3] R. Hooke, T. A. Jeeves, "'Direct search' solution of numerical and
//      statistical problems", Journal of the ACM 8(2), 1961.

#include "encoding/AlphaBlockEncoder.h"

#include "encoding/AlphaPaletteError.h"
#include "vtf/AlphaPalette.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vtex::alpha {
namespace {

using vtf::AlphaSteps;

constexpr AlphaEncoderSettings kDefaults{};

// Every way of putting the range's ends on two of the eight places, and the
// most pairs measured at once.
constexpr int kMaxAnchoredPairs = 7 * 8 / 2;
static_assert(kMaxAnchoredPairs >= 4 * kMaxFinalRadius * 2);

// An endpoint pair by its range: lo and hi are the smallest and largest of
// the interpolated values, whatever order the mode stores them in.
struct Candidate {
    AlphaSteps mode = AlphaSteps::Seven;
    int lo = 0, hi = 0;
    int error = INT_MAX;

    int A0() const { return mode == AlphaSteps::Seven ? hi : lo; }
    int A1() const { return mode == AlphaSteps::Seven ? lo : hi; }
};

// The eight-value mode needs a0 > a1, the six-value one a0 <= a1.
bool Valid(AlphaSteps mode, int lo, int hi)
{
    return lo >= 0 && hi <= 255 && (mode == AlphaSteps::Seven ? lo < hi : lo <= hi);
}

AlphaPalette PaletteOf(std::uint32_t a0, std::uint32_t a1)
{
    AlphaPalette palette;
    vtf::AlphaPaletteValues(a0, a1, palette.value);
    return palette;
}

AlphaPalette PaletteOf(const Candidate& c)
{
    return PaletteOf(std::uint32_t(c.A0()), std::uint32_t(c.A1()));
}

int NearestIndex(const AlphaPalette& palette, int value)
{
    int best = 0, least = INT_MAX;
    for (int k = 0; k < 8; ++k) {
        const int d = std::abs(value - int(palette.value[k]));
        if (d < least)
            least = d, best = k;
    }
    return best;
}

// The place of index k between lo (0) and hi (steps), or -1 for the fixed
// values 0 and 255.
int PlaceOf(AlphaSteps mode, int k)
{
    const int steps = int(mode);
    if (mode == AlphaSteps::Seven)
        return k == 0 ? steps : k == 1 ? 0 : steps + 1 - k;
    return k == 0 ? 0 : k == 1 ? steps : k >= 6 ? -1 : k - 1;
}

class Search {
public:
    Search(const AlphaTexels& texels, AlphaErrorKernel kernel) : texels_(texels), kernel_(kernel) {}

    // The errors of `count` pairs (at most kMaxAnchoredPairs), INT_MAX for
    // those that are not valid.
    void Measure(const Candidate* candidates, int count, int* errors) const
    {
        AlphaPalette palettes[kMaxAnchoredPairs];
        int measured[kMaxAnchoredPairs], which[kMaxAnchoredPairs];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            errors[i] = INT_MAX;
            if (!Valid(candidates[i].mode, candidates[i].lo, candidates[i].hi))
                continue;
            which[n] = i;
            palettes[n++] = PaletteOf(candidates[i]);
        }
        kernel_(texels_, palettes, n, measured);
        for (int i = 0; i < n; ++i)
            errors[which[i]] = measured[i];
    }

    // Measures `count` pairs and keeps the best if it beats `best`; true
    // when it did.
    bool TakeBest(Candidate& best, const Candidate* candidates, int count) const
    {
        int errors[kMaxAnchoredPairs];
        Measure(candidates, count, errors);
        bool improved = false;
        for (int i = 0; i < count; ++i) {
            if (errors[i] < best.error) {
                best = candidates[i];
                best.error = errors[i];
                improved = true;
            }
        }
        return improved;
    }

    // 3. Least-squares refit of the pair to its texels' indices.
    bool Refit(Candidate& best) const
    {
        const AlphaPalette palette = PaletteOf(best);
        const double steps = double(int(best.mode));
        double uu = 0, un = 0, nn = 0, uv = 0, nv = 0;
        for (int i = 0; i < 16; ++i) {
            if (!texels_.counted[i])
                continue;
            const int place = PlaceOf(best.mode, NearestIndex(palette, texels_.value[i]));
            if (place < 0)
                continue;
            const double n = place, u = steps - n, v = texels_.value[i] * steps;
            uu += u * u, un += u * n, nn += n * n, uv += u * v, nv += n * v;
        }
        const double det = uu * nn - un * un;
        if (det <= 0)
            return false;
        const double lo = (uv * nn - nv * un) / det, hi = (nv * uu - uv * un) / det;
        if (!(std::abs(lo) < 1024 && std::abs(hi) < 1024))
            return false;
        const int lo0 = int(std::floor(lo)), hi0 = int(std::floor(hi));
        Candidate around[4];
        for (int i = 0; i < 4; ++i)
            around[i] = {best.mode, std::clamp(lo0 + (i & 1), 0, 255), std::clamp(hi0 + (i >> 1), 0, 255)};
        return TakeBest(best, around, 4);
    }

    // 4. Local search from the pair, within `radius` of it at the end.
    void Descend(Candidate& best, const AlphaEncoderSettings& settings) const
    {
        for (int round = 0; round < settings.searchRounds; ++round) {
            if (!Step(best, 1) && !FarStep(best, settings.finalRadius))
                break;
        }
    }

private:
    bool FarStep(Candidate& best, int finalRadius) const
    {
        for (int radius = 2; radius <= finalRadius; ++radius) {
            if (Step(best, radius))
                return true;
        }
        return false;
    }

    // Measures the pairs whose endpoints both lie within `radius` of the
    // best's and at least one of them `radius` away (the ring nearer in was
    // measured before), and moves to the best of them if it is better.
    bool Step(Candidate& best, int radius) const
    {
        Candidate ring[kMaxAnchoredPairs];
        int n = 0;
        for (int dlo = -radius; dlo <= radius; ++dlo) {
            for (int dhi = -radius; dhi <= radius; ++dhi) {
                if (std::max(std::abs(dlo), std::abs(dhi)) != radius || n == kMaxAnchoredPairs)
                    continue;
                ring[n++] = {best.mode, best.lo + dlo, best.hi + dhi};
            }
        }
        return TakeBest(best, ring, n);
    }

    const AlphaTexels& texels_;
    AlphaErrorKernel kernel_;
};

AlphaTexels Gather(const std::uint8_t pixels[64], int mask)
{
    AlphaTexels texels;
    for (int i = 0; i < 16; ++i) {
        texels.value[i] = pixels[i * 4 + 3];
        texels.counted[i] = (mask >> i) & 1 ? 0xff : 0;
    }
    return texels;
}

// 5. Writing.
void WriteBlock(const AlphaTexels& texels, int a0, int a1, std::uint8_t block[8])
{
    const AlphaPalette palette = PaletteOf(std::uint32_t(a0), std::uint32_t(a1));
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= std::uint64_t(NearestIndex(palette, texels.value[i])) << (3 * i);
    block[0] = std::uint8_t(a0);
    block[1] = std::uint8_t(a1);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = std::uint8_t(bits >> (8 * i));
}

// 2. The pairs that put the range's ends [first, last] on two places of the
// palette, measured; the `anchoredStarts` best of them, or the range's own
// ends alone, are returned in `kept`, best first.
int Starts(const Search& search, AlphaSteps mode, int first, int last, const AlphaEncoderSettings& settings,
           Candidate* kept)
{
    if (last < 0)  // only 0 and 255: any six-value pair holds them
        first = last = 0;
    const int steps = int(mode);
    Candidate own[1] = {{mode, first, last}};
    if (settings.anchoredStarts == 0 || first == last) {
        kept[0] = {};
        search.TakeBest(kept[0], own, 1);
        return kept[0].error == INT_MAX ? 0 : 1;
    }
    Candidate anchored[kMaxAnchoredPairs];
    int n = 0;
    for (int low = 0; low < steps; ++low) {
        for (int high = low + 1; high <= steps; ++high) {
            const double step = double(last - first) / double(high - low);
            const int lo = int(std::lround(first - low * step)), hi = int(std::lround(first + (steps - low) * step));
            anchored[n++] = {mode, std::max(lo, 0), std::min(hi, 255)};
        }
    }
    int errors[kMaxAnchoredPairs];
    search.Measure(anchored, n, errors);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (errors[i] == INT_MAX)
            continue;
        anchored[i].error = errors[i];
        // Insert in order, dropping repeats and what falls off the end.
        int at = count;
        bool repeat = false;
        for (int j = 0; j < count; ++j)
            repeat = repeat || (kept[j].lo == anchored[i].lo && kept[j].hi == anchored[i].hi);
        if (repeat)
            continue;
        while (at > 0 && kept[at - 1].error > anchored[i].error)
            --at;
        if (at >= settings.anchoredStarts)
            continue;
        count = std::min(count + 1, settings.anchoredStarts);
        for (int j = count - 1; j > at; --j)
            kept[j] = kept[j - 1];
        kept[at] = anchored[i];
    }
    return count;
}

// Stages 1 to 4: the best pair found, or its error INT_MAX for a block with
// no counted texel.
Candidate BestCandidate(const AlphaTexels& texels, const AlphaEncoderSettings& settings, SimdLevel simd)
{
    // 1. Block analysis.
    int low = 256, high = -1, innerLow = 256, innerHigh = -1;
    for (int i = 0; i < 16; ++i) {
        if (!texels.counted[i])
            continue;
        const int v = texels.value[i];
        low = std::min(low, v), high = std::max(high, v);
        if (v != 0 && v != 255)
            innerLow = std::min(innerLow, v), innerHigh = std::max(innerHigh, v);
    }
    if (high < 0)
        return {};
    if (low == high)  // one alpha: the six-value mode's first entry
        return {AlphaSteps::Five, low, low, 0};

    // 2. Starting endpoints.
    const Search search(texels, AlphaErrorKernelFor(simd));
    const int ends[2][2] = {{low, high}, {innerLow, innerHigh}};
    const int modes = settings.sixValueMode ? 2 : 1;
    Candidate best;
    for (int m = 0; m < modes; ++m) {
        const AlphaSteps mode = m == 0 ? AlphaSteps::Seven : AlphaSteps::Five;
        Candidate kept[kMaxAnchoredStarts + 1];
        const int count = Starts(search, mode, ends[m][0], ends[m][1], settings, kept);
        for (int i = 0; i < count; ++i) {
            Candidate start = kept[i];
            // 3. Least-squares refit, then 4. the local search.
            for (int round = 0; round < settings.refitRounds && start.error > 0; ++round) {
                if (!search.Refit(start))
                    break;
            }
            if (start.error > 0)
                search.Descend(start, settings);
            if (start.error < best.error)
                best = start;
        }
    }
    return best;
}

void EncodeBlock(const std::uint8_t pixels[64], int mask, std::uint8_t block[8], const AlphaEncoderSettings& settings,
                 SimdLevel simd)
{
    const AlphaTexels texels = Gather(pixels, mask);
    const Candidate best = BestCandidate(texels, settings, simd);
    WriteBlock(texels, best.A0(), best.A1(), block);
}

void RefineBlock(const std::uint8_t pixels[64], int mask, std::uint8_t block[8], const AlphaEncoderSettings& settings,
                 SimdLevel simd)
{
    const int given = AlphaBlockError(pixels, mask, block);
    if (given == 0)
        return;
    const AlphaTexels texels = Gather(pixels, mask);
    const Candidate best = BestCandidate(texels, settings, simd);
    if (best.error < given)
        WriteBlock(texels, best.A0(), best.A1(), block);
}

}  // namespace
}  // namespace vtex::alpha

namespace vtex {

void EncodeAlphaBlock(const std::uint8_t pixels[64], int mask, std::uint8_t block[8], SimdLevel simd)
{
    alpha::EncodeBlock(pixels, mask, block, alpha::kDefaults, simd);
}

void RefineAlphaBlock(const std::uint8_t pixels[64], int mask, std::uint8_t block[8], SimdLevel simd)
{
    alpha::RefineBlock(pixels, mask, block, alpha::kDefaults, simd);
}

void EncodeAlphaBlock(const std::uint8_t pixels[64], int mask, std::uint8_t block[8],
                      const AlphaEncoderSettings& settings, SimdLevel simd)
{
    alpha::EncodeBlock(pixels, mask, block, settings, simd);
}

void RefineAlphaBlock(const std::uint8_t pixels[64], int mask, std::uint8_t block[8],
                      const AlphaEncoderSettings& settings, SimdLevel simd)
{
    alpha::RefineBlock(pixels, mask, block, settings, simd);
}

int AlphaBlockError(const std::uint8_t pixels[64], int mask, const std::uint8_t block[8])
{
    const std::uint64_t bits = vtf::AlphaIndexBits(block);
    const AlphaPalette palette = alpha::PaletteOf(block[0], block[1]);
    int total = 0;
    for (int i = 0; i < 16; ++i) {
        if (!((mask >> i) & 1))
            continue;
        const int d = int(pixels[i * 4 + 3]) - int(palette.value[(bits >> (3 * i)) & 7]);
        total += d * d;
    }
    return total;
}

int LeastAlphaBlockError(const std::uint8_t pixels[64], int mask, SimdLevel simd)
{
    const AlphaTexels texels = alpha::Gather(pixels, mask);
    const AlphaErrorKernel kernel = AlphaErrorKernelFor(simd);
    int least = INT_MAX;
    for (std::uint32_t a0 = 0; a0 < 256; ++a0) {
        AlphaPalette palettes[256];
        int errors[256];
        for (std::uint32_t a1 = 0; a1 < 256; ++a1)
            palettes[a1] = alpha::PaletteOf(a0, a1);
        kernel(texels, palettes, 256, errors);
        least = std::min(least, *std::min_element(errors, errors + 256));
    }
    return mask == 0 ? 0 : least;
}

}  // namespace vtex
