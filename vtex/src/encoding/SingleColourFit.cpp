#include "encoding/SingleColourFit.h"

#include <array>
#include <cstddef>

namespace vtex::colour {
namespace {

// The best single colour for an 8-bit value: the nearest expanded code
// (index 0), or the nearest line point of two codes (index 2 in either mode).
struct SingleColourTables {
    struct Entry {
        std::uint8_t a, b;
        std::uint16_t error;
    };
    // [channel bits: 0 for 5, 1 for 6][mode: 0 one code, 1 two-thirds, 2 half][value]
    Entry entries[2][3][256];

    // Every pair of codes once: the first pair that makes each reachable
    // value, then for each value the nearest reachable one.
    SingleColourTables()
    {
        for (int wide = 0; wide < 2; ++wide) {
            const int channel = wide ? 1 : 0;
            for (int mode = 0; mode < 3; ++mode) {
                std::array<int, 256> pairOf;
                pairOf.fill(-1);
                for (int a = 0; a <= kMax[channel]; ++a) {
                    for (int b = 0; b <= (mode == 0 ? 0 : kMax[channel]); ++b) {
                        const int ea = Expand(channel, a), eb = Expand(channel, mode == 0 ? a : b);
                        const int p = mode == 0 ? ea : mode == 1 ? (2 * ea + eb) / 3 : (ea + eb) / 2;
                        if (pairOf[std::size_t(p)] < 0)
                            pairOf[std::size_t(p)] = a * 64 + (mode == 0 ? a : b);
                    }
                }
                for (int value = 0; value < 256; ++value) {
                    for (int distance = 0;; ++distance) {
                        const int below = value - distance, above = value + distance;
                        const int p = below >= 0 && pairOf[std::size_t(below)] >= 0    ? below
                                      : above < 256 && pairOf[std::size_t(above)] >= 0 ? above
                                                                                       : -1;
                        if (p < 0)
                            continue;
                        const int pair = pairOf[std::size_t(p)];
                        entries[wide][mode][value] = {std::uint8_t(pair / 64), std::uint8_t(pair % 64),
                                                      std::uint16_t(distance * distance)};
                        break;
                    }
                }
            }
        }
    }
};

const SingleColourTables& SingleColours()
{
    static const SingleColourTables tables;
    return tables;
}

}  // namespace

Encoding SingleColour(int colour, bool fourColourOnly)
{
    const SingleColourTables& tables = SingleColours();
    const int value[3] = {colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff};
    Encoding best;
    best.error = -1;
    for (int mode = 0; mode < (fourColourOnly ? 2 : 3); ++mode) {
        int q[2][3], error = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const auto& entry = tables.entries[channel == 1][mode][value[channel]];
            q[0][channel] = entry.a;
            q[1][channel] = entry.b;
            error += entry.error;
        }
        if (best.error < 0 || error < best.error)
            best = {ColourOf(q[0]), ColourOf(q[1]), mode != 2, error};
    }
    return best;
}

}  // namespace vtex::colour
