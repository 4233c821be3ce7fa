#pragma once

#include "output/AtomicFile.h"

#include <functional>
#include <ostream>
#include <vector>

namespace vtex {

// Puts the finished files of one texture (its .vtf and, when there is one,
// its .vmt; null entries are skipped) in place of the old ones, so that the
// files on disk always come from one run: runs on the same output take turns
// (saying on `out` when one waits), and nothing is replaced until every file
// can be. Also removes what killed runs left behind for these files and the
// locks they left in these folders. Then, still holding the turn, calls
// `afterwards`. Throws CompileError.
void CommitOutputs(const std::vector<AtomicFile*>& files, std::ostream& out,
                   const std::function<void()>& afterwards = {});

// The lock that runs writing `output` (any of a texture's files) take: named
// after it without its extension, so all files of one texture share it.
std::filesystem::path OutputLockFile(const std::filesystem::path& output);

}  // namespace vtex
