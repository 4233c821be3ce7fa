#pragma once

namespace vtex {

// The largest values the encoder's code is built for.
inline constexpr int kMaxAnchoredStarts = 8;  // the starts kept for the refit and the search
inline constexpr int kMaxFinalRadius = 3;     // the search's widest ring

// The alpha block encoder's numbers, stage by stage (the stages as
// AlphaBlockEncoder.cpp lists them). The defaults are the compiler's;
// vtex_encoder_bench varies them to measure what each stage is worth. The
// compiler runs both modes from the range's ends and one refit: the anchored
// starts and the local search win a few tenths of a dB more at about 60 % more
// time on a DXT5 texture's blocks.
struct AlphaEncoderSettings {
    // 2. Both modes are tried: the eight-value one alone when false.
    bool sixValueMode = true;
    // The pairs that put the ends of the range on two of the palette's places
    // are measured, and this many of the best go on to the stages below (0
    // to kMaxAnchoredStarts; 0 takes the range's ends alone). The least
    // error often lies there, with an endpoint well beyond the range.
    int anchoredStarts = 0;

    // 3. Least-squares refit: rounds of refitting the endpoints to the
    // indices, each kept only while it lowers the error (0 switches it off).
    int refitRounds = 1;

    // 4. Local search: rounds of moving to the best of the eight neighbours
    // of the endpoint pair (0 switches it off) ...
    int searchRounds = 0;
    // ... and, once no neighbour is better, the pairs up to this far in
    // either endpoint measured as well (1: none beyond the neighbours; at
    // most kMaxFinalRadius).
    int finalRadius = 2;
};

}  // namespace vtex
