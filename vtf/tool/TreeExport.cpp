/*
 * Exports every texture below a folder in parallel. The walk gives a sorted list, whose indices
 * then tie together sizes, queue and outcomes. Workers take indices from a shared atomic counter,
 * export without a lock, and report each result under a mutex. A failure is kept as text in its
 * outcome, so one bad texture doesn't stop the others. The summary is built only after all workers
 * have been joined.
 */
#include "TreeExport.h"

#include "ImageExport.h"
#include "OutputFolder.h"
#include "ToolPlatform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace vtftool {
namespace {

bool IsTextureFile(const std::filesystem::path& path)
{
    return LowerAscii(PathToUtf8(path.extension())) == ".vtf";
}

// A set failure marks the texture as failed; written is then empty, even if some images were saved
// before the error, since it is assigned only when ExportImages returns.
struct Outcome {
    std::vector<std::filesystem::path> written;
    std::optional<std::string> failure;
};

// Runs on worker threads, where an escaping exception would end the whole program, so standard
// exceptions become the outcome's failure text. The output name starts from the path relative to
// the tree, and the folder decides where each image goes.
Outcome ExportOne(const TreeFile& texture, const OutputFolder& folder, const ExportRequest& request)
{
    Outcome outcome;
    try {
        const vtf::File file = ReadTextureFile(texture.path);
        const std::filesystem::path name = DefaultOutput(texture.relative, request.type);
        outcome.written =
            ExportImages(file, name, request, [&](const std::filesystem::path& image) { return folder.Place(image); });
    } catch (const std::exception& e) {
        outcome.failure = e.what();
    }
    return outcome;
}

}  // namespace

std::vector<TreeFile> FindTextures(const std::filesystem::path& root)
{
    std::vector<TreeFile> files;
    std::error_code error;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (std::filesystem::recursive_directory_iterator it(root, options, error), end; !error && it != end;
         it.increment(error)) {
        if (IsHidden(it->path())) {
            // Must come before the next increment, which would otherwise enter the hidden folder:
            // skipping the entry alone would still list what lies inside.
            if (it->is_directory(error))
                it.disable_recursion_pending();
            continue;
        }
        // The name is tested first, so other files need no type check. A folder called "x.vtf" is
        // not listed, but is still walked.
        if (IsTextureFile(it->path()) && it->is_regular_file(error))
            files.push_back({it->path(), it->path().lexically_relative(root)});
    }
    // Directory iteration has no set order; sorting makes the list, and the failure summary that
    // follows it, the same on each run over the same tree.
    std::sort(files.begin(), files.end(), [](const TreeFile& a, const TreeFile& b) {
        return PathToDisplay(a.relative) < PathToDisplay(b.relative);
    });
    return files;
}

int RunTreeExport(const Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const auto started = std::chrono::steady_clock::now();
    const std::filesystem::path root = PathFromUtf8(arguments.files.front());
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        err << "vtftool: error: " << PathToUtf8(root) << ": not a folder" << std::endl;
        return 1;
    }
    // Without an output argument, the tree's own folder takes the images.
    const OutputFolder folder(arguments.output ? PathFromUtf8(*arguments.output) : root);
    const std::vector<TreeFile> textures = FindTextures(root);
    // Checked before the output folder is created, so a tree with no textures counts as success
    // and doesn't get that far.
    if (textures.empty()) {
        out << "vtftool: no .vtf files below " << PathToUtf8(root) << std::endl;
        return 0;
    }
    try {
        folder.Create();
    } catch (const std::exception& e) {
        err << "vtftool: error: " << e.what() << std::endl;
        return 1;
    }
    const ExportRequest request = RequestOf(arguments);

    // The largest first, so that none is left to run alone at the end.
    std::vector<std::size_t> queue(textures.size());
    std::vector<std::uintmax_t> sizes(textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        queue[i] = i;
        sizes[i] = std::filesystem::file_size(textures[i].path, error);
    }
    // Sorts indices rather than textures, so that textures, sizes and outcomes keep matching.
    // Sizes 10, 50, 50 give the queue 1, 2, 0: equal sizes stay in path order.
    std::stable_sort(queue.begin(), queue.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });

    // Sized in full before any thread starts: each worker writes only the slot of the index it
    // took, so no lock is needed and no element moves.
    std::vector<Outcome> outcomes(textures.size());
    std::mutex report;
    std::size_t done = 0;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each position to one worker only. Past the end, each worker
        // draws one more number and stops.
        for (std::size_t n; (n = next++) < queue.size();) {
            const std::size_t i = queue[n];
            outcomes[i] = ExportOne(textures[i], folder, request);
            const Outcome& outcome = outcomes[i];
            // Taken after the export, so that only the reporting is serial. It guards the done
            // counter and both streams, keeping lines whole and their numbers rising.
            const std::lock_guard lock(report);
            char counter[48];
            std::snprintf(counter, sizeof counter, "[%llu/%llu] ", static_cast<unsigned long long>(++done),
                          static_cast<unsigned long long>(textures.size()));
            const std::string name = PathToDisplay(textures[i].relative);
            if (outcome.failure) {
                err << counter << name << ": error: " << *outcome.failure << std::endl;
                continue;
            }
            out << counter << name << " \u2192 " << ShownFromCurrentFolder(outcome.written.front());
            if (outcome.written.size() > 1)
                out << " and " << outcome.written.size() - 1 << " more";
            out << std::endl;
        }
    };
    std::vector<std::thread> workers;
    // Never more workers than textures: 3 textures on 8 CPUs give 3, of which two are new threads
    // and the third is this one.
    const std::size_t count = std::min<std::size_t>(UsableCpuCount(), textures.size());
    for (std::size_t w = 1; w < count; ++w)
        workers.emplace_back(work);
    work();
    // The outcomes may be read without the lock only once every worker has been joined.
    for (auto& worker : workers)
        worker.join();

    std::size_t failed = 0;
    for (const Outcome& outcome : outcomes)
        failed += outcome.failure.has_value();
    out << "vtftool: " << textures.size() << (textures.size() == 1 ? " texture: " : " textures: ")
        << textures.size() - failed << " exported, " << failed << " failed, in " << SecondsSince(started) << std::endl;
    if (failed > 0) {
        err << "vtftool: failed:" << std::endl;
        for (std::size_t i = 0; i < textures.size(); ++i) {
            if (outcomes[i].failure)
                err << "  " << PathToDisplay(textures[i].relative) << ": " << *outcomes[i].failure << std::endl;
        }
    }
    return failed > 0 ? 1 : 0;
}

}  // namespace vtftool
