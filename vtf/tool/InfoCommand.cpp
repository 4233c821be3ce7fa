/*
 * Prints the structure of texture files as "key value" lines. RunInfo reads each file's structure
 * and passes it to WriteInfo, which sends one Lines object through the header, resource and layout
 * writers in turn, so the order of the calls is the order of the output. Small helpers turn
 * numbers, flags, bytes and text into forms that stay on one line. A refused file still shows what
 * could be read of it, then its error, and does not stop the files after it.
 */
#include "InfoCommand.h"

#include "ToolPlatform.h"

#include <charconv>
#include <cstdio>

namespace vtftool {
namespace {

// Pads to eight digits, so 0x2300 prints as 0x00002300; the 10 characters and the terminator fit
// in 16 bytes.
std::string Hex32(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(value));
    return text;
}

// The shortest text that reads back as the same float.
std::string Number(float value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the string's end comes from the pointer it returns.
    return std::string(text, written.ptr);
}

// Text on one line: line breaks, tabs, backslashes and other control bytes
// escaped as in C; bytes from 0x80 on (UTF-8) pass as they are.
std::string OneLine(std::string_view text)
{
    std::string line;
    // A lower bound only: escapes make the line longer than the text.
    line.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the `< 0x20` test
        // below; as unsigned it is 195 and is kept as UTF-8.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\t')
            line += "\\t";
        else if (c == '\\')
            line += "\\\\";
        else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            line += escaped;
        } else
            line += c;
    }
    return line;
}

// Two lowercase digits a byte, high half first, with no separators: 0x3F gives "3f".
std::string HexBytes(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The "no thumbnail" number is caught before the lookup, and a number without a name gives
// "unknown". The inner call needs its `vtf::`, or this function would call itself.
std::string FormatName(std::int32_t format)
{
    if (format == vtf::kNoThumbnail)
        return "none";
    const char* name = vtf::FormatName(format);
    return name ? name : "unknown";
}

// Writes one line per call: line("width", 256) gives "width 256". It keeps a reference, so the
// stream must outlive it. Values go out through `<<` unescaped, so a text that may hold line
// breaks has to pass through OneLine first.
class Lines {
public:
    explicit Lines(std::ostream& out) : out_(out) {}
    template <class Value>
    void operator()(const std::string& key, const Value& value)
    {
        out_ << key << ' ' << value << '\n';
    }

private:
    std::ostream& out_;
};

void WriteHeader(const vtf::Texture& texture, Lines& line)
{
    const vtf::Header& h = texture.header;
    line("version", texture.Version());
    line("header_size", h.headerSize);
    line("width", h.width);
    line("height", h.height);
    line("depth", h.depth);
    line("flags", Hex32(h.flags));
    line("flag_names", vtf::DescribeFlags(h.flags, " "));
    line("format", FormatName(h.format));
    line("format_number", h.format);
    line("format_float", vtf::IsFloatFormat(h.format) ? "yes" : "no");
    line("frames", h.frames);
    line("first_frame", h.firstFrame);
    line("faces", texture.Faces());
    // The cast makes sure a number is printed, since `<<` writes a char-sized integer as a
    // character.
    line("mip_levels", unsigned(h.mipCount));
    line("reflectivity", Number(h.reflectivity[0]) + " " + Number(h.reflectivity[1]) + " " + Number(h.reflectivity[2]));
    line("bump_scale", Number(h.bumpScale));
    line("thumbnail_format", FormatName(h.thumbnailFormat));
    line("thumbnail_format_number", h.thumbnailFormat);
    line("thumbnail_size", std::to_string(h.thumbnailWidth) + " " + std::to_string(h.thumbnailHeight));
    if (h.HasResources())
        line("resource_count", h.resourceCount);
    line("padding_zero", h.paddingIsZero ? "yes" : "no");
}

void WriteResources(const vtf::Texture& texture, Lines& line)
{
    for (std::size_t i = 0; i < texture.resources.size(); ++i) {
        const vtf::Resource& r = texture.resources[i];
        // The index keeps keys distinct when a file has several resources: "resource.0.tag",
        // "resource.1.tag".
        const std::string key = "resource." + std::to_string(i) + ".";
        line(key + "tag", r.TagText());
        line(key + "name", r.Name());
        char flags[8];
        std::snprintf(flags, sizeof flags, "0x%02X", unsigned(r.flags));
        line(key + "flags", flags);
        // The same field is either the resource's content, shown in hex, or a position in the
        // file, shown in decimal; the key says which.
        line(key + (r.HoldsValue() ? "value" : "offset"), r.HoldsValue() ? Hex32(r.value) : std::to_string(r.value));
        // What a value means, where this reader knows it.
        if (r.HoldsValue() && r.kind == vtf::ResourceKind::Crc)
            line(key + "crc", Hex32(r.value));
        // A known resource is listed once, so the texture's own is this one.
        if (const auto lod = texture.Lod(); lod && r.kind == vtf::ResourceKind::LodClamp)
            line(key + "lod", std::to_string(lod->u) + " " + std::to_string(lod->v));
        if (r.HoldsValue() && r.kind == vtf::ResourceKind::ExtendedFlags)
            line(key + "tso", Hex32(r.value));
        // Resources without data end here, so the size and content lines appear only where there
        // is a data block.
        if (r.dataOffset == 0)
            continue;  // nothing behind a length
        line(key + "bytes", r.dataSize);
        // Key values are printed as escaped text, and other data as hex so that any byte survives
        // on one line.
        if (r.kind == vtf::ResourceKind::KeyValues)
            line(key + "text", OneLine(texture.KeyValues().value_or(std::string_view())));
        else
            line(key + "data", HexBytes(r.data));
    }
}

void WriteLayout(const vtf::Texture& texture, Lines& line)
{
    const vtf::Layout& layout = texture.layout;
    // Without thumbnail bytes both lines are left out, so a script must not expect them.
    if (layout.thumbnailBytes > 0) {
        line("thumbnail_offset", layout.thumbnailOffset);
        line("thumbnail_bytes", layout.thumbnailBytes);
    }
    for (std::uint32_t level = 0; level < texture.MipCount(); ++level) {
        const std::string key = "level." + std::to_string(level) + ".";
        line(key + "size",
             std::to_string(texture.LevelWidth(level)) + " " + std::to_string(texture.LevelHeight(level)));
        line(key + "slices", texture.Slices(level));
        // Sizes and slice counts are printed for a refused file too, but offsets and image sizes
        // only for an accepted one.
        if (!texture.Ok())
            continue;
        line(key + "offset", layout.levelOffsets[level]);
        line(key + "image_bytes", layout.imageBytes[level]);
    }
}

}  // namespace

void WriteInfo(const std::string& path, const vtf::Texture& texture, std::ostream& out)
{
    Lines line(out);
    line("file", path);
    // When not even the header could be read, the output is just the file line and the error line.
    if (texture.headerRead) {
        WriteHeader(texture, line);
        WriteResources(texture, line);
        WriteLayout(texture, line);
        line("file_size", texture.layout.fileSize);
    }
    if (!texture.Ok())
        line("error", texture.error);
}

int RunInfo(const std::vector<std::string>& files, std::ostream& out)
{
    // Once set to 1 the status stays so, whatever later files give.
    int status = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0)
            out << '\n';
        const vtf::Texture texture = vtf::ReadStructure(PathFromUtf8(files[i]));
        WriteInfo(files[i], texture, out);
        if (!texture.Ok())
            status = 1;
    }
    out.flush();
    return status;
}

}  // namespace vtftool
