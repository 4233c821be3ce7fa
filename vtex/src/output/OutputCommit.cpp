#include "output/OutputCommit.h"

#include "base/PathText.h"
#include "output/FileLock.h"

#include <algorithm>

namespace vtex {

std::filesystem::path OutputLockFile(const std::filesystem::path& output)
{
    return HiddenFileBeside(std::filesystem::path(output).replace_extension(), ".vtex.lock");
}

void CommitOutputs(const std::vector<AtomicFile*>& given, std::ostream& out)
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
    for (AtomicFile* file : files)
        RemoveStaleTemporaries(file->Target());
    for (AtomicFile* file : files)
        file->CheckReplaceable();
    for (AtomicFile* file : files)
        file->Commit();
    for (AtomicFile* file : files)
        FlushFolder(file->Target().parent_path());
}

}  // namespace vtex
