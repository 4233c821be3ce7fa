#pragma once

#include "vtex/Image.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vtex {

// Runs the compiler in this process on the arguments of its command line (the
// program's name left out) and returns its exit status, as the program ends
// with -nopause: the same files, messages on out and err, and no wait for Enter.
int RunVtex(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Compiles an image held in memory with the settings of an options file's
// text into the bytes of its .vtf file, as a compile of that image would.
// Throws CompileError (or std::bad_alloc) when it cannot.
std::vector<std::uint8_t> CompileImageToVtf(const RgbaImage& image, const std::string& optionsText);

}  // namespace vtex
