#include "ColourBlockRefiner.h"

#include <utility>

namespace vtex {
namespace {

constexpr int kMaxRounds = 8;

// The three channels of an RGB565 colour: 5, 6 and 5 bits.
constexpr int kShift[3] = {11, 5, 0};
constexpr int kMax[3] = {31, 63, 31};

int Expand(int channel, int value)
{
    return channel == 1 ? (value << 2) | (value >> 4) : (value << 3) | (value >> 2);
}

int ChannelOf(int colour, int channel)
{
    return (colour >> kShift[channel]) & kMax[channel];
}

// One channel of the decoder's palette: two endpoints and their thirds in
// four-colour mode; the endpoints and their half in three-colour mode, whose
// fourth entry (transparent black) an opaque block never uses and which
// repeats the half here. Integer arithmetic, as the decoder's.
void SetPaletteChannel(Palette& palette, int channel, int a, int b, bool fourColour)
{
    float* entry = channel == 0 ? palette.r : channel == 1 ? palette.g : palette.b;
    entry[0] = float(a);
    entry[1] = float(b);
    entry[2] = float(fourColour ? (2 * a + b) / 3 : (a + b) / 2);
    entry[3] = fourColour ? float((a + 2 * b) / 3) : entry[2];
}

Palette MakePalette(int c0, int c1, bool fourColour)
{
    Palette palette;
    for (int channel = 0; channel < 3; ++channel)
        SetPaletteChannel(palette, channel, Expand(channel, ChannelOf(c0, channel)),
                          Expand(channel, ChannelOf(c1, channel)), fourColour);
    return palette;
}

bool IsFlat(const std::uint8_t pixels[64], int mask)
{
    int first = -1;
    for (int i = 0; i < 16; ++i) {
        if (!(mask & (1 << i)))
            continue;
        const std::uint8_t* p = pixels + i * 4;
        const int colour = p[0] | (p[1] << 8) | (p[2] << 16);
        if (first < 0)
            first = colour;
        else if (colour != first)
            return false;
    }
    return true;
}

// The endpoints searched, as channel values, their four-colour palette, and
// the error to beat.
struct Search {
    PaletteKernels kernels;
    const BlockPixels* pixels = nullptr;
    int q[2][3];
    Palette current;
    int error = 0;

    Search(const PaletteKernels& kernels, const BlockPixels& pixels, int c0, int c1, int error)
        : kernels(kernels), pixels(&pixels), current(MakePalette(c0, c1, true)), error(error)
    {
        for (int channel = 0; channel < 3; ++channel) {
            q[0][channel] = ChannelOf(c0, channel);
            q[1][channel] = ChannelOf(c1, channel);
        }
    }

    int Colour(int endpoint) const
    {
        return (q[endpoint][0] << kShift[0]) | (q[endpoint][1] << kShift[1]) | q[endpoint][2];
    }

    bool TryChannel(int channel, int a, int b)
    {
        Palette trial = current;
        SetPaletteChannel(trial, channel, Expand(channel, a), Expand(channel, b), true);
        const int trialError = kernels.error(*pixels, trial);
        if (trialError >= error)
            return false;
        error = trialError;
        current = trial;
        q[0][channel] = a;
        q[1][channel] = b;
        return true;
    }

    // Coordinate descent over the six channels of the two endpoints, in
    // turn: each steps one way as long as that helps, and only if its first
    // step fails, the other way. It ends once the other five have failed
    // since the last gain (they would fail again), or after kMaxRounds
    // rounds. Candidates are measured as four-colour blocks whatever the
    // order of their endpoints: the order is set at the end.
    bool Descend()
    {
        constexpr int kMoves = 6;
        bool gained = false;
        int sinceGain = -1;  // as if the start had just gained: all moves get a try
        for (int move = 0; move < kMaxRounds * kMoves && sinceGain < kMoves - 1 && error > 0; ++move) {
            const int endpoint = move % kMoves / 3, channel = move % 3;
            bool moved = false;
            for (int step = -1; step <= 1 && !moved; step += 2) {
                for (;;) {
                    int a = q[0][channel], b = q[1][channel];
                    (endpoint == 0 ? a : b) += step;
                    if (a < 0 || a > kMax[channel] || b < 0 || b > kMax[channel])
                        break;
                    if (!TryChannel(channel, a, b))
                        break;
                    moved = true;
                }
            }
            gained = gained || moved;
            sinceGain = moved ? 0 : sinceGain + 1;
        }
        return gained;
    }
};

}  // namespace

void RefineColourBlock(const std::uint8_t pixels[64], int mask, bool fourColourOnly, std::uint8_t block[8],
                       SimdLevel simd)
{
    if (mask == 0)
        return;
    BlockPixels valid;
    for (int i = 0; i < 16; ++i) {
        valid.r[i] = pixels[i * 4 + 0];
        valid.g[i] = pixels[i * 4 + 1];
        valid.b[i] = pixels[i * 4 + 2];
        valid.weight[i] = (mask & (1 << i)) ? 1.0f : 0.0f;
    }
    const PaletteKernels kernels = PaletteKernelsFor(simd);

    // The block as given, measured in the mode it is in.
    int c[2] = {block[0] | (block[1] << 8), block[2] | (block[3] << 8)};
    bool fourColour = fourColourOnly || c[0] > c[1];
    int bestError = kernels.error(valid, MakePalette(c[0], c[1], fourColour));

    // A flat block already has the best endpoints the image library's tables
    // know. (Skipping blocks that merely start close costs more in PSNR, on
    // smooth gradients most, than it saves in time.)
    if (bestError > 0 && !IsFlat(pixels, mask)) {
        Search search(kernels, valid, c[0], c[1], bestError);
        if (search.Descend()) {
            fourColour = true;
            bestError = search.error;
            c[0] = search.Colour(0);
            c[1] = search.Colour(1);
        }
    }

    // A four-colour block's palette is the same with its endpoints swapped,
    // bar the order of the two thirds. Equal endpoints make a one-colour
    // palette, on which every pixel takes index 0.
    if (fourColour && c[0] < c[1])
        std::swap(c[0], c[1]);
    const std::uint32_t indices = kernels.nearest(valid, MakePalette(c[0], c[1], fourColour));
    // Written even when the endpoints stay: the nearest entries are never
    // worse than the indices the block came with.
    block[0] = std::uint8_t(c[0] & 0xff);
    block[1] = std::uint8_t(c[0] >> 8);
    block[2] = std::uint8_t(c[1] & 0xff);
    block[3] = std::uint8_t(c[1] >> 8);
    for (int i = 0; i < 4; ++i)
        block[4 + i] = std::uint8_t(indices >> (8 * i));
}

}  // namespace vtex
