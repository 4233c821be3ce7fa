#pragma once

namespace vtex {

// The largest values the encoder's code is built for.
inline constexpr int kMaxFewColours = 3;   // the few-colour fit's tables
inline constexpr int kMaxRefitWindow = 1;  // the vector refit's unrolled window

// The colour block encoder's numbers, stage by stage (the stages as
// ColourBlockEncoder.cpp lists them). The defaults are the compiler's;
// vtex_encoder_bench varies them to measure what each stage is worth.
struct ColourEncoderSettings {
    // 1. Flat blocks take their endpoints from tables of the best codes for
    // each 8-bit value; false sends them through the stages below. (A block
    // that another encoder made keeps its flat endpoints either way.)
    bool flatBlockTables = true;

    // 2. Principal axis: power iteration steps from the widest channel's row
    // of the covariance (0 takes that row as the axis).
    int powerIterations = 4;

    // 3. Few-colour fit: blocks of at most this many distinct colours (0
    // switches the fit off; kMaxFewColours at most) ...
    int fewColours = kMaxFewColours;
    // ... that lie further apart than this in some channel. Closer ones are
    // left to the search: it reaches their best endpoints from the axis' own.
    int fewColoursSpan = 16;
    // The refit window (0 to kMaxRefitWindow) for each ordering of the
    // colours tried, and for the best ordering.
    int fewColoursTrialWindow = 0;
    int fewColoursFinalWindow = 1;

    // 4. Least-squares refit: rounds of refitting the endpoints to the
    // indices before the search, each kept only while it lowers the error
    // (0 switches the refit off) ...
    int refitRounds = 2;
    // ... and the window of codes either side of the least-squares endpoints
    // that each round measures exactly (0 to kMaxRefitWindow).
    int refitWindow = 1;

    // 5. Local search: rounds over the six endpoint channels (0 switches the
    // search off).
    int searchRounds = 8;
};

namespace colour {

// How the stages take the settings: as a template parameter, so that the
// compiler's own path reads every number as a constant that folds into its
// loops, and only the benchmark's reads them from memory.
struct DefaultTuning {
    static constexpr ColourEncoderSettings settings{};
};
struct GivenTuning {
    ColourEncoderSettings settings;
};

}  // namespace colour
}  // namespace vtex
