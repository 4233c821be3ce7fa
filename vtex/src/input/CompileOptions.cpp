/*
 * Turns a texture's options file into CompileSettings and messages for the user, and turns
 * settings back into text. ReadCompileOptions looks for the file and hands its bytes to
 * ParseCompileOptions, which decodes them, cuts off line after line, splits each into tokens and
 * applies the keys it finds. The table kKeys drives both directions: it says which member a key
 * sets, which values fit, and in what order the two text functions write the members. Mistakes in
 * the text become warnings and parsing goes on, whereas a path whose status cannot be read throws.
 * Conflicting flags are settled after the last line.
 */
#include "input/CompileOptions.h"

#include "base/FileError.h"
#include "base/PathText.h"
#include "input/FileBytes.h"
#include "vtex/CompileError.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <variant>

namespace vtex {
namespace {

constexpr std::uintmax_t kMaxOptionsFileSize = 1 << 20;
// Quote tests this before each character, against the output so far with its opening quote and
// escapes. A plain text of 61 characters therefore shows its first 60 and then the dots.
constexpr std::size_t kMaxQuotedLength = 60;

// A number key's member and the values it accepts.
template <typename T>
struct Number {
    T CompileSettings::*member;
    // Both bounds are themselves accepted values.
    T lowest;
    T highest;
};

struct Key {
    const char* name;
    // The alternative held here decides how a value is read: a plain member pointer takes 0, 1 or
    // no value, a Number needs a value within its range.
    std::variant<bool CompileSettings::*, Number<int>, Number<float>> target;
    bool otherSpelling = false;  // of the key before it: never named in descriptions
};

// Joins several lambdas into one overload set, so that std::visit picks the one that fits the
// alternative a Key holds.
template <typename... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets the lambdas' types, which cannot be written out, be deduced from the braces.
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Doubles as a marker: ApplyNumber compares with it like any other bound, while RangeText words
// such a range as "up" instead of naming 1073741824.
constexpr int kNoLimit = 1 << 30;
constexpr Number<float> kThreshold{&CompileSettings::alphaTestThreshold, 0.0f, 1.0f};
constexpr float kAnyFloat = 1e30f;

// The order matters. ExactSettingsText and DescribeSettings write the keys in this order, and a
// second spelling has to follow the key it repeats. A setting without a row here can be neither
// set from a file nor seen in either text.
const Key kKeys[] = {
    {"nolod", &CompileSettings::nolod},
    {"nomip", &CompileSettings::nomip},
    {"clamps", &CompileSettings::clamps},
    {"clampt", &CompileSettings::clampt},
    {"skybox", &CompileSettings::skybox},
    {"nocompress", &CompileSettings::nocompress},
    {"nonice", &CompileSettings::nonice},
    {"dxt5", &CompileSettings::dxt5},
    {"pointsample", &CompileSettings::pointsample},
    {"trilinear", &CompileSettings::trilinear},
    {"anisotropic", &CompileSettings::anisotropic},
    {"clampu", &CompileSettings::clampu},
    {"border", &CompileSettings::border},
    {"nodebug", &CompileSettings::nodebug},
    {"singlecopy", &CompileSettings::singlecopy},
    {"procedural", &CompileSettings::procedural},
    {"allmips", &CompileSettings::allmips},
    {"vertextexture", &CompileSettings::vertextexture},
    {"normal", &CompileSettings::normal},
    {"ssbump", &CompileSettings::ssbump},
    {"stripalphachannel", &CompileSettings::stripalphachannel},
    {"alphatest", &CompileSettings::alphatest},
    {"alphatest_threshhold", kThreshold},
    {"alphatest_threshold", kThreshold, true},
    {"bumpscale", Number<float>{&CompileSettings::bumpScale, -kAnyFloat, kAnyFloat}},
    {"maxwidth", Number<int>{&CompileSettings::maxWidth, 1, kNoLimit}},
    {"maxheight", Number<int>{&CompileSettings::maxHeight, 1, kNoLimit}},
    {"startframe", Number<int>{&CompileSettings::startFrame, 0, 999}},
    {"endframe", Number<int>{&CompileSettings::endFrame, 0, 999}},
};

// Line feeds need no test, since NextLine has already ended the line there.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because std::tolower is undefined for negative values, which a
        // plain char above 0x7f can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The text as it may be shown on a console: printable ASCII, the rest escaped, shortened.
std::string Quote(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (out.size() > kMaxQuotedLength) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            out += "\\x";
            // The high half of the byte comes first: 0xe9 gives digits[14] and digits[9], so
            // "\xe9".
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out + "\"";
}

struct Token {
    // A view into the line, so it must not outlive the text being parsed.
    std::string_view text;
    bool quoted = false;
};

// Cuts a line into words and quoted texts, up to a "//" outside quotes.
// Returns false when a quote is left open (the rest of the line is then the last token).
bool Tokenize(std::string_view line, std::vector<Token>& tokens)
{
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
        } else if (line.compare(i, 2, "//") == 0) {
            // compare shortens its range at the end of the line, so a lone "/" as the last
            // character does not match and is read as a word.
            break;
        } else if (line[i] == '"') {
            // There are no escapes: the next double quote closes the text. A "//" or a blank
            // before it belongs to the token, and "" gives an empty token.
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                tokens.push_back({line.substr(i + 1), true});
                return false;
            }
            tokens.push_back({line.substr(i + 1, close - i - 1), true});
            i = close + 1;
        } else {
            std::size_t end = i;
            // A quote ends a word too, so abc"d e" gives the tokens abc and d e. The branches
            // above have ruled out all three ends at i itself, so the word has at least one
            // character and the outer loop moves on.
            while (end < line.size() && !IsBlank(line[end]) && line[end] != '"' && line.compare(end, 2, "//") != 0)
                ++end;
            tokens.push_back({line.substr(i, end - i), false});
            i = end;
        }
    }
    return true;
}

// Ignores case and returns a pointer into kKeys, or null for a name that is not there.
// ParseCompileOptions also uses it to tell a value from the next key.
const Key* FindKey(std::string_view name)
{
    if (!name.empty() && name.front() == '&')  // the window's form
        name.remove_prefix(1);
    for (const auto& key : kKeys) {
        if (EqualsIgnoringCase(name, key.name))
            return &key;
    }
    return nullptr;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be the number: "12px" stops at the p and is refused. from_chars also
    // takes no leading blank or plus sign, and does not depend on the locale.
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars reads "inf" and "nan" as floats. A NaN would slip through the range test in
        // ApplyNumber, because both of its comparisons are false for it.
        if (!std::isfinite(value))
            return std::nullopt;
    }
    return value;
}

template <typename T>
std::string RangeText(const Number<T>& number)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (number.highest >= kAnyFloat)
            return "a number";
        char text[64];
        std::snprintf(text, sizeof text, "a number from %g to %g", double(number.lowest), double(number.highest));
        return text;
    } else {
        if (number.highest >= kNoLimit)
            return "a whole number from " + std::to_string(number.lowest) + " up";
        return "a whole number from " + std::to_string(number.lowest) + " to " + std::to_string(number.highest);
    }
}

template <typename T>
std::string ApplyNumber(const char* name, const Number<T>& number, std::optional<std::string_view> value,
                        CompileSettings& settings)
{
    if (!value)
        return std::string(name) + " needs a value (" + RangeText(number) + ")";
    const std::optional<T> parsed = ParseNumber<T>(*value);
    // A refused value leaves the setting as it was: after "startframe 5", a later "startframe
    // 1000" exceeds 999, gives this message and keeps 5.
    if (!parsed || *parsed < number.lowest || *parsed > number.highest)
        return std::string("the value of ") + name + " must be " + RangeText(number) + ", not " + Quote(*value);
    settings.*(number.member) = *parsed;
    return {};
}

// Applies one key and its value (absent for a bare flag). Returns the
// problem, or an empty text when it applied.
std::string Apply(const Key& key, std::optional<std::string_view> value, CompileSettings& settings)
{
    return std::visit(Overloaded{
                          [&](bool CompileSettings::*flag) -> std::string {
                              // Compared as text, so "01" and "true" are refused and the flag
                              // stays unchanged.
                              if (value && *value != "0" && *value != "1")
                                  return std::string("the value of ") + key.name + " must be 0 or 1, not " +
                                         Quote(*value);
                              // A bare flag turns the option on; "0" turns it off again, even if
                              // an earlier line had set it.
                              settings.*flag = !value || *value == "1";
                              return {};
                          },
                          [&](const auto& number) { return ApplyNumber(key.name, number, value, settings); },
                      },
                      key.target);
}

// Expects a code point up to 0x10FFFF that is no surrogate, which Utf16ToUtf8 ensures. The first
// byte tells the length and the others carry six bits each: U+20AC becomes E2 82 AC.
void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-16 after its byte-order mark, as UTF-8. A lone surrogate becomes
// U+FFFD; an odd last byte is dropped and `cutShort` set.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, bool& cutShort)
{
    cutShort = bytes.size() % 2 != 0;
    // Takes a byte offset, not a unit index, and reads two bytes there; callers keep i + 1 inside
    // the text.
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
    };
    const std::size_t units = bytes.size() / 2;
    std::string out;
    out.reserve(units);
    const auto isLow = [](char32_t c) { return c >= 0xDC00 && c < 0xE000; };
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unit(2 * i);
        // The test of i + 1 has to come before the look at the next unit, which would otherwise
        // read past the end after a high surrogate in last place.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && isLow(unit(2 * i + 2))) {
            // Steps to the low half first, so that the next line reads it and the loop then passes
            // the whole pair. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            ++i;
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(2 * i) - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(c, out);
    }
    return out;
}

// Takes the first line off the text: up to a line feed, a carriage return
// followed by one, or a carriage return alone (as older Mac editors end lines).
std::string_view NextLine(std::string_view& text)
{
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos)
        text = {};
    else
        text.remove_prefix(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
    return line;
}

bool IsFrameKey(const Key& key)
{
    // get_if gives null for flags and float keys, so those are never frame keys.
    const auto* number = std::get_if<Number<int>>(&key.target);
    return number && (number->member == &CompileSettings::startFrame || number->member == &CompileSettings::endFrame);
}

// Options that ask for opposite things; the first of each pair wins and the
// other is turned off, so that the texture's flags and levels agree.
struct Conflict {
    bool CompileSettings::*winner;
    const char* winnerName;
    bool CompileSettings::*loser;
    const char* loserName;
};
// No member appears in two pairs, so the outcome does not depend on the order of the rows. A new
// pair that shares a member would change that.
const Conflict kConflicts[] = {
    {&CompileSettings::nomip, "nomip", &CompileSettings::allmips, "allmips"},
    {&CompileSettings::nocompress, "nocompress", &CompileSettings::dxt5, "dxt5"},
    // The more particular kind of bump map.
    {&CompileSettings::ssbump, "ssbump", &CompileSettings::normal, "normal"},
};

// Has to run after every line is applied: which option wins must not depend on the order in the
// file, and a later "nomip 0" still takes the conflict away.
void ResolveConflicts(CompileOptions& options)
{
    CompileSettings& settings = options.settings;
    for (const Conflict& conflict : kConflicts) {
        if (!(settings.*conflict.winner && settings.*conflict.loser))
            continue;
        settings.*conflict.loser = false;
        options.conflicts.push_back(std::string(conflict.winnerName) + " and " + conflict.loserName + " conflict: " +
                                    conflict.winnerName + " wins, " + conflict.loserName + " is left out");
    }
}

std::string FormatNumber(double value)
{
    char text[32];
    // Six significant digits, meant for reading: 1234567 comes out as 1.23457e+06.
    // ExactSettingsText does not use it for that reason.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

// Does not stop at a mistake: each one adds a warning with its line number, and the rest of the
// line is still read. When a key appears again, the last value that applied stands.
CompileOptions ParseCompileOptions(std::string_view text)
{
    CompileOptions options;
    options.fileFound = true;
    // A text editor's byte-order mark: UTF-8, or UTF-16 ("Unicode") read as
    // the text it is. UTF-16 without one is not guessed at.
    std::string converted;
    bool cutShort = false;
    const bool littleEndian = text.substr(0, 2) == "\xFF\xFE";
    if (littleEndian || text.substr(0, 2) == "\xFE\xFF") {
        // The text, its lines and the tokens are views into this string, which is why it is
        // declared outside the branch and lives until the function returns.
        converted = Utf16ToUtf8(text.substr(2), !littleEndian, cutShort);
        text = converted;
    } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }

    std::vector<Token> tokens;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::string_view line = NextLine(text);
        ++lineNumber;

        auto warn = [&](const std::string& why) {
            options.warnings.push_back("line " + std::to_string(lineNumber) + ": " + why);
        };
        // After an open quote the tokens are still used, with the rest of the line as the last
        // one.
        if (!Tokenize(line, tokens))
            warn("a double quote is not closed");

        // A key's value is the next word unless that word is a key itself, so
        // that "nolod clamps" is two flags and "nolod 1 clamps 1" two pairs.
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const Key* key = FindKey(tokens[i].text);
            std::optional<std::string_view> value;
            // Also takes the word after an unknown key, so that "foo 3" gives one warning and not
            // a second one about 3.
            if (i + 1 < tokens.size() && !FindKey(tokens[i + 1].text))
                value = tokens[++i].text;
            if (!key) {
                // Taking a value has moved i on by one, so the key then stands at i - 1.
                warn("unknown key " + Quote(tokens[value ? i - 1 : i].text));
                continue;
            }
            const std::string problem = Apply(*key, value, options.settings);
            if (problem.empty())
                continue;
            warn(problem);
            // Frame problems are listed a second time on their own, as the very text that warn has
            // just added, line number included.
            if (IsFrameKey(*key))
                options.frameWarnings.push_back(options.warnings.back());
        }
    }
    ResolveConflicts(options);
    if (cutShort)
        options.warnings.push_back("line " + std::to_string(lineNumber) +
                                   ": the file is UTF-16 and ends in the middle of a character");
    return options;
}

std::filesystem::path OptionsFileFor(const std::filesystem::path& texture)
{
    const std::string name = PathToUtf8(texture.filename());
    // Cuts at the first dot, not the last: wall.diffuse.tga leads to wall.txt. Without a dot, find
    // gives npos and the whole name is kept.
    return texture.parent_path() / PathFromUtf8(name.substr(0, name.find('.')) + ".txt");
}

CompileOptions ReadCompileOptions(const std::filesystem::path& optionsFile)
{
    std::error_code error;
    // Does not follow a link, so a link to a missing file counts as present and goes on to be
    // read, instead of passing for "no options".
    const auto status = std::filesystem::symlink_status(optionsFile, error);
    // Only a file that is surely not there (a name too long included) means
    // no flags; one that cannot be looked at (in a folder this user may not
    // enter) is an error.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory &&
        !IsPathTooLong(optionsFile, error))
        throw CompileError(optionsFile, "cannot read the file: " + FileErrorText(optionsFile, error));
    // Covers both cases let through above: a missing file has the type not_found, and a failed
    // lookup leaves the type none, which exists reports as false too.
    if (!std::filesystem::exists(status))
        return {};
    const FileBytes bytes = ReadFileBytes(optionsFile, kMaxOptionsFileSize);
    return ParseCompileOptions(std::string_view(reinterpret_cast<const char*>(bytes.data.get()), bytes.size));
}

// Writes every key of the table, defaults included, as name=value and a space, so two settings
// that differ in any listed member give different texts.
std::string ExactSettingsText(const CompileSettings& settings)
{
    std::string text;
    for (const auto& key : kKeys) {
        if (key.otherSpelling)
            continue;
        text += key.name;
        text += '=';
        text += std::visit(Overloaded{
                               [&](bool CompileSettings::*flag) { return std::string(settings.*flag ? "1" : "0"); },
                               [&](const Number<int>& number) { return std::to_string(settings.*(number.member)); },
                               [&](const Number<float>& number) {
                                   // The float's bits: every value apart, whatever printing would round.
                                   std::uint32_t bits = 0;
                                   const float value = settings.*(number.member);
                                   // Copies the bits, since reading a float through an integer
                                   // pointer would be undefined. 1.0 is written as 3f800000, and 0
                                   // and -0 stay apart.
                                   std::memcpy(&bits, &value, sizeof bits);
                                   char hex[16];
                                   std::snprintf(hex, sizeof hex, "%08x", unsigned(bits));
                                   return std::string(hex);
                               },
                           },
                           key.target);
        text += ' ';
    }
    return text;
}

// The short form for people: flags that are on, and numbers that differ from their default, as in
// "nolod maxwidth 512". Settings with neither give an empty text.
std::string DescribeSettings(const CompileSettings& settings)
{
    static const CompileSettings defaults;
    std::string text;
    for (const auto& key : kKeys) {
        if (key.otherSpelling)
            continue;
        // An empty item means there is nothing to say about the key. Both lambdas return
        // std::string, as std::visit needs one result type for all alternatives.
        const std::string item = std::visit(
            Overloaded{
                [&](bool CompileSettings::*flag) { return settings.*flag ? std::string(key.name) : std::string(); },
                [&](const auto& number) {
                    const auto value = settings.*(number.member);
                    if (value == defaults.*(number.member))
                        return std::string();
                    return std::string(key.name) + " " + FormatNumber(double(value));
                },
            },
            key.target);
        if (item.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += item;
    }
    return text;
}

}  // namespace vtex
