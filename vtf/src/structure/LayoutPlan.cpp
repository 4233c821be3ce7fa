#include "structure/LayoutPlan.h"

#include "structure/ByteSpan.h"
#include "structure/ResourceTable.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace vtf {
namespace {

std::string SizeText(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string BytesText(std::uint64_t bytes)
{
    return bytes == kBeyondAnyFile ? std::string("more bytes than any file holds") : std::to_string(bytes) + " bytes";
}

std::uint32_t Side(std::uint32_t side, std::uint32_t level)
{
    return std::max(1u, side >> level);
}

std::string FormatProblem(const char* what, std::int32_t format)
{
    if (const char* why = WhyNotDecodable(format))
        return std::string(what) + " " + DescribeFormat(format) + " is not supported: " + why;
    return std::string(what) + " " + std::to_string(format) + " is unknown";
}

std::string CheckFields(const Header& header)
{
    if (header.width == 0 || header.height == 0)
        return "the image size is " + SizeText(header.width, header.height);
    if (header.depth == 0)
        return "the depth is 0";
    if (header.frames == 0)
        return "the frame count is 0";
    const std::uint32_t largest =
        std::max({std::uint32_t(header.width), std::uint32_t(header.height), std::uint32_t(header.depth)});
    const std::uint32_t fullChain = std::uint32_t(std::bit_width(largest));
    if (header.mipCount == 0)
        return "the mip count is 0";
    if (header.mipCount > fullChain)
        return "the mip count is " + std::to_string(header.mipCount) + ", but an image of " +
               SizeText(header.width, header.height) +
               (header.depth > 1 ? " x " + std::to_string(header.depth) : std::string()) + " has at most " +
               std::to_string(fullChain) + " levels";
    const bool sixFaces = (header.flags & flags::kEnvMap) && header.firstFrame == kSixFaceMark;
    if (!sixFaces && header.firstFrame >= header.frames)
        return "the first frame is " + std::to_string(header.firstFrame) + ", not below the frame count " +
               std::to_string(header.frames);
    if (!IsDecodable(header.format))
        return FormatProblem("image format", header.format);
    return {};
}

// The bytes of a thumbnail that the file stores, as the header describes it.
std::string ThumbnailBytes(const Header& header, std::uint64_t& bytes)
{
    if (header.thumbnailFormat == kNoThumbnail)
        return "the file has a low-resolution image resource, but the header gives no thumbnail format";
    if (!IsDecodable(header.thumbnailFormat))
        return FormatProblem("thumbnail format", header.thumbnailFormat);
    if (header.thumbnailWidth == 0 || header.thumbnailHeight == 0)
        return "the thumbnail size is " + SizeText(header.thumbnailWidth, header.thumbnailHeight);
    bytes = *ImageBytes(header.thumbnailFormat, header.thumbnailWidth, header.thumbnailHeight);
    return {};
}

// Places the levels from `offset` on, smallest first; returns where they end.
std::uint64_t PlaceLevels(const Header& header, std::uint32_t faces, std::uint64_t offset, Layout& layout)
{
    for (std::uint32_t level = header.mipCount; level-- > 0;) {
        layout.imageBytes[level] = *ImageBytes(header.format, Side(header.width, level), Side(header.height, level));
        layout.slices[level] = Side(header.depth, level);
        layout.levelOffsets[level] = offset;
        const std::uint64_t images = std::uint64_t(header.frames) * faces * layout.slices[level];
        offset = SaturatingAdd(offset, SaturatingMultiply(layout.imageBytes[level], images));
    }
    return offset;
}

// Bytes of every level with the given number of faces.
std::uint64_t BodyBytes(const Header& header, std::uint32_t faces)
{
    Layout scratch;
    return PlaceLevels(header, faces, 0, scratch);
}

// A cube map written for later versions holds six faces without the mark.
std::string SixFaceHint(const Header& header, std::uint32_t faces, std::uint64_t available)
{
    if (faces == 7 && BodyBytes(header, 6) == available)
        return " (it would fit six cube faces, which needs the first frame 0xFFFF)";
    return {};
}

// Up to 7.2: header, thumbnail and levels one after the other, filling the file.
std::string PlanInOrder(const Header& header, std::uint64_t fileSize, Layout& layout)
{
    std::uint64_t thumbnail = 0;
    if (header.thumbnailFormat == kNoThumbnail) {
        if (header.thumbnailWidth != 0 || header.thumbnailHeight != 0)
            return "the header gives no thumbnail format but a thumbnail size of " +
                   SizeText(header.thumbnailWidth, header.thumbnailHeight);
    } else if (std::string why = ThumbnailBytes(header, thumbnail); !why.empty()) {
        return why;
    }
    layout.thumbnailOffset = header.headerSize;
    layout.thumbnailBytes = thumbnail;
    const std::uint32_t faces = FaceCount(header);
    const std::uint64_t body = header.headerSize + thumbnail;
    const std::uint64_t end = PlaceLevels(header, faces, body, layout);
    if (fileSize == end)
        return {};
    std::string why = fileSize < end
                          ? "the file is cut short: its header describes " + BytesText(end) + ", the file has " +
                                std::to_string(fileSize)
                          : "the file has " + std::to_string(fileSize - end) + " bytes more than its header describes";
    if (fileSize > body)
        why += SixFaceHint(header, faces, fileSize - body);
    return why;
}

struct Part {
    std::string name;
    ByteSpan bytes;
};

std::string SpanText(const ByteSpan& span)
{
    return "bytes " + std::to_string(span.begin) + " to " + std::to_string(span.end);
}

// From 7.3 on: the resources place the thumbnail and the levels.
std::string PlanByResources(const Header& header, std::span<const Resource> resources, std::uint64_t fileSize,
                            Layout& layout)
{
    if (FindEntry(resources, ResourceKind::AuxCompression))
        return "the levels are compressed (AXC resource), which this reader does not decode";
    const Resource* images = FindEntry(resources, ResourceKind::Images);
    if (!images)
        return "the resource table has no high-resolution image";
    const Resource* thumbnailEntry = FindEntry(resources, ResourceKind::Thumbnail);
    // Without its resource the header's thumbnail fields describe nothing stored.
    std::uint64_t thumbnail = 0;
    if (thumbnailEntry) {
        if (std::string why = ThumbnailBytes(header, thumbnail); !why.empty())
            return why;
    }
    const std::uint32_t faces = FaceCount(header);
    const std::uint64_t end = PlaceLevels(header, faces, images->value, layout);
    if (end > fileSize) {
        std::string why =
            "the file is cut short: its high-resolution image ends " +
            (end == kBeyondAnyFile ? std::string("past any file's end") : "at byte " + std::to_string(end)) +
            ", the file has " + std::to_string(fileSize) + " bytes";
        if (fileSize > images->value)
            why += SixFaceHint(header, faces, fileSize - images->value);
        return why;
    }
    std::vector<Part> parts;
    parts.push_back({"the header", {0, header.headerSize}});
    parts.push_back({"the high-resolution image", {images->value, end}});
    if (thumbnailEntry) {
        layout.thumbnailOffset = thumbnailEntry->value;
        layout.thumbnailBytes = thumbnail;
        const ByteSpan span{layout.thumbnailOffset, layout.thumbnailOffset + thumbnail};
        if (span.end > fileSize)
            return "the low-resolution image (" + SpanText(span) + ") runs past the end of the file (" +
                   std::to_string(fileSize) + " bytes)";
        parts.push_back({"the low-resolution image", span});
    }
    for (const Resource& resource : resources) {
        if (resource.dataOffset > 0)  // read behind its length
            parts.push_back({std::string("the ") + resource.Name() + " resource",
                             {resource.dataOffset - 4, resource.dataOffset + resource.dataSize}});
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            if (parts[i].bytes.Overlaps(parts[j].bytes))
                return parts[j].name + " (" + SpanText(parts[j].bytes) + ") lies over " + parts[i].name + " (" +
                       SpanText(parts[i].bytes) + ")";
        }
    }
    return {};
}

}  // namespace

std::string PlanLayout(const Header& header, std::span<const Resource> resources, std::uint64_t fileSize,
                       Layout& layout)
{
    layout = Layout{};
    layout.fileSize = fileSize;
    if (std::string why = CheckFields(header); !why.empty())
        return why;
    return header.HasResources() ? PlanByResources(header, resources, fileSize, layout)
                                 : PlanInOrder(header, fileSize, layout);
}

}  // namespace vtf
