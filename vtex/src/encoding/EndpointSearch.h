#pragma once

// Stage 5 of the colour block encoder: a local search over the quantised
// endpoints, for the palette of least error that single code steps reach.

#include "encoding/Rgb565Palette.h"

#include <algorithm>

namespace vtex::colour {

// The endpoints searched, as channel values, their palette, and the error to beat.
struct Search {
    PaletteKernels kernels;
    const BlockPixels* pixels = nullptr;
    bool fourColour = true;
    int q[2][3];
    Palette current;
    int error = 0;

    Search(const PaletteKernels& kernels, const BlockPixels& pixels, int c0, int c1, bool fourColour, int error)
        : kernels(kernels), pixels(&pixels), fourColour(fourColour), current(MakePalette(c0, c1, fourColour)),
          error(error)
    {
        for (int channel = 0; channel < 3; ++channel) {
            q[0][channel] = ChannelOf(c0, channel);
            q[1][channel] = ChannelOf(c1, channel);
        }
    }

    // From channel codes whose palette the caller has already made.
    Search(const PaletteKernels& kernels, const BlockPixels& pixels, const int codes[2][3], const Palette& palette,
           bool fourColour, int error)
        : kernels(kernels), pixels(&pixels), fourColour(fourColour), current(palette), error(error)
    {
        std::copy(&codes[0][0], &codes[0][0] + 6, &q[0][0]);
    }

    int Colour(int endpoint) const { return ColourOf(q[endpoint]); }

    // Coordinate descent over the six channels of the two endpoints, in
    // turn: each steps one way as long as that helps, and only if its first
    // step fails, the other way. It ends once the other five have failed
    // since the last gain (they would fail again), or after
    // tuning.settings.searchRounds rounds. Candidates are measured in the
    // search's mode whatever the order of their endpoints: the order is set
    // at the end. Returns whether any step gained.
    template <class Tuning>
    bool Descend(const Tuning& tuning);

private:
    bool TryChannel(int channel, int a, int b);
    int TryBothWays(int endpoint, int channel);
};

}  // namespace vtex::colour
