/*
 * Finds an image's dimensions from its header, asking the texture file probe, the PFM reader or
 * the image library in that order. Failures on the way, a CompileError from the texture probe
 * included, become an empty result.
 */
#include "input/ImageProbe.h"

#include "input/PfmDecoder.h"
#include "input/VtfSource.h"
#include "vtex/CompileError.h"

#include <stb/stb_image.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace vtex {

std::optional<ImageDimensions> ProbeImage(const std::filesystem::path& file)
{
    if (IsVtfFile(file)) {
        try {
            const VtfSourceShape shape = ProbeVtfSource(file);
            return ImageDimensions{shape.width, shape.height, shape.hdr, shape.Images()};
        } catch (const CompileError&) {
            return std::nullopt;
        }
    }
    // Every header the compiler reads (a PNG's first chunk included) fits well within this.
    constexpr std::size_t kHeaderBytes = 4096;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(kHeaderBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than the buffer ends the read early, and gcount tells how much arrived. The
    // zeros behind it are cut off so that they are not parsed as content.
    bytes.resize(std::size_t(in.gcount()));

    ImageDimensions dimensions;
    if (LooksLikePfm(bytes.data(), bytes.size())) {
        dimensions.hdr = true;
        // Also false for sides that are not powers of two within the limit, so such a PFM gives no
        // dimensions.
        if (!ReadPfmSize(bytes.data(), bytes.size(), dimensions.width, dimensions.height))
            return std::nullopt;
        return dimensions;
    }
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &dimensions.width, &dimensions.height, &channels))
        return std::nullopt;
    return dimensions;
}

}  // namespace vtex
