#pragma once

#include "driver/CommandLine.h"

#include <ostream>

namespace vtex {

// Compiles several textures, or every texture below folders (-r), side by side
// on one thread pool within a memory budget. Each texture gets one line on out
// as it ends ("[12/340] brick/wall.tga → materials/brick/wall.vtf"), or its
// error on err; a texture whose record vouches for its .vtf (see
// TextureRecord.h) and whose material, with -shader, says what it would is
// skipped unless -force. A summary follows, then the failures again. Returns
// 1 when any texture failed, else 0.
int RunBatch(const CommandLine& command, std::ostream& out, std::ostream& err);

}  // namespace vtex
