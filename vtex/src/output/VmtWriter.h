#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vtex {

using MaterialParameters = std::vector<std::pair<std::string, std::string>>;

// Whether a material file can hold the text: it holds each text in double
// quotes, one entry to a line, so neither a double quote nor a line break.
bool FitsMaterialText(const std::string& text);

// The material file's text: the shader in quotes, "{", "$basetexture" and then
// each parameter in the order given (a tab, the key and the value each in
// quotes, one space between), "}". Lines end in CR LF.
std::string MaterialText(const std::string& shader, const std::string& baseTexture,
                         const MaterialParameters& parameters);

}  // namespace vtex
