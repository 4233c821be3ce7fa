/*
 * Builds a material file's text by plain concatenation; nothing is escaped or checked here, so
 * callers must first hold shader, keys and values to FitsMaterialText.
 */
#include "output/VmtWriter.h"

namespace vtex {
namespace {

void AddParameter(std::string& text, const std::string& key, const std::string& value)
{
    text += "\t\"" + key + "\" \"" + value + "\"\r\n";
}

}  // namespace

bool FitsMaterialText(const std::string& text)
{
    return text.find_first_of("\"\r\n") == std::string::npos;
}

std::string MaterialText(const std::string& shader, const std::string& baseTexture,
                         const MaterialParameters& parameters)
{
    std::string text = "\"" + shader + "\"\r\n{\r\n";
    // Keys are not compared, so a $basetexture among the parameters would become a second entry.
    AddParameter(text, "$basetexture", baseTexture);
    for (const auto& [key, value] : parameters)
        AddParameter(text, key, value);
    text += "}\r\n";
    return text;
}

}  // namespace vtex
