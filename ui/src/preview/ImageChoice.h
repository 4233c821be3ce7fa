#pragma once

#include <cstdint>

// One image of a texture file: its mip level (0 the largest), frame, face and
// depth slice, each counted from 0.
struct ImageChoice {
    std::uint32_t level = 0, frame = 0, face = 0, slice = 0;

    bool operator==(const ImageChoice&) const = default;
};
