/*
 * Brightens or darkens a row's colour, then has it encoded to bytes.
 */
#include "preview/Exposure.h"

#include "vtex/ColorSpace.h"

#include <cmath>

void ExposeRow(float* rgba, std::size_t pixels, double stops, std::uint8_t* out)
{
    // 3 stops multiply by 8, -1 stop by 0.5.
    const float scale = float(std::exp2(stops));
    if (scale != 1.0f) {
        for (std::size_t i = 0; i < pixels * 4; i += 4) {
            rgba[i] *= scale;
            rgba[i + 1] *= scale;
            rgba[i + 2] *= scale;
        }
    }
    vtex::EncodeLinearRow(rgba, pixels, out);
}
