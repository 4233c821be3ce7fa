/*
 * Reads a whole .dds file into memory and copies out the blocks of its first level, reporting
 * failure through the error text instead of throwing.
 */
#include "DdsLevel.h"

#include "vtf/ByteOrder.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace vtex::bench {

DdsLevel ReadDdsLargestLevel(const std::string& path)
{
    DdsLevel level;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The length is tested first, since the fields below lie within these 128 bytes. A file that
    // cannot be opened reads as empty and ends here too.
    if (bytes.size() < 128 || std::memcmp(bytes.data(), "DDS ", 4) != 0) {
        level.error = "not a DDS file";
        return level;
    }
    level.height = vtf::le::ReadU32(&bytes[12]);
    level.width = vtf::le::ReadU32(&bytes[16]);
    level.mipCount = vtf::le::ReadU32(&bytes[28]);
    const char* fourCC = reinterpret_cast<const char*>(&bytes[84]);
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        level.dxt5 = false;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        level.dxt5 = true;
    } else {
        level.error = "neither DXT1 nor DXT5";
        return level;
    }
    // Sides round up to whole 4-pixel blocks: 5 x 4 in DXT1 takes 2 * 1 * 8 = 16 bytes.
    const std::size_t size = std::size_t((level.width + 3) / 4) * ((level.height + 3) / 4) * (level.dxt5 ? 16 : 8);
    if (bytes.size() < 128 + size) {
        level.error = "file ends inside the first level";
        return level;
    }
    level.blocks.assign(bytes.begin() + 128, bytes.begin() + 128 + std::ptrdiff_t(size));
    return level;
}

}  // namespace vtex::bench
