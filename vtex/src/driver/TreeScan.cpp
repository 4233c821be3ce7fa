#include "driver/TreeScan.h"

#include "base/PathText.h"
#include "driver/TextureSource.h"
#include "input/CompileOptions.h"

#include <algorithm>
#include <cctype>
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

bool IsHidden(const std::filesystem::path& file)
{
    const std::string name = NameOf(file);
    return !name.empty() && name.front() == '.';
}

// How strongly a file claims the texture that its stem names; lower wins.
std::tuple<int, int, std::string> Preference(const std::filesystem::path& file)
{
    if (IsOptionsFile(file))
        return {0, 0, NameOf(file)};  // an animation or cube map made of the others
    const std::string name = NameOf(file);
    std::string extension = PathToUtf8(file.extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const int exact = StemOf(file) + PathToUtf8(file.extension()) == name ? 0 : 1;
    int rank = 0;
    while (rank < 5 && extension != kImageExtensions[rank])
        ++rank;
    return {1 + exact, rank, name};
}

}  // namespace

TreeScan ScanTree(const std::filesystem::path& root)
{
    std::map<std::filesystem::path, std::vector<std::filesystem::path>> folders;  // folder -> its files
    std::error_code error;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (std::filesystem::recursive_directory_iterator it(root, options, error), end; !error && it != end;
         it.increment(error)) {
        if (IsHidden(it->path())) {
            if (it->is_directory(error))
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(error))
            folders[it->path().parent_path()].push_back(it->path());
    }

    TreeScan scan;
    for (const auto& [folder, files] : folders) {
        const FolderIndex index(folder);
        std::set<std::filesystem::path> claimed;
        std::map<std::string, std::vector<std::filesystem::path>> byStem;  // candidates for each output
        for (const auto& file : files) {
            if (!IsOptionsFile(file))
                continue;
            CompileOptions fileOptions;
            try {
                fileOptions = ReadCompileOptions(file);
            } catch (const std::exception&) {
                continue;  // unreadable: no texture of its own; an image that needs it says so
            }
            if (const auto own = OwnTextureFiles(file, fileOptions.settings, index)) {
                claimed.insert(own->begin(), own->end());
                byStem[StemOf(file)].push_back(file);
            }
        }
        for (const auto& file : files) {
            if (IsImageFile(file) && !claimed.count(file))
                byStem[StemOf(file)].push_back(file);
        }
        for (auto& [stem, candidates] : byStem) {
            std::sort(candidates.begin(), candidates.end(),
                      [](const auto& a, const auto& b) { return Preference(a) < Preference(b); });
            auto display = [&](const std::filesystem::path& file) {
                return PathToDisplay(file.lexically_relative(root));
            };
            scan.textures.push_back({candidates.front(), display(candidates.front())});
            for (std::size_t i = 1; i < candidates.size(); ++i)
                scan.notes.push_back(display(candidates[i]) + ": left out, as " + display(candidates.front()) +
                                     " makes the same texture");
        }
    }
    std::sort(scan.textures.begin(), scan.textures.end(),
              [](const TreeTexture& a, const TreeTexture& b) { return a.display < b.display; });
    return scan;
}

}  // namespace vtex
