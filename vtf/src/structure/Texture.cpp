/*
 * Answers questions about a texture that has already been read, from its header, resources and
 * layout, without touching the file. Image positions come from the layout's per-level tables, and
 * those calls throw for a refused texture or an index out of range. Values kept in resources come
 * back as optionals, empty where the resource is missing or stored in the other form.
 */
#include "vtf/VtfFile.h"

#include "structure/HeaderFields.h"
#include "structure/ResourceTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace vtf {

const char* Resource::Name() const
{
    const ResourceFacts* facts = FindResource(kind);
    return facts ? facts->name : "unknown";
}

std::string Resource::TagText() const
{
    // A tag with a byte that is no letter or digit is shown as three hex numbers, such as 0x01
    // 0x00 0x00.
    const bool letters = std::all_of(tag.begin(), tag.end(), [](std::uint8_t c) { return std::isalnum(c) != 0; });
    if (letters)
        return std::string(tag.begin(), tag.end());
    char text[24];
    std::snprintf(text, sizeof text, "0x%02X 0x%02X 0x%02X", tag[0], tag[1], tag[2]);
    return text;
}

std::uint32_t FaceCount(const Header& header)
{
    if (!(header.flags & flags::kEnvMap))
        return 1;
    const bool sphereMap =
        header.minorVersion >= kFirstSphereMapMinorVersion && header.minorVersion <= kLastSphereMapMinorVersion;
    // A seventh face counts only within the sphere map versions, and there only if firstFrame does
    // not carry the six-face mark.
    return sphereMap && header.firstFrame != kSixFaceMark ? 7 : 6;
}

std::string Texture::Version() const
{
    return VersionText(header);
}

std::uint32_t Texture::LevelWidth(std::uint32_t level) const
{
    // Shifting a 32-bit number by 32 or more is undefined, hence the cap at 31. A width of 16
    // gives 1 at level 4, and at level 5 the shift gives 0, which is raised to 1.
    return std::max(1u, std::uint32_t(header.width) >> std::min(level, 31u));
}

std::uint32_t Texture::LevelHeight(std::uint32_t level) const
{
    return std::max(1u, std::uint32_t(header.height) >> std::min(level, 31u));
}

std::uint32_t Texture::Slices(std::uint32_t level) const
{
    return std::max(1u, std::uint32_t(header.depth) >> std::min(level, 31u));
}

bool Texture::IsFloat() const
{
    return IsFloatFormat(header.format);
}

std::uint64_t Texture::ImageOffset(std::uint32_t level, std::uint32_t frame, std::uint32_t face,
                                   std::uint32_t slice) const
{
    // Ok comes first so that a refused texture's layout is never indexed.
    if (!Ok() || level >= MipCount() || frame >= Frames() || face >= Faces() || slice >= layout.slices[level])
        throw std::out_of_range("no such image in the texture");
    // Slices vary fastest, then faces, then frames. With 6 faces and 1 slice, frame 1 face 2 is
    // image (1 * 6 + 2) * 1 + 0 = 8 of its level.
    const std::uint64_t image = (std::uint64_t(frame) * Faces() + face) * layout.slices[level] + slice;
    return layout.levelOffsets[level] + image * layout.imageBytes[level];
}

std::uint64_t Texture::ImageBytes(std::uint32_t level) const
{
    if (!Ok() || level >= MipCount())
        throw std::out_of_range("no such level in the texture");
    return layout.imageBytes[level];
}

const Resource* Texture::FindResource(ResourceKind kind) const
{
    return FindEntry(resources, kind);
}

namespace {

std::optional<std::uint32_t> HeldValue(const Texture& texture, ResourceKind kind)
{
    const Resource* resource = texture.FindResource(kind);
    // An entry that holds an offset is treated as absent, since its number would be a file
    // position.
    if (!resource || !resource->HoldsValue())
        return std::nullopt;
    return resource->value;
}

}  // namespace

std::optional<std::uint32_t> Texture::Crc() const
{
    return HeldValue(*this, ResourceKind::Crc);
}

std::optional<LodClamp> Texture::Lod() const
{
    const auto value = HeldValue(*this, ResourceKind::LodClamp);
    if (!value)
        return std::nullopt;
    // The lowest byte comes first and the next one second: 0x0302 gives 2 and 3. The upper 16 bits
    // are dropped.
    return LodClamp{std::uint8_t(*value), std::uint8_t(*value >> 8)};
}

std::optional<std::uint32_t> Texture::ExtendedFlags() const
{
    return HeldValue(*this, ResourceKind::ExtendedFlags);
}

std::optional<std::string_view> Texture::KeyValues() const
{
    const Resource* resource = FindResource(ResourceKind::KeyValues);
    // Data behind a length starts at offset 4 or later, so 0 means none was read. Empty text is
    // still returned as a view, which points into this texture's resource and must not outlive it.
    if (!resource || resource->dataOffset == 0)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(resource->data.data()), resource->data.size());
}

}  // namespace vtf
