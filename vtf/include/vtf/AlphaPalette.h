#pragma once

// The palette of a DXT5 alpha block, which ATI1N and ATI2N use for each of
// their channels too: two endpoint bytes a0 and a1, then a 3-bit index for
// each of the 16 texels. With a0 > a1 the eight values are a0, a1 and six
// steps between them; otherwise a0, a1, four steps between them, 0 and 255.
// A value between the endpoints is a fraction rounded down.

#include <cstdint>

namespace vtf {

enum class AlphaSteps : std::uint32_t {
    Seven = 7,  // a0 > a1
    Five = 5,   // a0 <= a1, with 0 and 255 at indices 6 and 7
};

constexpr AlphaSteps AlphaStepsOf(std::uint32_t a0, std::uint32_t a1)
{
    return a0 > a1 ? AlphaSteps::Seven : AlphaSteps::Five;
}

// Five-step palettes end in two fixed values, 0 at index 6 and 255 at 7.
template <AlphaSteps mode>
constexpr bool IsFixedAlpha(std::uint32_t index)
{
    return mode == AlphaSteps::Five && index >= 6;
}

constexpr std::uint32_t FixedAlpha(std::uint32_t index)
{
    return index == 6 ? 0 : 255;
}

// Any other value is this sum divided by the steps, rounded down. Index 0 is
// a0, 1 is a1, and 2 on are the steps from a0 towards a1.
template <AlphaSteps mode>
constexpr std::uint32_t StepSum(std::uint32_t a0, std::uint32_t a1, std::uint32_t index)
{
    constexpr std::uint32_t steps = std::uint32_t(mode);
    const std::uint32_t towardsA1 = index == 0 ? 0 : index == 1 ? steps : index - 1;
    return (steps - towardsA1) * a0 + towardsA1 * a1;
}

// Value `index` (0 to 7) of a palette whose endpoints a0 and a1 make `mode`,
// as a decoder gives it. The divisor is a constant, for the decoders' speed.
template <AlphaSteps mode>
constexpr std::uint32_t AlphaPaletteValue(std::uint32_t a0, std::uint32_t a1, std::uint32_t index)
{
    return IsFixedAlpha<mode>(index) ? FixedAlpha(index) : StepSum<mode>(a0, a1, index) / std::uint32_t(mode);
}

constexpr std::uint32_t AlphaPaletteValue(std::uint32_t a0, std::uint32_t a1, std::uint32_t index)
{
    return AlphaStepsOf(a0, a1) == AlphaSteps::Seven ? AlphaPaletteValue<AlphaSteps::Seven>(a0, a1, index)
                                                     : AlphaPaletteValue<AlphaSteps::Five>(a0, a1, index);
}

// All eight values of the palette, by index, as a decoder gives them: the
// mode tested once, then each value with that mode's constant divisor. For
// the decoders (as 32-bit numbers) and the encoder (as bytes) alike.
template <class Value>
constexpr void AlphaPaletteValues(std::uint32_t a0, std::uint32_t a1, Value values[8])
{
    values[0] = Value(a0);
    values[1] = Value(a1);
    if (AlphaStepsOf(a0, a1) == AlphaSteps::Seven) {
        for (std::uint32_t i = 2; i < 8; ++i)
            values[i] = Value(AlphaPaletteValue<AlphaSteps::Seven>(a0, a1, i));
    } else {
        for (std::uint32_t i = 2; i < 8; ++i)
            values[i] = Value(AlphaPaletteValue<AlphaSteps::Five>(a0, a1, i));
    }
}

// The same value before rounding: sum / steps.
struct AlphaFraction {
    std::uint32_t sum, steps;
};

template <AlphaSteps mode>
constexpr AlphaFraction AlphaPaletteFraction(std::uint32_t a0, std::uint32_t a1, std::uint32_t index)
{
    if (IsFixedAlpha<mode>(index))
        return {FixedAlpha(index), 1};
    return {StepSum<mode>(a0, a1, index), std::uint32_t(mode)};
}

constexpr AlphaFraction AlphaPaletteFraction(std::uint32_t a0, std::uint32_t a1, std::uint32_t index)
{
    return AlphaStepsOf(a0, a1) == AlphaSteps::Seven ? AlphaPaletteFraction<AlphaSteps::Seven>(a0, a1, index)
                                                     : AlphaPaletteFraction<AlphaSteps::Five>(a0, a1, index);
}

// The block's 48 bits of indices, texel 0's in the lowest three.
constexpr std::uint64_t AlphaIndexBits(const std::uint8_t* block)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t(block[2 + i]) << (8 * i);
    return bits;
}

}  // namespace vtf
