// Fuzzes texture file reading: any bytes are parsed, and every image of a file
// that passes the checks is decoded, whole and in bands as the preview does,
// to bytes and to floats; its resources are read through their accessors.
#include "vtf/VtfDecode.h"
#include "vtf/VtfFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void DecodeBoth(std::int32_t format, std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> data)
{
    const std::vector<std::uint8_t> whole = vtf::DecodeRgba8(format, width, height, data);
    std::vector<std::uint8_t> banded(whole.size());
    const std::uint32_t band = vtf::RowsPerBlock(format) * 2;
    for (std::uint32_t y = 0; y < height; y += band) {
        const std::uint32_t end = std::min(height, y + band);
        const auto from = vtf::StoredRowOffset(format, width, y), to = vtf::StoredRowOffset(format, width, end);
        if (to > data.size())
            __builtin_trap();
        vtf::DecodeRows(format, width, height, data.subspan(from, to - from), y, end,
                        banded.data() + std::size_t(y) * width * 4, std::size_t(width) * 4);
    }
    if (banded != whole)
        __builtin_trap();
    if (vtf::DecodeRgbaFloat(format, width, height, data).size() != whole.size())
        __builtin_trap();
}

void ReadResources(const vtf::Texture& texture)
{
    for (const vtf::Resource& resource : texture.resources) {
        resource.Name();
        resource.TagText();
    }
    texture.Crc();
    texture.Lod();
    texture.ExtendedFlags();
    texture.KeyValues();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vtf::File file = vtf::Parse(std::vector<std::uint8_t>(data, data + size));
    vtf::DescribeFormat(file.header.format);
    vtf::DescribeFlags(file.header.flags);
    ReadResources(file);
    // Bytes in memory are read only where the checks found them.
    if (file.error == "the file cannot be read")
        __builtin_trap();
    if (!file.Ok())
        return 0;
    std::uint64_t stored = file.header.headerSize + file.Thumbnail().size();
    if (!file.Thumbnail().empty())
        DecodeBoth(file.header.thumbnailFormat, file.header.thumbnailWidth, file.header.thumbnailHeight,
                   file.Thumbnail());
    for (std::uint32_t level = 0; level < file.MipCount(); ++level) {
        for (std::uint32_t frame = 0; frame < file.Frames(); ++frame) {
            for (std::uint32_t face = 0; face < file.Faces(); ++face) {
                for (std::uint32_t slice = 0; slice < file.Slices(level); ++slice) {
                    const auto image = file.Image(level, frame, face, slice);
                    stored += image.size();
                    DecodeBoth(file.header.format, file.LevelWidth(level), file.LevelHeight(level), image);
                }
            }
        }
    }
    // Up to 7.2 every byte of a sound file belongs to exactly one part; from
    // 7.3 on the parts lie inside the file without overlapping.
    if (file.header.HasResources() ? stored > file.bytes.size() : stored != file.bytes.size())
        __builtin_trap();
    return 0;
}
