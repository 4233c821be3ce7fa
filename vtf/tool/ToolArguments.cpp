/*
 * Turns the command line's words into an Arguments value or a one-line error. ParseArguments deals
 * with help and the info command itself and passes export to ReadExport, which reads the words in
 * a single pass and then checks the rules that span several options, once all are known. Errors
 * are returned as text, empty meaning success, and Arguments may be partly filled when one is set,
 * so callers must look at the error first. TypeOfName and ExtensionOf tie image types to file
 * extensions in both directions.
 */
#include "ToolArguments.h"

#include "ToolPlatform.h"

#include <algorithm>
#include <charconv>

namespace vtftool {
namespace {

bool IsHelpOption(const std::string& word)
{
    return word == "-help" || word == "--help";
}

// The whole word must be a decimal number that fits 32 bits. "12x" fails because parsing stops
// before its end, "-1" because an unsigned parse takes no sign, and "4294967296" because it is one
// too large.
std::optional<std::uint32_t> Number(const std::string& text)
{
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Pairs an option's word with the ImageChoice member it sets, so one branch in ReadExport serves
// the whole table.
struct NumberOption {
    const char* name;
    std::optional<std::uint32_t> ImageChoice::*field;
};

constexpr NumberOption kNumberOptions[] = {
    {"--level", &ImageChoice::level},
    {"--frame", &ImageChoice::frame},
    {"--face", &ImageChoice::face},
    {"--slice", &ImageChoice::slice},
};

// The export command's words after "export".
std::string ReadExport(const std::vector<std::string>& words, Arguments& arguments)
{
    // Word 0 is "export" itself. An option with a value moves `i` on past it, while `word` still
    // refers to the option for the messages.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool hasValue = i + 1 < words.size();
        const auto number = std::find_if(std::begin(kNumberOptions), std::end(kNumberOptions),
                                         [&](const NumberOption& option) { return word == option.name; });
        if (number != std::end(kNumberOptions)) {
            if (!hasValue)
                return word + " needs a number";
            const auto value = Number(words[++i]);
            if (!value)
                return word + " needs a number, not \"" + words[i] + "\"";
            // Tests whether a value is present, not what it is, so "--level 0 --level 0" is
            // refused as well.
            if (arguments.choice.*(number->field))
                return word + " given twice";
            arguments.choice.*(number->field) = *value;
        } else if (word == "-o") {
            if (!hasValue)
                return "-o needs a file or folder";
            if (arguments.output)
                return "-o given twice";
            // The next word is taken whatever it looks like: "-o --all" makes "--all" the output
            // name.
            arguments.output = words[++i];
            if (arguments.output->empty())
                return "the name after -o is empty";
        } else if (word == "--type") {
            if (!hasValue)
                return "--type needs png, tga or pfm";
            // The dot turns a bare type into the extension TypeOfName looks for: "PNG" becomes
            // ".png".
            arguments.type = TypeOfName(std::string(".").append(LowerAscii(words[++i])));
            if (!arguments.type)
                return "--type needs png, tga or pfm, not \"" + words[i] + "\"";
        } else if (word == "--all") {
            arguments.all = true;
        } else if (word == "-r") {
            // May come after the file or folder name; its effect on the other words is judged
            // after the loop.
            arguments.recursive = true;
        } else if (word.size() > 1 && word.front() == '-') {
            // A lone "-" has size 1, so it does not get here and counts as a file name.
            return "unknown option \"" + word + "\"";
        } else {
            arguments.files.push_back(word);
        }
    }
    if (arguments.files.empty())
        return arguments.recursive ? "no folder given" : "no file given";
    if (arguments.files.size() > 1)
        return arguments.recursive ? "export -r takes one folder" : "export takes one file (-r converts a folder)";
    const ImageChoice& choice = arguments.choice;
    // Optionals tell "not given" from 0, so even "--all --level 0" is a conflict.
    if (arguments.all && (choice.level || choice.frame || choice.face || choice.slice))
        return "--all writes every image; it takes no --level, --frame, --face or --slice";
    // With -r the output is a folder, so its name says nothing about the type.
    if (!arguments.recursive && arguments.output) {
        const auto named = TypeOfName(*arguments.output);
        if (!named)
            return "-o names a .png, .tga or .pfm file";
        if (arguments.type && *arguments.type != *named)
            return "--type and -o's extension disagree";
        // Makes the extension decide: "-o out.tga" without --type gives Tga, and RequestOf's PNG
        // default does not apply. "--type png -o out.tga" has already been refused.
        arguments.type = named;
    }
    return {};
}

}  // namespace

// Compares the end of the lowercased name: "wall.PNG" has 8 characters, and the last 4 match
// ".png". The size test comes first because subtracting 4 from a shorter length would wrap around.
std::optional<ImageType> TypeOfName(const std::string& name)
{
    const std::string lower = LowerAscii(name);
    for (const ImageType type : {ImageType::Png, ImageType::Tga, ImageType::Pfm}) {
        const std::string extension = ExtensionOf(type);
        if (lower.size() >= extension.size() &&
            lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0)
            return type;
    }
    return std::nullopt;
}

// TypeOfName compares these with a lowercased name, so they must stay lowercase and keep their
// dot.
const char* ExtensionOf(ImageType type)
{
    switch (type) {
    case ImageType::Png: return ".png";
    case ImageType::Tga: return ".tga";
    case ImageType::Pfm: return ".pfm";
    }
    return "";
}

ParsedArguments ParseArguments(const std::vector<std::string>& words)
{
    ParsedArguments parsed;
    Arguments& arguments = parsed.arguments;
    if (words.empty()) {
        parsed.error = "no command given";
        return parsed;
    }
    // Help wins wherever its option stands, even after an unknown command or as the word after -o.
    // Nothing needs setting, because Help is the command Arguments starts with and the error is
    // empty.
    if (words.front() == "help" || std::any_of(words.begin(), words.end(), IsHelpOption))
        return parsed;  // Command::Help
    const std::string& command = words.front();
    if (command == "info") {
        arguments.command = Command::Info;
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (words[i].size() > 1 && words[i].front() == '-')
                parsed.error = "unknown option \"" + words[i] + "\"";
            else
                arguments.files.push_back(words[i]);
        }
        // An unknown option is the more useful message, so it is not replaced by this one.
        if (parsed.error.empty() && arguments.files.empty())
            parsed.error = "no file given";
    } else if (command == "export") {
        arguments.command = Command::Export;
        parsed.error = ReadExport(words, arguments);
    } else {
        // The command is still Help here; only the error tells this case from a request for help.
        parsed.error = "unknown command \"" + command + "\" (info or export)";
    }
    return parsed;
}

// The defaults told here are set elsewhere: PNG in RequestOf, and level, frame, face and slice 0
// in ExportImages. A change there, or to an option's name in ReadExport, needs one here too.
std::string UsageText()
{
    return "Usage: vtftool info FILE...\n"
           "       vtftool export FILE [-o OUT.png|OUT.tga|OUT.pfm] [--level N] [--frame N] [--face N] [--slice N]\n"
           "       vtftool export FILE --all [-o OUT.png|OUT.tga|OUT.pfm]\n"
           "       vtftool export -r FOLDER [-o OUTFOLDER] [--type png|tga|pfm] [--all] [--level N] ...\n"
           "\n"
           "Reads texture files (.vtf) of versions 7.0 to 7.6 in any of their formats.\n"
           "\n"
           "  info       prints every header field, the flags and format by name, the frames,\n"
           "             faces, slices and mip levels, and each resource, as \"key value\" lines\n"
           "  export     writes one image as PNG, TGA or PFM: by default the largest level of\n"
           "             frame 0, face 0, slice 0, to FILE's name with .png beside it\n"
           "  -o         the image to write; with -r the folder the tree is mirrored in\n"
           "  --level N  the level (0 is the largest); also --frame, --face, --slice\n"
           "  --all      every image, named NAME_levelL_frameF_faceC (and _sliceS for\n"
           "             volume textures)\n"
           "  -r         every .vtf below FOLDER, in parallel, beside itself or below -o\n"
           "  --type     with -r: png (the default), tga or pfm\n"
           "  -help, --help  print this text\n"
           "\n"
           "Float (HDR) formats go to PFM exactly, to PNG and TGA clamped to 0..1 in sRGB;\n"
           "other formats go to PFM as their bytes divided by 255. PFM holds no alpha.\n"
           "Exit status: 0 done, 1 a file could not be read or written, 2 bad arguments.\n";
}

}  // namespace vtftool
