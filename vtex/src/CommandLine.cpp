/*
 * Turns the argument list into a CommandLine or a one-sentence error, which is returned in the
 * result and not printed here. ParseCommandLine first scans the whole list for -nopause and the
 * help words, then walks from left to right over all but the last argument. Only after that walk
 * does it check the texture and the texts meant for the material file. The first error found is
 * the one kept.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>

namespace vtex {
namespace {

// These words also mark a missing shader name or texture. The help words can be left out because
// ParseCommandLine returns on them before it asks IsOptionWord. A new option needs an entry here
// and a branch in the loop.
constexpr std::array<const char*, 4> kOptionWords = {"-nopause", "-shader", "-vmtparam", "-mkdir"};

bool IsHelp(const std::string& argument)
{
    return argument == "-help" || argument == "--help";
}

bool IsOptionWord(const std::string& argument)
{
    return std::find(kOptionWords.begin(), kOptionWords.end(), argument) != kOptionWords.end();
}

// A material file holds each text in double quotes, one entry to a line.
std::string CheckMaterialText(const std::string& what, const std::string& text)
{
    if (text.find_first_of("\"\r\n") != std::string::npos)
        return what + " \"" + text + "\" holds a double quote or a line break, which a material file cannot hold";
    // Empty means usable, so callers assign the outcome straight to result.error.
    return {};
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLineResult result;
    CommandLine& command = result.command;
    if (arguments.empty()) {
        result.error = "no texture given";
        return result;
    }
    // Known even when the rest is wrong, so that a failed run does not wait either.
    command.noPause = std::find(arguments.begin(), arguments.end(), "-nopause") != arguments.end();
    // Help wins wherever it stands; a texture or value named "-help" is not worth telling apart.
    if (std::any_of(arguments.begin(), arguments.end(), IsHelp)) {
        command.help = true;
        return result;
    }
    // The list is not empty here, so this cannot wrap. With a single argument the loop does not
    // run and that argument is the texture.
    const std::size_t last = arguments.size() - 1;

    for (std::size_t i = 0; i < last && result.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        // Counts the arguments between this one and the texture, so that no option swallows the
        // texture as its value. For "-vmtparam KEY TEXTURE", last is 2 and i is 0, which leaves 1
        // and gives an error.
        const std::size_t valuesLeft = last - i - 1;
        if (argument == "-nopause") {
            // Already set by the scan above; the branch keeps the word from being reported as
            // unknown.
            command.noPause = true;
        } else if (argument == "-mkdir") {
            command.makeFolders = true;
        } else if (argument == "-shader") {
            // "-shader -mkdir TEXTURE" is thus a missing name, not a shader called "-mkdir".
            if (valuesLeft < 1 || IsOptionWord(arguments[i + 1]))
                result.error = "-shader needs a shader name";
            else if (command.shader)
                result.error = "-shader given twice";
            else
                command.shader = arguments[++i];
        } else if (argument == "-vmtparam") {
            if (valuesLeft < 2) {
                result.error = "-vmtparam needs a key and a value";
            } else {
                // Unlike a shader name, a key or value may be an option word. A repeated key is
                // kept as a further entry.
                command.parameters.emplace_back(arguments[i + 1], arguments[i + 2]);
                i += 2;
            }
        } else {
            result.error = "unknown option \"" + argument + "\"";
        }
    }
    if (!result.error.empty())
        return result;

    command.texture = arguments[last];
    if (IsOptionWord(command.texture)) {
        result.error = "no texture given (the texture comes last)";
        return result;
    }
    if (command.texture.empty()) {
        result.error = "the texture name is empty";
        return result;
    }
    // The optional tells an absent -shader from one given an empty name.
    if (command.shader) {
        if (command.shader->empty())
            result.error = "the shader name is empty";
        else
            result.error = CheckMaterialText("the shader name", *command.shader);
    }
    // Parameters are checked even when no -shader was given.
    for (const auto& [key, value] : command.parameters) {
        if (!result.error.empty())
            break;
        if (key.empty())
            result.error = "a -vmtparam key is empty";
        else
            result.error = CheckMaterialText("the key", key);
        // The key has passed its own check by now, so this message never quotes one with a line
        // break in it.
        if (result.error.empty())
            result.error = CheckMaterialText("the value of " + key, value);
    }
    return result;
}

std::string UsageText()
{
    // The option words are repeated by hand here and must follow the parser.
    return "Usage: vtex [-nopause] [-shader NAME] {-vmtparam KEY VALUE} [-mkdir] TEXTURE\n"
           "\n"
           "Compiles TEXTURE (TGA, PNG, BMP or PSD; width and height powers of two up to 8192)\n"
           "into a .vtf texture, and with -shader also writes a .vmt material for it.\n"
           "A texture below a folder named materialsrc goes to the same sub-folders below\n"
           "the materials folder beside it; any other texture gets its files beside itself.\n"
           "Flags are read from the compile options file beside the texture: its name up to\n"
           "the first \".\" plus \".txt\", one flag a line: nolod, nomip, clamps, clampt, skybox,\n"
           "nocompress, nonice, dxt5 (written \"&nolod\", \"nolod\", \"nolod 1\"; \"nolod 0\" is off).\n"
           "\n"
           "  -nopause             end at once instead of waiting for Enter\n"
           "  -shader NAME         write a material with this shader\n"
           "  -vmtparam KEY VALUE  add a parameter to the material (repeatable, kept in order)\n"
           "  -mkdir               create missing output folders\n"
           "  -help, --help        print this text\n"
           "\n"
           "TEXTURE is always the last argument. Exit status: 0 done, 1 failed, 2 bad arguments.\n";
}

}  // namespace vtex
