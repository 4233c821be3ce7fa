#include "ColourBlockRefiner.h"

#include <cstring>
#include <utility>

namespace vtex {
namespace {

constexpr int kMaxPasses = 8;

// The block's pixels as floats, channel by channel, with a weight of 0 for
// the pixels that lie outside the image. Fixed-size loops over all 16 let the
// compiler keep four pixels to a vector; every sum stays an exact integer.
struct Pixels {
    alignas(16) float r[16], g[16], b[16], weight[16];
};

void Expand565(int colour, float out[3])
{
    const int r = (colour >> 11) & 31, g = (colour >> 5) & 63, b = colour & 31;
    out[0] = float((r << 3) | (r >> 2));
    out[1] = float((g << 2) | (g >> 4));
    out[2] = float((b << 3) | (b >> 2));
}

// The decoder's palette: two endpoints and their thirds in four-colour mode;
// the endpoints and their half in three-colour mode, whose fourth entry
// (transparent black) an opaque block never uses. Integer arithmetic, as the
// decoder's.
int MakePalette(int c0, int c1, bool fourColour, float palette[4][3])
{
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    for (int c = 0; c < 3; ++c) {
        const int a = int(palette[0][c]), b = int(palette[1][c]);
        if (fourColour) {
            palette[2][c] = float((2 * a + b) / 3);
            palette[3][c] = float((a + 2 * b) / 3);
        } else {
            palette[2][c] = float((a + b) / 2);
        }
    }
    return fourColour ? 4 : 3;
}

// Total squared error with each pixel on its nearest entry; fills the
// indices. Stops early, returning a value of at least `limit`, once the error
// of the pixels seen so far reaches it.
int Evaluate(const Pixels& pixels, const float palette[4][3], int entries, std::uint32_t& indices,
             int limit = 1 << 30)
{
    float total = 0;
    indices = 0;
    for (int group = 0; group < 16; group += 4) {
        float best[4] = {1e30f, 1e30f, 1e30f, 1e30f};
        int bestEntry[4] = {0, 0, 0, 0};
        for (int k = 0; k < entries; ++k) {
            const float pr = palette[k][0], pg = palette[k][1], pb = palette[k][2];
            for (int j = 0; j < 4; ++j) {
                const int i = group + j;
                const float dr = pr - pixels.r[i], dg = pg - pixels.g[i], db = pb - pixels.b[i];
                const float e = dr * dr + dg * dg + db * db;
                const bool closer = e < best[j];
                best[j] = closer ? e : best[j];
                bestEntry[j] = closer ? k : bestEntry[j];
            }
        }
        for (int j = 0; j < 4; ++j) {
            total += best[j] * pixels.weight[group + j];
            indices |= std::uint32_t(bestEntry[j]) << (2 * (group + j));
        }
        if (total >= float(limit))
            return limit;
    }
    return int(total);
}

struct Candidate {
    int c0 = 0, c1 = 0;
    std::uint32_t indices = 0;
    int error = 1 << 30;
};

// Evaluates endpoints in four-colour mode, ordered as the block needs them.
Candidate TryEndpoints(const Pixels& pixels, int c0, int c1, bool fourColourOnly, int limit)
{
    Candidate candidate;
    if (!fourColourOnly) {
        if (c0 == c1)
            return candidate;  // would switch the block to three-colour mode
        if (c0 < c1)
            std::swap(c0, c1);
    }
    float palette[4][3];
    MakePalette(c0, c1, true, palette);
    candidate.c0 = c0;
    candidate.c1 = c1;
    candidate.error = Evaluate(pixels, palette, 4, candidate.indices, limit);
    return candidate;
}

}  // namespace

void RefineColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8])
{
    Pixels valid;
    for (int i = 0; i < 16; ++i) {
        valid.r[i] = pixels[i * 4 + 0];
        valid.g[i] = pixels[i * 4 + 1];
        valid.b[i] = pixels[i * 4 + 2];
        valid.weight[i] = (mask & (1 << i)) ? 1.0f : 0.0f;
    }
    if (mask == 0)
        return;

    // The block as given, measured in the mode it is in.
    Candidate best;
    best.c0 = block[0] | (block[1] << 8);
    best.c1 = block[2] | (block[3] << 8);
    {
        float palette[4][3];
        const bool fourColour = fourColourOnly || best.c0 > best.c1;
        const int entries = MakePalette(best.c0, best.c1, fourColour, palette);
        best.error = Evaluate(valid, palette, entries, best.indices);
    }
    static const int kShift[3] = {11, 5, 0};
    static const int kMask[3] = {31, 63, 31};
    int c[2] = {best.c0, best.c1};
    for (int pass = 0; pass < kMaxPasses && best.error > 0; ++pass) {
        bool improved = false;
        for (int endpoint = 0; endpoint < 2; ++endpoint) {
            for (int channel = 0; channel < 3; ++channel) {
                // Step one way as long as it helps; only if the first step
                // fails, try the other way.
                for (int step = -1; step <= 1; step += 2) {
                    bool moved = false;
                    for (;;) {
                        int trial[2] = {c[0], c[1]};
                        const int value = ((trial[endpoint] >> kShift[channel]) & kMask[channel]) + step;
                        if (value < 0 || value > kMask[channel])
                            break;
                        trial[endpoint] = (trial[endpoint] & ~(kMask[channel] << kShift[channel])) |
                                          (value << kShift[channel]);
                        const Candidate candidate =
                            TryEndpoints(valid, trial[0], trial[1], fourColourOnly, best.error);
                        if (candidate.error >= best.error)
                            break;
                        best = candidate;
                        c[0] = trial[0];
                        c[1] = trial[1];
                        moved = improved = true;
                    }
                    if (moved)
                        break;
                }
            }
        }
        if (!improved || best.error == 0)
            break;
    }
    // Written even when the endpoints stay: the nearest entries are never
    // worse than the indices the block came with.
    block[0] = std::uint8_t(best.c0 & 0xff);
    block[1] = std::uint8_t(best.c0 >> 8);
    block[2] = std::uint8_t(best.c1 & 0xff);
    block[3] = std::uint8_t(best.c1 >> 8);
    for (int i = 0; i < 4; ++i)
        block[4 + i] = std::uint8_t(best.indices >> (8 * i));
}

}  // namespace vtex
