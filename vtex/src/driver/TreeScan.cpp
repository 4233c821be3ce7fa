#include "driver/TreeScan.h"

#include "base/FileError.h"
#include "base/PathText.h"
#include "driver/TextureSource.h"
#include "input/CompileOptions.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>
#include <tuple>

namespace vtex {
namespace {

std::string NameOf(const std::filesystem::path& file)
{
    return PathToUtf8(file.filename());
}

std::string StemOf(const std::filesystem::path& file)
{
    const std::string name = NameOf(file);
    return name.substr(0, name.find('.'));
}

// How strongly a file claims the texture that its stem names; lower wins.
std::tuple<int, int, std::string> Preference(const std::filesystem::path& file)
{
    if (IsOptionsFile(file))
        return {0, 0, NameOf(file)};  // an animation or cube map made of the others
    const std::string name = NameOf(file);
    const std::string extension = LowerExtension(file);
    const int exact = StemOf(file) + PathToUtf8(file.extension()) == name ? 0 : 1;
    int rank = 0;
    while (rank < 5 && extension != kImageExtensions[rank])
        ++rank;
    return {1 + exact, rank, name};
}

struct FolderFiles {
    std::filesystem::path folder;
    std::vector<std::filesystem::path> files;
};

// Every folder below root with its files, hidden ones left out, in path order. A folder that
// cannot be listed, whole or in part, is a failure: the textures it holds are
// not to go unmentioned.
std::vector<FolderFiles> ListFolders(const std::filesystem::path& root, std::vector<TreeTexture>& failures)
{
    std::vector<FolderFiles> folders;
    std::vector<std::filesystem::path> pending{root};
    while (!pending.empty()) {
        FolderFiles listed{pending.back(), {}};
        pending.pop_back();
        std::error_code error;
        for (std::filesystem::directory_iterator it(listed.folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::filesystem::path& path = it->path();
            if (IsHidden(path))
                continue;
            std::error_code typeError;
            // Links to folders are not followed, links to files are.
            if (it->symlink_status(typeError).type() == std::filesystem::file_type::directory)
                pending.push_back(path);
            else if (it->is_regular_file(typeError) ||
                     (typeError && (IsImageFile(path) || IsOptionsFile(path))))  // fails with its reason when read
                listed.files.push_back(path);
        }
        if (error) {
            const std::string shown =
                listed.folder == root ? PathToDisplay(root) : PathToDisplay(listed.folder.lexically_relative(root));
            failures.push_back({listed.folder, shown + "/",
                                "cannot read the folder: " + FileErrorText(listed.folder, error) +
                                    "; the textures in it are not compiled"});
        }
        folders.push_back(std::move(listed));
    }
    std::sort(folders.begin(), folders.end(),
              [](const FolderFiles& a, const FolderFiles& b) { return a.folder < b.folder; });
    return folders;
}

struct Candidate {
    std::filesystem::path file;
    std::string failure;  // an options file that cannot be read
};

}  // namespace

TreeScan ScanTree(const std::filesystem::path& root)
{
    TreeScan scan;
    for (const auto& [folder, files] : ListFolders(root, scan.textures)) {
        const FolderIndex index(folder);
        std::set<std::filesystem::path> claimed;
        // The candidates for each output, by its name in lower case: names that
        // differ only in case make one file on Windows and in the engine.
        std::map<std::string, std::vector<Candidate>> byStem;
        for (const auto& file : files) {
            if (!IsOptionsFile(file))
                continue;
            try {
                const CompileOptions fileOptions = ReadCompileOptions(file);
                if (const auto own = OwnTextureFiles(file, fileOptions, index)) {
                    claimed.insert(own->begin(), own->end());
                    byStem[LowerAscii(StemOf(file))].push_back({file, {}});
                }
            } catch (const std::exception& e) {
                // What it may stand for fails with it, rather than compile alone.
                const auto mayStandFor = FilesItMayStandFor(file, index);
                claimed.insert(mayStandFor.begin(), mayStandFor.end());
                byStem[LowerAscii(StemOf(file))].push_back({file, e.what()});
            }
        }
        for (const auto& file : files) {
            if (IsImageFile(file) && !claimed.count(file))
                byStem[LowerAscii(StemOf(file))].push_back({file, {}});
        }
        for (auto& [stem, candidates] : byStem) {
            std::sort(candidates.begin(), candidates.end(),
                      [](const auto& a, const auto& b) { return Preference(a.file) < Preference(b.file); });
            auto display = [&](const std::filesystem::path& file) {
                return PathToDisplay(file.lexically_relative(root));
            };
            const Candidate& chosen = candidates.front();
            scan.textures.push_back({chosen.file, display(chosen.file), chosen.failure});
            for (std::size_t i = 1; i < candidates.size(); ++i)
                scan.notes.push_back(display(candidates[i].file) + ": left out, as " + display(chosen.file) +
                                     " makes the same texture");
        }
    }
    std::sort(scan.textures.begin(), scan.textures.end(),
              [](const TreeTexture& a, const TreeTexture& b) { return a.display < b.display; });
    return scan;
}

}  // namespace vtex
