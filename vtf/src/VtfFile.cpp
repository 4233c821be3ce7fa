/*
 * Checks a texture's header, works out where each image lies and accepts the file only when its
 * length matches that plan to the byte. Parse does this for bytes in memory; ReadStructure and
 * ReadFile go through OpenAndCheck, which reads just the header, and ReadFile then loads the whole
 * file. Each step reports through a string that is empty on success, and the layout is planned
 * only after the header has passed. The image accessors rest on that plan, so they throw, or
 * return an empty span for the thumbnail, while an error is set.
 */
#include "vtf/VtfFile.h"

#include "vtf/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>

namespace vtf {
namespace {

bool AllZero(const std::uint8_t* p, std::size_t size)
{
    return std::all_of(p, p + size, [](std::uint8_t b) { return b == 0; });
}

std::string SizeText(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Levels of a full chain down to 1 x 1.
std::uint32_t FullChainLevels(std::uint32_t width, std::uint32_t height)
{
    // The bit width of the longer side is the number of halvings down to 1, plus one: 256 x 64
    // gives 9 levels, and so does 300 x 64.
    return std::uint32_t(std::bit_width(std::max(width, height)));
}

// For an environment map the first frame does double duty: the mark means six faces, and any other
// value is an ordinary frame number and means seven. Without the flag the first frame has no say.
std::uint32_t FacesOf(const Header& header)
{
    if (!(header.flags & flags::kEnvMap))
        return 1;
    return header.firstFrame == kSixFaceMark ? 6 : 7;
}

// Bytes of all levels with the given number of faces. The fields are at most
// 16 bits wide, so nothing here comes near 64 bits.
std::uint64_t BodyBytes(const Header& header, std::uint32_t faces)
{
    std::uint64_t total = 0;
    for (std::uint32_t level = 0; level < header.mipCount; ++level) {
        // The dereference needs a decodable format, which PlanLayout has checked before it calls
        // this.
        total += *ImageBytes(header.format, std::max(1u, std::uint32_t(header.width) >> level),
                             std::max(1u, std::uint32_t(header.height) >> level)) *
                 header.frames * faces;
    }
    return total;
}

// Tells a format that has a name but is not decoded ("is not supported") from a number that no
// format has ("image format 99 is unknown").
std::string FormatProblem(const char* what, std::int32_t format)
{
    if (FormatName(format))
        return std::string(what) + " " + DescribeFormat(format) + " is not supported";
    return std::string(what) + " " + std::to_string(format) + " is unknown";
}

}  // namespace

// Returns the reason for refusing the header, or an empty string. The fields are filled in before
// the version is checked, so a refusal for version or header size still leaves them in `header`,
// while the callers leave headerRead false.
std::string ReadHeader(std::span<const std::uint8_t> bytes, Header& header)
{
    const std::uint8_t* p = bytes.data();
    // Tested before the comparison because an empty span may have a null pointer, which memcmp
    // must not be given.
    if (bytes.empty())
        return "the file is empty";
    // Compares only the bytes there are, so a file holding just "VT" is reported as cut short and
    // not as some other kind of file.
    if (std::memcmp(p, kSignature, std::min(sizeof kSignature, bytes.size())) != 0)
        return "not a VTF file: it does not begin with \"VTF\"";
    if (bytes.size() < kHeaderSize)
        return "the file ends inside its header: " + std::to_string(bytes.size()) + " of " +
               std::to_string(kHeaderSize) + " bytes";
    header.majorVersion = le::ReadU32(p + 4);
    header.minorVersion = le::ReadU32(p + 8);
    header.headerSize = le::ReadU32(p + 12);
    header.width = std::uint16_t(le::ReadU16(p + 16));
    header.height = std::uint16_t(le::ReadU16(p + 18));
    header.flags = le::ReadU32(p + 20);
    header.frames = std::uint16_t(le::ReadU16(p + 24));
    header.firstFrame = std::uint16_t(le::ReadU16(p + 26));
    for (int c = 0; c < 3; ++c)
        header.reflectivity[c] = le::ReadF32(p + 32 + 4 * c);
    header.bumpScale = le::ReadF32(p + 48);
    header.format = std::int32_t(le::ReadU32(p + 52));
    header.mipCount = p[56];
    // From here the fields are packed behind the one-byte mip count, so this 32-bit number starts
    // at the odd offset 57.
    header.thumbnailFormat = std::int32_t(le::ReadU32(p + 57));
    header.thumbnailWidth = p[61];
    header.thumbnailHeight = p[62];
    header.depth = std::uint16_t(le::ReadU16(p + 63));
    // Bytes 28 to 31, 44 to 47 and 65 to 79 hold no field. Other values there are recorded but do
    // not refuse the file.
    header.paddingIsZero = AllZero(p + 28, 4) && AllZero(p + 44, 4) && AllZero(p + 65, 15);

    if (header.majorVersion != kMajorVersion || header.minorVersion != kMinorVersion)
        return "version " + std::to_string(header.majorVersion) + "." + std::to_string(header.minorVersion) +
               " is not supported; this reader reads version 7.2";
    if (header.headerSize != kHeaderSize)
        return "the header size is " + std::to_string(header.headerSize) + " bytes, not " + std::to_string(kHeaderSize);
    return {};
}

// Returns why the file is refused, or an empty string with `layout` filled in. The checks stand
// before the sums because the sums rely on them: ImageBytes gives a value to dereference only for
// a decodable format, and the mip count bounds the level shifts.
std::string PlanLayout(const Header& header, std::uint64_t fileSize, Layout& layout)
{
    if (header.width == 0 || header.height == 0)
        return "the image size is " + SizeText(header.width, header.height);
    if (header.depth != 1)
        return "the depth is " + std::to_string(header.depth) + "; only flat textures (depth 1) are supported";
    if (header.frames == 0)
        return "the frame count is 0";
    const std::uint32_t fullChain = FullChainLevels(header.width, header.height);
    if (header.mipCount == 0)
        return "the mip count is 0";
    if (header.mipCount > fullChain)
        return "the mip count is " + std::to_string(header.mipCount) + ", but an image of " +
               SizeText(header.width, header.height) + " has at most " + std::to_string(fullChain) + " levels";
    // The mark is not a frame number and skips the range check. It could never pass it, as a
    // 16-bit frame count is at most 0xFFFF. On a texture that is not an environment map the same
    // value is refused.
    const bool sixFaces = (header.flags & flags::kEnvMap) && header.firstFrame == kSixFaceMark;
    if (!sixFaces && header.firstFrame >= header.frames)
        return "the first frame is " + std::to_string(header.firstFrame) + ", not below the frame count " +
               std::to_string(header.frames);
    if (!IsDecodable(header.format))
        return FormatProblem("image format", header.format);

    // Starting afresh leaves thumbnailBytes at 0 when there is no thumbnail, so the images then
    // follow the header directly.
    layout = Layout{};
    layout.faces = FacesOf(header);
    if (header.thumbnailFormat == kNoThumbnail) {
        if (header.thumbnailWidth != 0 || header.thumbnailHeight != 0)
            return "the header gives no thumbnail format but a thumbnail size of " +
                   SizeText(header.thumbnailWidth, header.thumbnailHeight);
    } else {
        if (!IsDecodable(header.thumbnailFormat))
            return FormatProblem("thumbnail format", header.thumbnailFormat);
        if (header.thumbnailWidth == 0 || header.thumbnailHeight == 0)
            return "the thumbnail size is " + SizeText(header.thumbnailWidth, header.thumbnailHeight);
        layout.thumbnailBytes = *ImageBytes(header.thumbnailFormat, header.thumbnailWidth, header.thumbnailHeight);
    }

    // Levels are stored from the smallest to the largest.
    layout.levelOffsets.resize(header.mipCount);
    layout.imageBytes.resize(header.mipCount);
    std::uint64_t offset = kHeaderSize + layout.thumbnailBytes;
    // Testing before decrementing lets the unsigned counter visit level 0 and stop. For a 4 x 4
    // DXT1 image with 3 levels, one frame, one face and no thumbnail, each level takes 8 bytes:
    // level 2 lies right behind the header, level 1 at +8, level 0 at +16, and the file ends at
    // +24.
    for (std::uint32_t level = header.mipCount; level-- > 0;) {
        layout.imageBytes[level] = *ImageBytes(header.format, std::max(1u, std::uint32_t(header.width) >> level),
                                               std::max(1u, std::uint32_t(header.height) >> level));
        layout.levelOffsets[level] = offset;
        // imageBytes covers one face of one frame, so a level advances the offset by that size
        // times both counts.
        offset += layout.imageBytes[level] * header.frames * layout.faces;
    }
    layout.fileSize = offset;
    // The match must be exact: extra bytes at the end refuse the file just as missing ones do.
    if (fileSize == layout.fileSize)
        return {};

    std::string why =
        fileSize < layout.fileSize
            ? "the file is cut short: its header describes " + std::to_string(layout.fileSize) +
                  " bytes, the file has " + std::to_string(fileSize)
            : "the file has " + std::to_string(fileSize - layout.fileSize) + " bytes more than its header describes";
    // A cube map written for later versions holds six faces without the mark.
    if (layout.faces == 7 && kHeaderSize + layout.thumbnailBytes + BodyBytes(header, 6) == fileSize)
        why += " (it would fit six cube faces, which needs the first frame 0xFFFF)";
    return why;
}

// Halves the width once per level, rounding down but never below 1: 20 gives 20, 10, 5, 2, 1. The
// level is not checked against the mip count and must be below 32 for the shift to be defined.
std::uint32_t Texture::LevelWidth(std::uint32_t level) const
{
    return std::max(1u, std::uint32_t(header.width) >> level);
}

std::uint32_t Texture::LevelHeight(std::uint32_t level) const
{
    return std::max(1u, std::uint32_t(header.height) >> level);
}

std::uint64_t Texture::ImageOffset(std::uint32_t level, std::uint32_t frame, std::uint32_t face) const
{
    // Ok() is tested first because a refused file may have no usable offsets.
    if (!Ok() || level >= MipCount() || frame >= Frames() || face >= Faces())
        throw std::out_of_range("no such image in the texture");
    // Within a level the images run frame by frame, with a frame's faces side by side. With 7
    // faces, frame 2, face 3 lies 2 * 7 + 3 = 17 images past the start of the level.
    return layout.levelOffsets[level] + (std::uint64_t(frame) * Faces() + face) * layout.imageBytes[level];
}

std::uint64_t Texture::ImageBytes(std::uint32_t level) const
{
    if (!Ok() || level >= MipCount())
        throw std::out_of_range("no such level in the texture");
    return layout.imageBytes[level];
}

std::span<const std::uint8_t> File::Image(std::uint32_t level, std::uint32_t frame, std::uint32_t face) const
{
    // ImageOffset throws for an image that does not exist, before any span is formed. The result
    // points into `bytes` and is valid only while that vector lives unchanged.
    const std::uint64_t offset = ImageOffset(level, frame, face);
    return std::span<const std::uint8_t>(bytes).subspan(std::size_t(offset), std::size_t(ImageBytes(level)));
}

std::span<const std::uint8_t> File::Thumbnail() const
{
    if (!Ok())
        return {};
    // The thumbnail lies directly behind the header; a texture without one gives a span of length
    // 0.
    return std::span<const std::uint8_t>(bytes).subspan(kHeaderSize, std::size_t(layout.thumbnailBytes));
}

File Parse(std::vector<std::uint8_t> bytes)
{
    File file;
    file.error = ReadHeader(bytes, file.header);
    file.headerRead = file.error.empty();
    if (file.headerRead)
        file.error = PlanLayout(file.header, bytes.size(), file.layout);
    // The move comes last because both checks above still need the bytes or their count. A refused
    // file keeps none of them.
    if (file.Ok())
        file.bytes = std::move(bytes);
    return file;
}

namespace {

// Opens the file and checks its header against its length; `in` is left
// open after the header when the file is sound.
Texture OpenAndCheck(const std::filesystem::path& path, std::ifstream& in, std::uint64_t& size)
{
    Texture texture;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        texture.error = "the file does not exist";
        return texture;
    }
    // On some systems a directory can be opened like a file, so only regular files go on.
    if (!std::filesystem::is_regular_file(status)) {
        texture.error = "not a file";
        return texture;
    }
    in.open(path, std::ios::binary);
    size = std::filesystem::file_size(path, error);
    if (!in || error) {
        texture.error = "the file cannot be opened";
        return texture;
    }
    std::array<std::uint8_t, kHeaderSize> head{};
    // Asks for no more than the file holds, so reading a short file does not put the stream into a
    // failed state.
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(std::min<std::uint64_t>(size, kHeaderSize)));
    // Passes on only the bytes actually read, so a short file gets the message with its true
    // length.
    texture.error = ReadHeader(std::span(head).first(std::size_t(in.gcount())), texture.header);
    texture.headerRead = texture.error.empty();
    // The layout is checked against the length on disk, with no more than the header in memory.
    if (texture.headerRead)
        texture.error = PlanLayout(texture.header, size, texture.layout);
    return texture;
}

}  // namespace

Texture ReadStructure(const std::filesystem::path& path)
{
    std::ifstream in;
    std::uint64_t size = 0;
    return OpenAndCheck(path, in, size);
}

File ReadFile(const std::filesystem::path& path)
{
    std::ifstream in;
    std::uint64_t size = 0;
    File file;
    // Assigns only the Texture part; `bytes` stays empty until the structure has passed.
    static_cast<Texture&>(file) = OpenAndCheck(path, in, size);
    if (!file.Ok())
        return file;

    try {
        // resize would throw std::length_error for such a size, which the handler below does not
        // catch; throwing bad_alloc brings both cases to the same message.
        if (size > file.bytes.max_size())
            throw std::bad_alloc();
        file.bytes.resize(std::size_t(size));
    } catch (const std::bad_alloc&) {
        file.error = "the file is too large to read (" + std::to_string(size) + " bytes)";
        return file;
    }
    // Reads again from the start, header included, so the layout's offsets index `bytes` directly.
    in.seekg(0);
    in.read(reinterpret_cast<char*>(file.bytes.data()), std::streamsize(size));
    // One byte more than expected, or fewer: the file changed on the way.
    if (std::uint64_t(in.gcount()) != size || in.peek() != std::ifstream::traits_type::eof()) {
        // Dropping the bytes keeps the rule that only a well-formed file holds any.
        file.bytes.clear();
        file.error = "the file changed while it was read";
    }
    return file;
}

}  // namespace vtf
