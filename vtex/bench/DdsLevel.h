#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtex::bench {

// The largest level of a DXT1 or DXT5 .dds file.
struct DdsLevel {
    std::string error;
    std::uint32_t width = 0, height = 0, mipCount = 0;
    bool dxt5 = false;
    std::vector<std::uint8_t> blocks;
};

DdsLevel ReadDdsLargestLevel(const std::string& path);

}  // namespace vtex::bench
