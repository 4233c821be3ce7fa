#include "encoding/EndpointSearch.h"

#include "encoding/ColourEncoderSettings.h"

// A pattern search in the sense of direct search methods: no derivatives,
// only the error of neighbouring points on the lattice of codes, one
// coordinate at a time, a step taken whenever it lowers the error. Each
// measure rebuilds the palette exactly as a decoder does, so the search
// sees the rounding of the codes' expansion and of the thirds, which no
// fit in continuous colour space accounts for.

namespace vtex::colour {

// Tries the channel's endpoints at a and b in place, and puts the palette
// back unless they do better.
inline bool Search::TryChannel(int channel, int a, int b)
{
    SetPaletteChannel(current, channel, Expand(channel, a), Expand(channel, b), fourColour);
    const int trialError = kernels.error(*pixels, current);
    if (trialError >= error) {
        SetPaletteChannel(current, channel, Expand(channel, q[0][channel]), Expand(channel, q[1][channel]), fourColour);
        return false;
    }
    error = trialError;
    q[0][channel] = a;
    q[1][channel] = b;
    return true;
}

// The endpoint's channel one code down and one code up, measured
// together; the better of the two that beats the error is taken, the
// step down first (as two tries in turn would take it). Returns the step
// taken, 0 for none.
inline int Search::TryBothWays(int endpoint, int channel)
{
    const int a = q[0][channel], b = q[1][channel];
    Palette down = current, up = current;
    SetPaletteChannel(down, channel, Expand(channel, endpoint == 0 ? a - 1 : a),
                      Expand(channel, endpoint == 0 ? b : b - 1), fourColour);
    SetPaletteChannel(up, channel, Expand(channel, endpoint == 0 ? a + 1 : a),
                      Expand(channel, endpoint == 0 ? b : b + 1), fourColour);
    int errors[2];
    kernels.errorPair(*pixels, down, up, channel, errors);
    const int step = errors[0] < error ? -1 : errors[1] < error ? 1 : 0;
    if (step != 0) {
        current = step < 0 ? down : up;
        error = errors[step < 0 ? 0 : 1];
        q[endpoint][channel] += step;
    }
    return step;
}

template <class Tuning>
bool Search::Descend(const Tuning& tuning)
{
    constexpr int kMoves = 6;
    const int moves = tuning.settings.searchRounds * kMoves;
    bool gained = false;
    int sinceGain = -1;  // as if the start had just gained: all moves get a try
    for (int move = 0; move < moves && sinceGain < kMoves - 1 && error > 0; ++move) {
        const int endpoint = move % kMoves / 3, channel = move % 3;
        bool moved = false;
        int firstStep = -1;
        const int value = q[endpoint][channel];
        if (value > 0 && value < kMax[channel]) {
            // Both ways open: one call measures the first step of each,
            // and the tries go on only the way that gained, if any.
            const int step = TryBothWays(endpoint, channel);
            moved = step != 0;
            firstStep = moved ? step : 3;
        }
        for (int step = firstStep; step <= 1 && (!moved || step == firstStep); step += 2) {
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

template bool Search::Descend(const DefaultTuning&);
template bool Search::Descend(const GivenTuning&);

}  // namespace vtex::colour
