#pragma once

// RGB565 endpoint codes and the palette a decoder builds from them: what
// every stage of the colour block encoder measures its candidates with.

#include "encoding/PaletteError.h"

#include <algorithm>
#include <cstdint>

namespace vtex::colour {

// The three channels of an RGB565 colour: 5, 6 and 5 bits.
inline constexpr int kShift[3] = {11, 5, 0};
inline constexpr int kMax[3] = {31, 63, 31};

// A code's 8-bit value, as the decoder widens it: the top bits repeated below.
struct ExpandTables {
    std::uint8_t five[32], six[64];
    constexpr ExpandTables() : five(), six()
    {
        for (int v = 0; v < 32; ++v)
            five[v] = std::uint8_t((v << 3) | (v >> 2));
        for (int v = 0; v < 64; ++v)
            six[v] = std::uint8_t((v << 2) | (v >> 4));
    }
};
inline constexpr ExpandTables kExpand;

inline int Expand(int channel, int value)
{
    return channel == 1 ? kExpand.six[value] : kExpand.five[value];
}

inline int ChannelOf(int colour, int channel)
{
    return (colour >> kShift[channel]) & kMax[channel];
}

inline int ColourOf(const int q[3])
{
    return (q[0] << kShift[0]) | (q[1] << kShift[1]) | q[2];
}

// A channel value from 0 to 255 as the nearest code of the channel.
inline int Quantise(int channel, float value)
{
    const int code = int(std::clamp(value, 0.0f, 255.0f) * float(kMax[channel]) / 255.0f + 0.5f);
    return std::clamp(code, 0, kMax[channel]);
}

// A channel's four entries in their packed fields.
template <int channel>
void SetChannelEntries(Palette& palette, const int value[4])
{
    for (int k = 0; k < 4; ++k) {
        if constexpr (channel == 0)
            palette.redGreen[k] = (palette.redGreen[k] & ~0xffff) | value[k];
        else if constexpr (channel == 1)
            palette.redGreen[k] = (palette.redGreen[k] & 0xffff) | (value[k] << 16);
        else
            palette.blue[k] = value[k];
    }
}

// One channel of the decoder's palette from two expanded endpoint values:
// the endpoints and their thirds in four-colour mode; the endpoints and their
// half in three-colour mode, whose fourth entry (transparent black) an
// opaque block never uses and which repeats the half here, so that the
// nearest entry is never the fourth. Integer arithmetic, as the decoder's.
// (One branch on the channel, then plain stores: a loop that picks the
// field per entry was built through memory and stalled the search.)
inline void SetPaletteChannel(Palette& palette, int channel, int a, int b, bool fourColour)
{
    const int third = fourColour ? (2 * a + b) / 3 : (a + b) / 2;
    const int value[4] = {a, b, third, fourColour ? (a + 2 * b) / 3 : third};
    switch (channel) {
    case 0: SetChannelEntries<0>(palette, value); break;
    case 1: SetChannelEntries<1>(palette, value); break;
    default: SetChannelEntries<2>(palette, value); break;
    }
}

inline Palette MakePalette(int c0, int c1, bool fourColour)
{
    Palette palette{};
    for (int channel = 0; channel < 3; ++channel)
        SetPaletteChannel(palette, channel, Expand(channel, ChannelOf(c0, channel)),
                          Expand(channel, ChannelOf(c1, channel)), fourColour);
    return palette;
}

// A candidate block: its endpoints, its mode and its error.
struct Encoding {
    int c0 = 0, c1 = 0;
    bool fourColour = true;
    int error = 0;
};

}  // namespace vtex::colour
