/*
 * Swaps one texture's finished temporaries into place under a single lock, in separate passes:
 * clear leftovers, check the targets, rename, flush the folders, then run the callback.
 */
#include "output/OutputCommit.h"

#include "base/PathText.h"
#include "output/FileLock.h"

#include <algorithm>

namespace vtex {

std::filesystem::path OutputLockFile(const std::filesystem::path& output)
{
    // wall.vtf and wall.vmt both reduce to wall, so both give the lock file .wall.vtex.lock.
    return HiddenFileBeside(std::filesystem::path(output).replace_extension(), kLockFileSuffix);
}

void CommitOutputs(const std::vector<AtomicFile*>& given, std::ostream& out, const std::function<void()>& afterwards)
{
    std::vector<AtomicFile*> files;
    std::copy_if(given.begin(), given.end(), std::back_inserter(files), [](AtomicFile* file) { return file; });
    if (files.empty())
        return;
    const std::filesystem::path& first = files.front()->Target();
    const FileLock lock(OutputLockFile(first), [&] {
        out << "  waiting   for another run writing \"" << PathToUtf8(std::filesystem::path(first).replace_extension())
            << "\" to finish" << std::endl;
    });
    for (AtomicFile* file : files) {
        RemoveStaleTemporaries(file->Target());
        RemoveAbandonedLocks(file->Target().has_parent_path() ? file->Target().parent_path() : ".");
    }
    // A pass of its own: a throw here leaves all the old files in place, whereas one between two
    // commits leaves the first already replaced.
    for (AtomicFile* file : files)
        file->CheckReplaceable();
    for (AtomicFile* file : files)
        file->Commit();
    for (AtomicFile* file : files)
        FlushFolder(file->Target().parent_path());
    if (afterwards)
        afterwards();
}

}  // namespace vtex
