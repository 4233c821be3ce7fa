/*
 * Finds, reads and parses the options file beside a texture, and turns flags back into text for
 * the report. ReadCompileOptions loads the bytes and hands them to ParseCompileOptions, which cuts
 * lines and words off the front of one string_view. The table of flag names serves both the parser
 * and DescribeFlags. A line that is not understood adds a warning and parsing goes on.
 */
#include "CompileOptions.h"

#include "FileBytes.h"
#include "PathText.h"

#include <array>
#include <cctype>
#include <system_error>

namespace vtex {
namespace {

constexpr std::uintmax_t kMaxOptionsFileSize = 1 << 20;
// Measured on the quoted output, opening quote and escapes included. A line of 60 printable
// characters is shown whole; one of 61 gets its first 60 and "...".
constexpr std::size_t kMaxQuotedLength = 60;

struct FlagName {
    const char* name;
    bool CompileFlags::*member;
};

// The row order is the order DescribeFlags prints. The count must match the rows: a spare entry
// would have a null name, which the lookup would turn into a string_view.
constexpr std::array<FlagName, 8> kFlags{{
    {"nolod", &CompileFlags::nolod},
    {"nomip", &CompileFlags::nomip},
    {"clamps", &CompileFlags::clamps},
    {"clampt", &CompileFlags::clampt},
    {"skybox", &CompileFlags::skybox},
    {"nocompress", &CompileFlags::nocompress},
    {"nonice", &CompileFlags::nonice},
    {"dxt5", &CompileFlags::dxt5},
}};

// '\r' counts as blank so that CRLF files parse like LF ones; '\n' is missing because lines are
// already split at it.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Takes the first word off the caller's view: "nolod 1" returns "nolod" and leaves " 1". With
// nothing left it returns an empty word.
std::string_view NextWord(std::string_view& text)
{
    text = Trim(text);
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 0x7f may be, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The line as it may be shown on a console: printable ASCII, the rest escaped, shortened.
std::string Quote(std::string_view line)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (out.size() > kMaxQuotedLength) {
            out += "...";
            break;
        }
        // Unsigned, so that both hex digits index within 0 to 15: byte 0xe9 comes out as \xe9.
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out + "\"";
}

}  // namespace

CompileOptions ParseCompileOptions(std::string_view text)
{
    CompileOptions options;
    options.fileFound = true;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")  // a byte-order mark from a text editor
        text.remove_prefix(3);

    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view rawLine = text.substr(0, end);
        // On a last line without '\n', end + 1 would wrap to 0, remove nothing and loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before any line is skipped, so that warnings give the number an editor shows.
        ++lineNumber;

        const std::string_view line = Trim(rawLine);
        if (line.empty() || line.substr(0, 2) == "//")
            continue;
        auto warn = [&](const std::string& why) {
            options.warnings.push_back("line " + std::to_string(lineNumber) + ": " + why + ": " + Quote(line));
        };

        std::string_view rest = line;
        std::string_view name = NextWord(rest);
        const std::string_view value = NextWord(rest);
        if (!Trim(rest).empty()) {
            warn("more than a flag and a value");
            continue;
        }
        // The trimmed line is not empty, so name has a first character. A lone "&" leaves an empty
        // name, which matches no flag.
        if (name.front() == '&')
            name.remove_prefix(1);
        const FlagName* flag = nullptr;
        for (const auto& candidate : kFlags) {
            if (EqualsIgnoringCase(name, candidate.name))
                flag = &candidate;
        }
        if (!flag) {
            warn("unknown option");
            continue;
        }
        if (!value.empty() && value != "0" && value != "1") {
            warn("the value must be 0 or 1");
            continue;
        }
        // No value means on, since an empty value also differs from "0". When a flag appears twice
        // the later line wins.
        options.flags.*(flag->member) = value != "0";
    }
    return options;
}

std::filesystem::path OptionsFileFor(const std::filesystem::path& texture)
{
    // "wall.v2.tga" gives "wall.txt". Without a dot, find returns npos and substr keeps the whole
    // name.
    const std::string name = PathToUtf8(texture.filename());
    return texture.parent_path() / PathFromUtf8(name.substr(0, name.find('.')) + ".txt");
}

CompileOptions ReadCompileOptions(const std::filesystem::path& optionsFile)
{
    std::error_code error;
    // symlink_status does not follow links, so a link to a missing file goes on to ReadFileBytes
    // instead of passing for no options file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(optionsFile, error)))
        return {};
    const FileBytes bytes = ReadFileBytes(optionsFile, kMaxOptionsFileSize);
    // The view is only needed during the parse: the result holds its own strings, so bytes may be
    // freed on return.
    return ParseCompileOptions(std::string_view(reinterpret_cast<const char*>(bytes.data.get()), bytes.size));
}

std::string DescribeFlags(const CompileFlags& flags)
{
    std::string text;
    // The text stays empty when no flag is on, which Compile tests to print "no flags".
    for (const auto& flag : kFlags) {
        if (!(flags.*(flag.member)))
            continue;
        if (!text.empty())
            text += ' ';
        text += flag.name;
    }
    return text;
}

}  // namespace vtex
