#pragma once

#include "encoding/AlphaEncoderSettings.h"
#include "vtex/Image.h"

#include <string>

namespace vtex::bench {

// Prints, for the alpha blocks of an image that stb_dxt does not encode
// exactly (every `stride`th of them), how the alpha search's error compares
// with the least of all endpoint pairs, and stb_dxt's and libsquish's; and
// the time the search takes on all of them.
void PrintAlphaSearchReport(const char* name, const RgbaImage& image, int stride, const AlphaEncoderSettings& settings);

// Sets a number of AlphaEncoderSettings from "NAME=VALUE"; false when there
// is no such setting or the value is out of its range.
bool ApplyAlphaSetting(const std::string& text, AlphaEncoderSettings& settings);

// The settings as "NAME=VALUE ...", and each with its range.
std::string AlphaSettingsText(const AlphaEncoderSettings& settings);
std::string AlphaSettingsUsage();

}  // namespace vtex::bench
