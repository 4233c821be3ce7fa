#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vtftool {

enum class Command { Help, Info, Export };
enum class ImageType { Png, Tga, Pfm };

// Which image of a texture: unset parts take 0 (the largest level, the
// first frame, face and slice).
struct ImageChoice {
    std::optional<std::uint32_t> level, frame, face, slice;
};

struct Arguments {
    Command command = Command::Help;
    std::vector<std::string> files;  // info: the files; export: the file, or with -r the folder
    std::optional<std::string> output;
    ImageChoice choice;
    bool all = false;        // every image of the texture
    bool recursive = false;  // export: every .vtf below the folder
    std::optional<ImageType> type;
};

struct ParsedArguments {
    Arguments arguments;
    std::string error;  // empty when the arguments are usable
};

// Reads COMMAND [options] FILE... (the arguments after the program's name).
ParsedArguments ParseArguments(const std::vector<std::string>& words);

// The type that a file name's extension asks for, if any.
std::optional<ImageType> TypeOfName(const std::string& name);
const char* ExtensionOf(ImageType type);  // ".png", ".tga", ".pfm"

std::string UsageText();

}  // namespace vtftool
