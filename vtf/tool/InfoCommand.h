#pragma once

#include "vtf/VtfFile.h"

#include <ostream>
#include <string>
#include <vector>

namespace vtftool {

// Everything a texture file's structure holds, one "key value" line each,
// for a script to read: the header's fields, the flags and the format by
// name, the frames, faces, slices and levels with where they lie, and each
// resource with what it holds; "error REASON" last for a refused file.
void WriteInfo(const std::string& path, const vtf::Texture& texture, std::ostream& out);

// `vtftool info FILE...`: each file's lines, a blank line between files.
// Returns 0, or 1 when any file was refused.
int RunInfo(const std::vector<std::string>& files, std::ostream& out);

}  // namespace vtftool
