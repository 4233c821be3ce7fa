/*
 * Turns the program's arguments into a CommandLine or a single error text. ParseCommandLine goes
 * over the arguments in two stretches that share one index: options up to the first other word,
 * then textures through the last argument. Names and material texts are checked only after both,
 * so a misplaced or malformed option is reported ahead of an unfit name. The first error found is
 * the one kept, and a question for the usage or the version overrides it.
 */
#include "driver/CommandLine.h"

#include <algorithm>
#include <array>

namespace vtex {
namespace {

// A new option in ParseCommandLine's loop belongs here too: without it, the word would be taken as
// a texture name when it stands last or after a texture.
constexpr std::array<const char*, 7> kOptionWords = {"-nopause", "-shader", "-vmtparam", "-mkdir",
                                                     "-force",   "-strict", "-r"};

bool IsHelp(const std::string& argument)
{
    return argument == "-help" || argument == "--help";
}

bool IsVersion(const std::string& argument)
{
    return argument == "-version" || argument == "--version";
}

// Words that ask a question where an option may stand; elsewhere they are
// names like any other.
bool IsQuestion(const std::string& argument)
{
    return IsHelp(argument) || IsVersion(argument);
}

// The words that can only be options: a texture may be named "-help", not "-mkdir".
bool IsOptionWord(const std::string& argument)
{
    return std::find(kOptionWords.begin(), kOptionWords.end(), argument) != kOptionWords.end();
}

// Gives an empty string for text that fits, which the parser's fail ignores, so the result can be
// passed on untested.
std::string CheckMaterialText(const std::string& what, const std::string& text)
{
    if (!FitsMaterialText(text))
        return what + " \"" + text + "\" holds a double quote or a line break, which a material file cannot hold";
    return {};
}

std::string CheckTexture(const std::string& texture)
{
    if (texture.empty())
        return "the texture name is empty";
    return CheckMaterialText("the texture name", texture);
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLineResult result;
    CommandLine& command = result.command;
    // Keeps the first error. An empty text leaves result.error empty, so a check that passed
    // changes nothing and a later error can still be recorded.
    auto fail = [&](std::string error) {
        if (result.error.empty())
            result.error = std::move(error);
    };
    if (arguments.empty()) {
        result.error = "no texture given";
        return result;
    }
    // The option loop stops short of the last argument, so a lone -help would otherwise be taken
    // as a texture.
    if (arguments.size() == 1 && IsQuestion(arguments[0])) {
        command.help = IsHelp(arguments[0]);
        command.version = IsVersion(arguments[0]);
        return result;
    }
    const std::size_t last = arguments.size() - 1;

    // Options until the first other word; the scan goes on past an error so
    // that -nopause is known even then and a failed run does not wait either.
    std::size_t i = 0;
    for (; i < last; ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-nopause") {
            command.noPause = true;
        } else if (argument == "-mkdir") {
            command.makeFolders = true;
        } else if (argument == "-force") {
            command.force = true;
        } else if (argument == "-strict") {
            command.strict = true;
        } else if (argument == "-r") {
            command.recursive = true;
        } else if (IsHelp(argument)) {
            command.help = true;
        } else if (IsVersion(argument)) {
            command.version = true;
        } else if (argument == "-shader") {
            // The value may not be the last argument: "-shader a.tga" has last = 1, so i + 1 >=
            // last and a.tga is not taken as the shader.
            if (i + 1 >= last)
                fail("-shader needs a shader name");
            else if (command.shader)
                fail("-shader given twice");
            else
                command.shader = arguments[i + 1];
            ++i;
        } else if (argument == "-vmtparam") {
            if (i + 2 >= last)
                fail("-vmtparam needs a key and a value");
            else
                command.parameters.emplace_back(arguments[i + 1], arguments[i + 2]);
            // After an error this can carry i past last: "-vmtparam a" has last = 1 and leaves the
            // loop with i = 3, so the texture loop below tests its bounds and adds nothing.
            i += 2;
        } else if (!argument.empty() && argument.front() == '-') {
            fail("unknown option \"" + argument + "\"");
        } else {
            // An empty argument also ends the options; CheckTexture rejects it later.
            break;
        }
    }
    // Catches "vtex -nopause", where the loop never saw the word, so noPause has to be set here.
    if (IsOptionWord(arguments[last])) {
        command.noPause = command.noPause || arguments[last] == "-nopause";
        fail("no texture given (the texture comes last)");
    }
    // A question is answered even if other arguments are wrong: the new result carries no error,
    // and the textures have not been collected yet.
    if (command.help || command.version)
        return {command, {}};
    for (; i <= last && i < arguments.size(); ++i) {
        // The last argument is exempt: "a.tga -help" names two textures, while "a.tga -help b.tga"
        // is an error.
        if (i < last && (IsOptionWord(arguments[i]) || IsQuestion(arguments[i])))
            fail("options come before the textures: \"" + arguments[i] + "\"");
        command.textures.push_back(arguments[i]);
    }
    if (!result.error.empty())
        return result;

    for (const auto& texture : command.textures)
        fail(CheckTexture(texture));
    if (command.shader) {
        if (command.shader->empty())
            fail("the shader name is empty");
        else
            fail(CheckMaterialText("the shader name", *command.shader));
    }
    for (const auto& [key, value] : command.parameters) {
        if (key.empty())
            fail("a -vmtparam key is empty");
        fail(CheckMaterialText("the key", key));
        fail(CheckMaterialText("the value of " + key, value));
    }
    return result;
}

// RunParsedCommandLine prints this on out when asked, and on err after the message for bad
// arguments. A change to the options has to be matched here by hand.
std::string UsageText()
{
    return "Usage: vtex [-nopause] [-shader NAME] {-vmtparam KEY VALUE} [-mkdir] TEXTURE\n"
           "       vtex [options] TEXTURE...\n"
           "       vtex [options] -r FOLDER...\n"
           "\n"
           "Compiles TEXTURE (TGA, PNG, BMP, PSD, or PFM for HDR; width and height powers of\n"
           "two up to 8192) into a .vtf texture, and with -shader also writes a .vmt material.\n"
           "A texture below a folder named materialsrc goes to the same sub-folders below\n"
           "the materials folder beside it; any other texture gets its files beside itself.\n"
           "Settings come from the compile options file beside the texture: its name up to\n"
           "the first \".\" plus \".txt\", e.g. \"nolod\", \"&nolod\", \"nolod 1\", \"bumpscale 2.5\",\n"
           "\"\\\"clamps\\\" \\\"1\\\"\" (\"nolod 0\" is off). TEXTURE may be that options file itself:\n"
           "NAME.txt compiles NAME.tga (.psd, .png, .bmp, .pfm), the frames NAME000... of\n"
           "startframe to endframe, or the cube map faces NAMErt, NAMElf, NAMEbk, NAMEft,\n"
           "NAMEup and NAMEdn.\n"
           "\n"
           "  -nopause             end at once instead of waiting for Enter\n"
           "  -shader NAME         write a material with this shader\n"
           "  -vmtparam KEY VALUE  add a parameter to the material (repeatable, kept in order)\n"
           "  -mkdir               create missing output folders\n"
           "  -r                   compile every texture below each FOLDER\n"
           "  -force               with several textures or -r: compile those up to date too\n"
           "  -strict              fail a texture whose options file holds a key or a value\n"
           "                       that is not understood (otherwise a warning)\n"
           "  -help, --help        print this text\n"
           "  -version, --version  print the version\n"
           "\n"
           "Several textures or -r compile in parallel, one line each, and skip a texture\n"
           "whose .vtf is newer than its images and options file.\n"
           "The last argument is always a texture or folder. Exit status: 0 done, 1 failed,\n"
           "2 bad arguments.\n";
}

// VTEX_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
std::string VersionText()
{
    return "vtex " VTEX_VERSION "\n";
}

}  // namespace vtex
