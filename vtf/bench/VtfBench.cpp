// Two figures of the texture file reader and vtftool; they print, they are
// not tests.
//
//   vtf_bench [--rounds N] [--textures N] [--keep]
//
// 1. Opening a 4096 x 4096 DXT1 texture of version 7.5, with a resource
//    table, against the same texture of version 7.2: the structure read
//    from the file, then its largest level read and decoded on one thread,
//    median of the rounds (default 15); the goal is the same cost, within
//    10 %.
// 2. vtftool export -r of a generated tree of textures (default 300, from
//    256 x 256 to 1024 x 1024, DXT1, DXT5 and BGRA8888, versions 7.2 and
//    7.5): the wall time, the CPU time it used and their ratio to all the
//    CPUs it could use.
#include "platform/CpuCount.h"
#include "vtf/VtfDecode.h"
#include "vtf/VtfFile.h"
#include "vtf/testsupport/HandMadeVtf.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Arbitrary blocks, as a photograph's are to the decoder.
std::uint8_t Noise(std::uint32_t level, std::uint32_t frame, std::uint32_t face, std::size_t i)
{
    std::uint32_t hash = std::uint32_t(i) * 2654435761u + level * 40503u + frame * 977u + face * 131u;
    hash ^= hash >> 15;
    return std::uint8_t(hash * 2246822519u >> 24);
}

HandMadeVtf Texture(std::uint16_t side, std::int32_t format, std::uint32_t minor)
{
    HandMadeVtf vtf;
    vtf.width = vtf.height = side;
    vtf.format = format;
    const vtf::FormatFacts& facts = *vtf::FindFormat(format);
    vtf.bytesPerPixel = facts.blocks ? 0 : facts.bytes;
    vtf.blockBytes = facts.blocks ? facts.bytes : 0;
    vtf.mipCount = std::uint8_t(std::bit_width(unsigned(side)));
    vtf.thumbnailFormat = 13;
    vtf.thumbnailWidth = vtf.thumbnailHeight = 16;
    vtf.fill = Noise;
    if (minor >= 3) {
        // As later writers lay it out: the small resources first, the levels last.
        vtf.UseResources(minor);
        const char* kvd = "\"Information\"\n{\n\t\"Author\" \"bench\"\n\t\"Contact\" \"nobody\"\n}\n";
        vtf.resources.insert(
            vtf.resources.begin(),
            {
                HandMadeVtf::ValueEntry({'C', 'R', 'C'}, 0x1234ABCD),
                HandMadeVtf::ValueEntry({'L', 'O', 'D'}, 0x0A0A),
                HandMadeVtf::ValueEntry({'T', 'S', 'O'}, 0),
                HandMadeVtf::BlobEntry({'K', 'V', 'D'}, std::vector<std::uint8_t>(kvd, kvd + std::strlen(kvd))),
            });
    }
    return vtf;
}

bool Write(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

struct OpenTimes {
    double structure = 0, whole = 0;
};

// The structure, then the largest level read and decoded: what opening the
// texture to look at it costs.
OpenTimes Open(const fs::path& path, std::vector<std::uint8_t>& stored, std::vector<std::uint8_t>& pixels)
{
    OpenTimes times;
    const auto start = Clock::now();
    const vtf::Texture texture = vtf::ReadStructure(path);
    times.structure = Milliseconds(start);
    if (!texture.Ok()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), texture.error.c_str());
        std::exit(1);
    }
    stored.resize(std::size_t(texture.ImageBytes(0)));
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(texture.ImageOffset(0)));
    in.read(reinterpret_cast<char*>(stored.data()), std::streamsize(stored.size()));
    const std::uint32_t w = texture.LevelWidth(0), h = texture.LevelHeight(0);
    pixels.resize(std::size_t(w) * h * 4);
    vtf::DecodeRows(texture.header.format, w, h, stored, 0, h, pixels.data(), std::size_t(w) * 4);
    times.whole = Milliseconds(start);
    return times;
}

void BenchOpen(const fs::path& folder, int rounds)
{
    const fs::path old = folder / "open_7_2.vtf", later = folder / "open_7_5.vtf";
    if (!Write(old, Texture(4096, 13, 2).Bytes()) || !Write(later, Texture(4096, 13, 5).Bytes())) {
        std::fprintf(stderr, "cannot write the textures below %s\n", folder.c_str());
        std::exit(1);
    }
    std::vector<std::uint8_t> stored, pixels;
    Open(old, stored, pixels);  // the file cache and the memory warm for both
    Open(later, stored, pixels);
    std::vector<double> oldWhole, oldStructure, laterWhole, laterStructure;
    for (int round = 0; round < rounds; ++round) {  // interleaved, so that drift falls on both
        const OpenTimes a = Open(old, stored, pixels), b = Open(later, stored, pixels);
        oldWhole.push_back(a.whole);
        oldStructure.push_back(a.structure);
        laterWhole.push_back(b.whole);
        laterStructure.push_back(b.structure);
    }
    std::printf(
        "Opening a 4096 x 4096 DXT1 texture (structure, then the largest level read and decoded on one "
        "thread), median of %d:\n",
        rounds);
    std::printf("  version 7.2:                  %7.2f ms (structure %.3f ms)\n", Median(oldWhole),
                Median(oldStructure));
    std::printf("  version 7.5, 6 resources:     %7.2f ms (structure %.3f ms)\n", Median(laterWhole),
                Median(laterStructure));
    std::printf("  7.5 / 7.2: %.3f (goal: 0.90 to 1.10)\n", Median(laterWhole) / Median(oldWhole));
}

void BenchTreeExport(const fs::path& folder, int count)
{
    const fs::path tree = folder / "tree", out = folder / "tree-png";
    static const std::uint16_t sides[] = {256, 512, 512, 1024, 256, 512, 1024, 512};
    static const std::int32_t formats[] = {13, 15, 13, 12, 15, 13};
    for (int i = 0; i < count; ++i) {
        const fs::path path = tree / ("set" + std::to_string(i / 20)) / ("tex" + std::to_string(i) + ".vtf");
        if (!Write(path, Texture(sides[i % 8], formats[i % 6], i % 3 == 0 ? 5 : 2).Bytes())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    const std::string treeText = tree.string(), outText = out.string();
    const char* argv[] = {VTFTOOL_PROGRAM_PATH, "export", "-r", treeText.c_str(), "-o", outText.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double wall = Milliseconds(start) / 1000;
    posix_spawn_file_actions_destroy(&actions);
    const double cpu = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6 + double(usage.ru_stime.tv_sec) +
                       usage.ru_stime.tv_usec / 1e6;
    const unsigned cpus = platform::UsableCpuCount();
    std::printf("vtftool export -r of %d textures (256 to 1024 square, full chains) to PNG, exit status %d:\n", count,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("  %.2f s on the wall, %.2f s of CPU time on %u CPUs: CPU use %.0f %% (CPU time / (wall x CPUs))\n",
                wall, cpu, cpus, 100 * cpu / (wall * cpus));
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 15, textures = 300;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--textures" && i + 1 < argc)
            textures = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--keep")
            keep = true;
        else {
            std::fprintf(stderr, "usage: vtf_bench [--rounds N] [--textures N] [--keep]\n");
            return 2;
        }
    }
    char pattern[] = "/tmp/vtf-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    BenchOpen(folder, rounds);
    BenchTreeExport(folder, textures);
    if (keep)
        std::printf("kept %s\n", folder.c_str());
    else
        fs::remove_all(folder);
    return 0;
}
