// Compiles a generated materialsrc tree of textures (mixed sizes from 64 x 64
// to 2048 x 2048, some with alpha, some animated) three ways, on each CPU set
// asked for: vtex run once per texture one after another (as a script or the
// window does it), one tree run (vtex -r), and the tree run again with
// nothing changed, and how busy the tree run kept the CPUs (its CPU time over
// its wall time times the CPUs). Prints a table ready for the README.
//
//   vtex_tree_bench [--vtex PATH] [--textures N] [--runs N] [--cpus LIST]... [--keep]
//
// --cpus takes a taskset list ("0,1") or "all" (the default set: all, then 0,1).
#include "ProcessRun.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/TgaEncoder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace vtex;
using namespace vtex::test;
using namespace vtex::bench;

namespace {

// The kind picks the generator of the base image and the file's pixel form: Opaque is written as
// 24-bit TGA, the other two as 32-bit with alpha.
enum class Kind { Opaque, Alpha, Foliage };

// One entry of the plan, which is complete before any file is written. WriteTree also uses the
// entry's position in the plan as the seed of its tint and to choose which textures get a settings
// file.
struct PlannedTexture {
    fs::path folder;  // below materialsrc
    std::string name;
    int width = 0, height = 0;
    Kind kind = Kind::Opaque;
    int frames = 0;  // 0: a plain image; otherwise an animation NAME000 ...
};

// A repeating pattern of twenty textures, weighted as real trees are: mostly
// 256 to 1024, a few small, two in twenty at 2048; one in four with alpha; one
// in ten an animation of 8 frames.
std::vector<PlannedTexture> PlanTree(int count)
{
    static const int sides[20][2] = {{64, 64},     {128, 128},   {128, 64},    {256, 256},  {256, 256},
                                     {256, 128},   {512, 512},   {512, 512},   {512, 256},  {512, 512},
                                     {512, 1024},  {1024, 1024}, {1024, 1024}, {1024, 512}, {1024, 1024},
                                     {2048, 2048}, {256, 256},   {2048, 1024}, {128, 128},  {512, 512}};
    std::vector<PlannedTexture> plan;
    for (int i = 0; i < count; ++i) {
        PlannedTexture planned;
        planned.folder = fs::path("set" + std::to_string(i / 10));
        planned.name = "tex" + std::to_string(i);
        planned.width = sides[i % 20][0];
        planned.height = sides[i % 20][1];
        planned.kind = i % 4 == 1 ? Kind::Alpha : i % 8 == 3 ? Kind::Foliage : Kind::Opaque;
        if (i % 10 == 4) {  // animations are small, as effects are
            planned.frames = 8;
            planned.width = std::min(planned.width, 256);
            planned.height = std::min(planned.height, 256);
        }
        plan.push_back(planned);
    }
    return plan;
}

// Generated images are slow to make: one of each kind and size, tinted for each use.
const RgbaImage& BaseImage(Kind kind, int width, int height)
{
    // Lives until the program ends. References into a std::map stay valid when entries are added,
    // so a caller may keep the returned image while others are made. Looking up a new key inserts
    // an entry without pixels, which is what the test below recognises as not made yet.
    static std::map<std::tuple<Kind, int, int>, RgbaImage> made;
    auto& image = made[{kind, width, height}];
    if (!image.pixels) {
        image = kind == Kind::Opaque  ? MakeBrickTexture(width, height)
                : kind == Kind::Alpha ? MakeDecalTexture(width, height)
                                      : MakeFoliageTexture(width, height);
    }
    return image;
}

// Works on a copy because the base image is shared by all textures of its kind and size. The seed
// makes the files differ in content; the alpha byte of each pixel is left as it was.
RgbaImage Tinted(const RgbaImage& base, int seed)
{
    RgbaImage image = RgbaImage::Allocate(base.width, base.height);
    std::memcpy(image.pixels.get(), base.pixels.get(), base.ByteCount());
    // Each shift is 0 to 39. Seed 1 adds 7, 13 and 29 to the three colour bytes and seed 2 adds
    // 14, 26 and 18; seeds 40 apart give the same tint. Sums above 255 are held at 255 instead of
    // wrapping to dark values.
    const int shift[3] = {seed * 7 % 40, seed * 13 % 40, seed * 29 % 40};
    for (std::size_t i = 0; i < base.ByteCount(); i += 4) {
        for (int c = 0; c < 3; ++c)
            image.pixels[i + std::size_t(c)] = std::uint8_t(std::min(255, image.pixels[i + std::size_t(c)] + shift[c]));
    }
    return image;
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Writes the tree; returns the inputs to name one by one (images, NAME.txt for animations) and the bytes written.
std::vector<fs::path> WriteTree(const fs::path& source, const std::vector<PlannedTexture>& plan, std::uintmax_t& bytes)
{
    std::vector<fs::path> inputs;
    bytes = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedTexture& planned = plan[i];
        const fs::path folder = source / planned.folder;
        fs::create_directories(folder);
        TgaForm form;
        form.pixels = planned.kind == Kind::Opaque ? TgaPixels::Rgb24 : TgaPixels::Rgba32;
        const RgbaImage& base = BaseImage(planned.kind, planned.width, planned.height);
        if (planned.frames == 0) {
            const auto tga = EncodeTga(Tinted(base, int(i)), form);
            WriteFile(folder / (planned.name + ".tga"), tga);
            bytes += tga.size();
            if (i % 3 == 0)
                WriteText(folder / (planned.name + ".txt"), i % 2 ? "nolod 1\r\n" : "\"clampt\" \"1\"\r\n");
            inputs.push_back(folder / (planned.name + ".tga"));
        } else {
            for (int frame = 0; frame < planned.frames; ++frame) {
                char digits[16];
                std::snprintf(digits, sizeof digits, "%03d", frame);
                const auto tga = EncodeTga(Tinted(base, int(i) + frame), form);
                WriteFile(folder / (planned.name + digits + ".tga"), tga);
                bytes += tga.size();
            }
            WriteText(folder / (planned.name + ".txt"),
                      "startframe 0\r\nendframe " + std::to_string(planned.frames - 1) + "\r\n");
            inputs.push_back(folder / (planned.name + ".txt"));
        }
    }
    // Saved a while ago, as a tree one compiles usually is: a source written
    // within seconds of its compile is compiled again by the next run.
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (entry.is_regular_file())
            fs::last_write_time(entry.path(), anHourAgo);
    }
    return inputs;
}

// taskset replaces itself with the command it is given, so the time and peak memory measured are
// still those of the tool.
std::vector<std::string> Pinned(const std::string& cpus, std::vector<std::string> command)
{
    if (cpus != "all")
        command.insert(command.begin(), {"taskset", "-c", cpus});
    return command;
}

// Takes its own copy to sort. With an even count it returns the upper of the two middle values,
// the third of four.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The CPUs a set names: "all", or a taskset list such as "0,1" or "0-3".
unsigned CpuCount(const std::string& cpus)
{
    if (cpus == "all")
        return std::max(1u, std::thread::hardware_concurrency());
    unsigned count = 0;
    std::size_t at = 0;
    while (at < cpus.size()) {
        const std::size_t end = std::min(cpus.find(',', at), cpus.size());
        const std::string part = cpus.substr(at, end - at);
        const std::size_t dash = part.find('-');
        count +=
            dash == std::string::npos ? 1u : unsigned(std::atoi(part.c_str() + dash + 1) - std::atoi(part.c_str()) + 1);
        at = end + 1;
    }
    return std::max(1u, count);
}

struct Row {
    std::string cpus;
    double oneByOne = 0, tree = 0, unchanged = 0, treePeakMiB = 0;
    double busy = 0;  // the tree run's CPU time over wall time times the CPUs
    bool failed = false;
};

Row Measure(const std::string& vtex, const fs::path& root, const std::vector<fs::path>& inputs, const std::string& cpus,
            int runs)
{
    Row row;
    row.cpus = cpus;
    std::vector<double> oneByOne, tree, unchanged, busyness;
    for (int run = 0; run < runs && !row.failed; ++run) {
        fs::remove_all(root / "materials");
        double total = 0;
        for (const auto& input : inputs) {
            const ProcessResult result = RunProcess(
                Pinned(cpus, {vtex, "-nopause", "-mkdir", input.filename().string()}), input.parent_path().string());
            row.failed = row.failed || result.exitStatus != 0;
            total += result.seconds;
        }
        oneByOne.push_back(total);

        fs::remove_all(root / "materials");
        const std::vector<std::string> treeRun = Pinned(cpus, {vtex, "-nopause", "-mkdir", "-r", "materialsrc"});
        const ProcessResult full = RunProcess(treeRun, root.string());
        row.failed = row.failed || full.exitStatus != 0;
        tree.push_back(full.seconds);
        busyness.push_back(full.cpuSeconds / (full.seconds * double(CpuCount(cpus))));
        row.treePeakMiB = std::max(row.treePeakMiB, full.peakMiB);
        const ProcessResult again = RunProcess(treeRun, root.string());
        row.failed = row.failed || again.exitStatus != 0;
        unchanged.push_back(again.seconds);
    }
    row.oneByOne = Median(oneByOne);
    row.tree = Median(tree);
    row.unchanged = Median(unchanged);
    row.busy = Median(busyness);
    return row;
}

std::string CpuText(const std::string& cpus)
{
    if (cpus == "all")
        return std::to_string(std::max(1u, std::thread::hardware_concurrency())) + " threads";
    return "taskset -c " + cpus;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--measure-child") == 0)
        return MeasureChildMain(argc, argv);
    std::string vtex = VTEX_PROGRAM_PATH;
    int count = 300, runs = 3;
    bool keep = false;
    std::vector<std::string> cpuSets;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--vtex" && i + 1 < argc)
            vtex = fs::absolute(argv[++i]).string();  // the runs start in the texture folders
        else if (arg == "--textures" && i + 1 < argc)
            count = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--cpus" && i + 1 < argc)
            cpuSets.push_back(argv[++i]);
        else if (arg == "--keep")
            keep = true;
        else {
            std::fprintf(stderr,
                         "usage: vtex_tree_bench [--vtex PATH] [--textures N] [--runs N] [--cpus LIST]... "
                         "[--keep]\n");
            return 2;
        }
    }
    if (cpuSets.empty())
        cpuSets = {"all", "0,1"};

    char folderTemplate[] = "/tmp/vtex-tree-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = folderTemplate;
    const std::vector<PlannedTexture> plan = PlanTree(count);
    std::uintmax_t bytes = 0;
    std::fprintf(stderr, "writing %d textures to %s ...\n", count, (root / "materialsrc").c_str());
    const std::vector<fs::path> inputs = WriteTree(root / "materialsrc", plan, bytes);
    int animations = 0, withAlpha = 0;
    for (const auto& planned : plan) {
        animations += planned.frames > 0;
        withAlpha += planned.kind != Kind::Opaque;
    }

    std::printf(
        "vtex tree benchmark: %d textures (%d animated, %d with alpha; 64 x 64 to 2048 x 2048), %.0f MiB of "
        "TGA, median of %d runs\n\nFor the README:\n\n",
        count, animations, withAlpha, double(bytes) / (1024.0 * 1024.0), runs);
    std::printf(
        "| CPUs | one run per texture | one tree run | faster by | cores busy in the tree run | tree run again, "
        "nothing changed | peak memory of the tree run |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    bool failed = false;
    for (const auto& cpus : cpuSets) {
        std::fprintf(stderr, "measuring on %s ...\n", CpuText(cpus).c_str());
        const Row row = Measure(vtex, root, inputs, cpus, runs);
        failed = failed || row.failed;
        std::printf("| %s | %.2f s | %.2f s | %.1f x | %.0f %% | %.3f s | %.0f MiB |%s\n", CpuText(cpus).c_str(),
                    row.oneByOne, row.tree, row.oneByOne / row.tree, 100.0 * row.busy, row.unchanged, row.treePeakMiB,
                    row.failed ? " (a run failed)" : "");
        std::fflush(stdout);
    }
    if (!keep)
        fs::remove_all(root);
    else
        std::fprintf(stderr, "kept %s\n", root.c_str());
    return failed ? 1 : 0;
}
