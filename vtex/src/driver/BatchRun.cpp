#include "driver/BatchRun.h"

#include "base/PathText.h"
#include "base/ThreadPool.h"
#include "driver/MemoryBudget.h"
#include "driver/TextureJob.h"
#include "driver/TextureRecord.h"
#include "driver/TextureSource.h"
#include "driver/TreeScan.h"
#include "input/FileBytes.h"
#include "input/ImageProbe.h"
#include "output/FileLock.h"
#include "output/OutputCommit.h"
#include "output/VmtWriter.h"
#include "platform/ElapsedText.h"
#include "vtex/CompileError.h"
#include "vtex/OutputPlacement.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace vtex {
namespace {

enum class Outcome { Pending, Compiled, UpToDate, Failed };

struct Entry {
    std::filesystem::path input;
    std::string display;
    Outcome outcome = Outcome::Pending;
    std::optional<FailureText> failure;
    OutputPlace place;
    TextureSource source;
    std::uint64_t memory = 0;  // estimated peak while it compiles
};

// Writes each texture's lines whole, however many threads end at once.
class Progress {
public:
    Progress(std::ostream& out, std::ostream& err, std::size_t total, bool material)
        : out_(out), err_(err), total_(total), material_(material)
    {
    }

    void Report(const Entry& entry)
    {
        std::lock_guard lock(mutex_);
        char counter[48];
        std::snprintf(counter, sizeof counter, "[%llu/%llu] ", static_cast<unsigned long long>(++done_),
                      static_cast<unsigned long long>(total_));
        if (entry.outcome != Outcome::UpToDate)
            PrintWarnings(entry.source, err_);
        switch (entry.outcome) {
        case Outcome::Compiled:
            out_ << counter << entry.display << " \u2192 " << ShownFromCurrentFolder(entry.place.vtf)
                 << (material_ ? " + .vmt" : "") << std::endl;
            break;
        case Outcome::UpToDate: out_ << counter << entry.display << ": up to date" << std::endl; break;
        case Outcome::Failed:
        case Outcome::Pending:
            err_ << counter << entry.display << ": error: " << FailureLine(entry) << std::endl;
            break;
        }
    }

    static std::string FailureLine(const Entry& entry)
    {
        if (!entry.failure)
            return "not compiled";
        const FailureText& failure = *entry.failure;
        if (failure.file.empty() || failure.file == entry.input)
            return failure.message;
        return ShownFromCurrentFolder(failure.file) + ": " + failure.message;
    }

private:
    std::ostream& out_;
    std::ostream& err_;
    std::mutex mutex_;
    const std::size_t total_;
    const bool material_;
    std::size_t done_ = 0;
};

std::vector<Entry> CollectEntries(const CommandLine& command, std::ostream& out)
{
    std::vector<Entry> entries;
    std::set<std::filesystem::path> seen;
    // The entry made, or none for an input named twice (one texture).
    auto add = [&](const std::filesystem::path& input, std::string display) -> Entry* {
        std::error_code error;
        const std::filesystem::path key = std::filesystem::absolute(input, error).lexically_normal();
        if (!seen.insert(key).second)
            return nullptr;
        Entry entry;
        entry.input = input;
        entry.display = std::move(display);
        entries.push_back(std::move(entry));
        return &entries.back();
    };
    auto fail = [](Entry* entry, FailureText failure) {
        if (entry) {
            entry->outcome = Outcome::Failed;
            entry->failure = std::move(failure);
        }
    };
    for (const auto& name : command.textures) {
        const std::filesystem::path path = PathFromUtf8(name);
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) {
            add(path, name);
            continue;
        }
        if (!command.recursive) {
            fail(add(path, name), FailureText{{}, "a folder; -r compiles every texture below it"});
            continue;
        }
        const TreeScan scan = ScanTree(path);
        for (const auto& note : scan.notes)
            out << "vtex: " << note << std::endl;
        for (const auto& texture : scan.textures) {
            Entry* entry = add(texture.input, texture.display);
            if (!texture.failure.empty())
                fail(entry, FailureText{texture.input, texture.failure});
        }
    }
    return entries;
}

// Only what the texture's record vouches for is up to date; when in doubt, it
// is compiled.
bool IsUpToDate(const Entry& entry, const CommandLine& command)
{
    if (!RecordVouchesFor(entry.place.vtf, CurrentInputs(entry.source)))
        return false;
    return !command.shader || FileHoldsExactly(entry.place.vmt, MaterialText(*command.shader, entry.place.materialName,
                                                                             command.parameters));
}

// What a texture holds at its peak: every image's level 0 (a cube map's
// sphere map too), the file of one being read and one mip chain being
// encoded. An image whose size cannot be told counts as small; it fails as
// soon as it is read.
std::uint64_t EstimateMemory(const TextureSource& source)
{
    const auto dimensions = ProbeImage(source.images.front());
    if (!dimensions)
        return 0;
    const std::uint64_t image =
        std::uint64_t(dimensions->width) * std::uint64_t(dimensions->height) * 4 * (dimensions->hdr ? 4 : 1);
    // A .vtf source may hold several images; a cube map gets its sphere map.
    const std::uint64_t images = std::uint64_t(source.images.size()) * std::uint64_t(dimensions->images) +
                                 (source.kind == TextureKind::CubeMap ? 1 : 0);
    return image * (2 * images + 1);
}

// Everything but the compile itself: what the texture is made of, where it
// goes, and whether it is to be compiled at all.
void Prepare(Entry& entry, const CommandLine& command)
{
    try {
        entry.place = PlaceOutputs(entry.input);
        CheckMaterialName(entry.place, command, entry.input);
        entry.source = ResolveTexture(entry.input);
        CheckStrict(entry.source, command);
        if (!command.force && IsUpToDate(entry, command)) {
            entry.outcome = Outcome::UpToDate;
            RemoveAbandonedLock(OutputLockFile(entry.place.vtf));  // nothing else will, it is not written
        } else
            entry.memory = EstimateMemory(entry.source);
    } catch (...) {
        entry.outcome = Outcome::Failed;
        entry.failure = DescribeFailure(std::current_exception(), entry.input);
    }
}

// Two textures that would write one file: the later one fails. Names that
// differ only in letter case are one file on Windows and in the engine.
void RefuseSharedOutputs(std::vector<Entry>& entries)
{
    std::map<std::string, const Entry*> writers;
    for (auto& entry : entries) {
        if (entry.outcome == Outcome::Failed)
            continue;
        const auto [first, added] = writers.emplace(LowerAscii(PathToUtf8(entry.place.vtf)), &entry);
        if (added)
            continue;
        entry.outcome = Outcome::Failed;
        entry.failure = FailureText{{}, "makes the same file as " + first->second->display};
    }
}

}  // namespace

int RunBatch(const CommandLine& command, std::ostream& out, std::ostream& err)
{
    const auto started = std::chrono::steady_clock::now();
    std::vector<Entry> entries = CollectEntries(command, out);
    if (entries.empty()) {
        out << "vtex: no textures found" << std::endl;
        return 0;
    }

    ThreadPool pool;
    Progress progress(out, err, entries.size(), command.shader.has_value());
    pool.Run(entries.size(), [&](std::size_t i) {
        if (entries[i].outcome == Outcome::Pending)
            Prepare(entries[i], command);
    });
    RefuseSharedOutputs(entries);

    std::vector<Entry*> queue;
    for (auto& entry : entries) {
        if (entry.outcome == Outcome::Pending)
            queue.push_back(&entry);
        else
            progress.Report(entry);
    }
    // The largest first, so that none is left to run alone at the end.
    std::stable_sort(queue.begin(), queue.end(), [](const Entry* a, const Entry* b) { return a->memory > b->memory; });

    MemoryBudget budget(DefaultMemoryBudget());
    std::atomic<std::size_t> next{0};
    auto drive = [&] {
        std::ostream nowhere(nullptr);  // the single run's report lines
        for (std::size_t i; (i = next++) < queue.size();) {
            Entry& entry = *queue[i];
            budget.Acquire(entry.memory);
            try {
                CompileTextureFiles(entry.source, entry.place, command, pool, nowhere);
                entry.outcome = Outcome::Compiled;
            } catch (...) {
                entry.outcome = Outcome::Failed;
                entry.failure = DescribeFailure(std::current_exception(), entry.input);
            }
            budget.Release(entry.memory);
            progress.Report(entry);
        }
    };
    // Each driver does the serial part of its texture (reading, decoding,
    // writing) and lends its hands to the pool's jobs, its own and, through
    // the workers, the others'. Half again as many drivers as threads keep
    // enough textures under way that a driver waiting for its file, its disk
    // or its last jobs leaves no CPU idle (on 15 CPUs: 89 % busy with one per
    // thread, 91 % so, for about a fifth more memory at the peak).
    std::vector<std::thread> drivers;
    const std::size_t driverCount = std::min<std::size_t>(pool.ThreadCount() * 3 / 2, queue.size());
    for (std::size_t d = 1; d < driverCount; ++d)
        drivers.emplace_back(drive);
    drive();
    for (auto& driver : drivers)
        driver.join();

    std::size_t compiled = 0, upToDate = 0;
    std::vector<const Entry*> failed;
    for (const auto& entry : entries) {
        compiled += entry.outcome == Outcome::Compiled;
        upToDate += entry.outcome == Outcome::UpToDate;
        if (entry.outcome == Outcome::Failed)
            failed.push_back(&entry);
    }
    out << "vtex: " << entries.size() << (entries.size() == 1 ? " texture: " : " textures: ") << compiled
        << " compiled, " << upToDate << " up to date, " << failed.size() << " failed, in "
        << platform::SecondsSince(started) << std::endl;
    if (!failed.empty()) {
        err << "vtex: failed:" << std::endl;
        for (const Entry* entry : failed)
            err << "  " << entry->display << ": " << Progress::FailureLine(*entry) << std::endl;
    }
    return failed.empty() ? 0 : 1;
}

}  // namespace vtex
