#include "ColorSpace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vtex {
namespace {

double DecodeSrgb(double s)
{
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

struct Tables {
    std::array<float, 256> toLinear{};
    // The code at the lower end of each linear step of 1/65535. A step is far
    // narrower than any code, so at most one code boundary falls inside it and
    // one comparison with that boundary makes the result exact.
    std::array<std::uint8_t, 65536> toSrgb{};
    std::array<float, 256> upperBound{};  // smallest linear value of the next code

    Tables()
    {
        for (int i = 0; i < 256; ++i)
            toLinear[i] = float(DecodeSrgb(i / 255.0));
        // Code k covers the linear values between the decoded midpoints
        // (k - 0.5) / 255 and (k + 0.5) / 255, which is rounding in sRGB space.
        for (int k = 0; k < 256; ++k)
            upperBound[k] = k < 255 ? float(DecodeSrgb((k + 0.5) / 255.0)) : 2.0f;
        int code = 0;
        for (int i = 0; i < 65536; ++i) {
            const float linear = float(i / 65535.0);
            while (linear >= upperBound[code])
                ++code;
            toSrgb[i] = std::uint8_t(code);
        }
    }
};

const Tables& GetTables()
{
    static const Tables tables;
    return tables;
}

}  // namespace

float SrgbToLinear(std::uint8_t value)
{
    return GetTables().toLinear[value];
}

const float* SrgbToLinearTable()
{
    return GetTables().toLinear.data();
}

namespace {

std::uint8_t Encode(const Tables& tables, float linear)
{
    if (!(linear > 0.0f))  // also catches NaN
        return 0;
    if (linear >= 1.0f)
        return 255;
    int code = tables.toSrgb[unsigned(linear * 65535.0f)];
    if (linear >= tables.upperBound[code])
        ++code;
    else if (code > 0 && linear < tables.upperBound[code - 1])  // float rounding of the index
        --code;
    return std::uint8_t(code);
}

}  // namespace

std::uint8_t LinearToSrgb(float linear)
{
    return Encode(GetTables(), linear);
}

void EncodeLinearRow(const float* rgba, std::size_t pixels, std::uint8_t* out)
{
    const Tables& tables = GetTables();
    for (std::size_t i = 0; i < pixels; ++i, rgba += 4, out += 4) {
        out[0] = Encode(tables, rgba[0]);
        out[1] = Encode(tables, rgba[1]);
        out[2] = Encode(tables, rgba[2]);
        out[3] = std::uint8_t(std::clamp(rgba[3], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
}

}  // namespace vtex
