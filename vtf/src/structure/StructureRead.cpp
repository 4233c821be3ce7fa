/*
 * Reads a texture's structure in a fixed order: header fields, then resources, then layout, each
 * step relying on what the one before has checked. The steps fetch bytes through a ReadAt
 * callback, so the same code serves a buffer in memory and an open stream. Failures are reported
 * in the error text, and the first one ends the work. A File adds the bytes themselves, from which
 * images and the thumbnail are handed out as views that last no longer than those bytes.
 */
#include "structure/HeaderFields.h"
#include "structure/LayoutPlan.h"
#include "structure/ResourceTable.h"
#include "vtf/VtfFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>

namespace vtf {

Texture ReadStructure(std::uint64_t fileSize, const ReadAt& read)
{
    Texture texture;
    texture.layout.fileSize = fileSize;
    std::array<std::uint8_t, kHeaderSize> head{};
    // A file shorter than 80 bytes gives a shorter span, and an empty one skips the read, so
    // ReadHeaderFields sees just the bytes that exist.
    const std::span<std::uint8_t> first = std::span(head).first(std::size_t(std::min<std::uint64_t>(fileSize, 80)));
    if (!first.empty() && !read(0, first)) {
        texture.error = "the file cannot be read";
        return texture;
    }
    texture.error = ReadHeaderFields(first, fileSize, texture.header);
    if (!texture.Ok())
        return texture;
    // Set before the later steps, so a texture refused for its resources or layout still shows
    // that its header was read.
    texture.headerRead = true;
    texture.error = ReadResources(texture.header, fileSize, read, texture.resources);
    if (texture.Ok())
        texture.error = PlanLayout(texture.header, texture.resources, fileSize, texture.layout);
    return texture;
}

namespace {

std::span<const std::uint8_t> Part(const std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint64_t size)
{
    // Comparing with the remainder avoids adding offset and size, a sum that could wrap and pass.
    if (offset > bytes.size() || size > bytes.size() - offset)
        throw std::out_of_range("the image lies outside the file");
    return std::span<const std::uint8_t>(bytes).subspan(std::size_t(offset), std::size_t(size));
}

}  // namespace

std::span<const std::uint8_t> File::Image(std::uint32_t level, std::uint32_t frame, std::uint32_t face,
                                          std::uint32_t slice) const
{
    return Part(bytes, ImageOffset(level, frame, face, slice), ImageBytes(level));
}

std::span<const std::uint8_t> File::Thumbnail() const
{
    // A refused file yields an empty span here, whereas Image throws through ImageOffset.
    if (!Ok())
        return {};
    return Part(bytes, layout.thumbnailOffset, layout.thumbnailBytes);
}

File Parse(std::vector<std::uint8_t> bytes)
{
    File file;
    // The cast assigns the Texture part alone. The callback refers to the local bytes, so they can
    // be moved into the file only after ReadStructure has returned.
    static_cast<Texture&>(file) = ReadStructure(bytes.size(), [&](std::uint64_t offset, std::span<std::uint8_t> into) {
        if (offset > bytes.size() || into.size() > bytes.size() - offset)
            return false;
        std::memcpy(into.data(), bytes.data() + offset, into.size());
        return true;
    });
    if (file.Ok())
        file.bytes = std::move(bytes);
    return file;
}

namespace {

// Opens a regular file and tells its size, or says why not.
std::string Open(const std::filesystem::path& path, std::ifstream& in, std::uint64_t& size)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return "the file does not exist";
    if (!std::filesystem::is_regular_file(status))
        return "not a file";
    in.open(path, std::ios::binary);
    size = std::filesystem::file_size(path, error);
    if (!in || error)
        return "the file cannot be opened";
    return {};
}

ReadAt StreamReader(std::ifstream& in)
{
    return [&in](std::uint64_t offset, std::span<std::uint8_t> into) {
        // An earlier short read leaves the stream in a failed state, in which seeking and reading
        // would do nothing.
        in.clear();
        in.seekg(std::streamoff(offset));
        in.read(reinterpret_cast<char*>(into.data()), std::streamsize(into.size()));
        return bool(in) && std::uint64_t(in.gcount()) == into.size();
    };
}

}  // namespace

Texture ReadStructure(const std::filesystem::path& path)
{
    std::ifstream in;
    std::uint64_t size = 0;
    Texture texture;
    texture.error = Open(path, in, size);
    if (!texture.Ok())
        return texture;
    return ReadStructure(size, StreamReader(in));
}

File ReadFile(const std::filesystem::path& path)
{
    std::ifstream in;
    std::uint64_t size = 0;
    File file;
    file.error = Open(path, in, size);
    if (!file.Ok())
        return file;
    // The structure is checked from small reads first, so a malformed file is refused before
    // memory for its full size is requested.
    static_cast<Texture&>(file) = ReadStructure(size, StreamReader(in));
    if (!file.Ok())
        return file;

    std::vector<std::uint8_t> bytes;
    try {
        // resize would throw length_error above max_size, so bad_alloc is thrown here to reach the
        // same handler.
        if (size > bytes.max_size())
            throw std::bad_alloc();
        bytes.resize(std::size_t(size));
    } catch (const std::bad_alloc&) {
        file.error = "the file is too large to read (" + std::to_string(size) + " bytes)";
        return file;
    }
    in.clear();
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    // One byte more than expected, or fewer: the file changed on the way.
    if (std::uint64_t(in.gcount()) != size || in.peek() != std::ifstream::traits_type::eof()) {
        file.error = "the file changed while it was read";
        return file;
    }
    // Checked again from the bytes now held, which the parts read before may not match.
    File parsed = Parse(std::move(bytes));
    // The same checks passed moments ago on the stream, so a failure now means different bytes,
    // and that reason replaces the detailed one.
    if (!parsed.Ok())
        parsed.error = "the file changed while it was read";
    return parsed;
}

}  // namespace vtf
