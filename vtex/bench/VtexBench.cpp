// Compiles a 2048 x 2048 opaque image to DXT1 and one with alpha to DXT5, each
// with its full mip chain, with vtex and with its peers (nvcompress with and
// without -fast, ImageMagick's DDS writer), and prints wall time, the PSNR of
// the largest level against the source and peak memory side by side. It also
// measures the candidate block encoders in-process, which is how vtex's was chosen.
//
//   vtex_bench [--vtex PATH] [--size N] [--runs N] [--keep]
#include "BlockCompressor.h"
#include "DdsLevel.h"
#include "ImageMetrics.h"
#include "ProcessRun.h"
#include "TestTextures.h"
#include "TgaEncoder.h"
#include "ThreadPool.h"
#include "VtfFile.h"
#include "VtfImages.h"

#include <squish.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace vtex;
using namespace vtex::test;
using namespace vtex::bench;

namespace {

struct Case {
    const char* title;
    const char* file;
    RgbaImage image;
    bool alpha;
};

struct ToolRow {
    std::string name;
    bool ran = false;
    std::string problem;
    double seconds = 0, psnr = 0, peakMiB = 0;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Runs one tool `runs` times; `largest` decodes the largest level of what it wrote.
ToolRow MeasureTool(const std::string& name, const std::vector<std::string>& command, const fs::path& folder,
                    int runs, const Case& source, const std::function<std::optional<RgbaImage>(std::string&)>& largest)
{
    ToolRow row;
    row.name = name;
    if (command.front().empty()) {
        row.problem = "not installed";
        return row;
    }
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const ProcessResult result = RunProcess(command, folder.string());
        if (!result.started || result.exitStatus != 0) {
            row.problem = result.started ? "failed (exit " + std::to_string(result.exitStatus) + ")" : "did not start";
            return row;
        }
        times.push_back(result.seconds);
        row.peakMiB = std::max(row.peakMiB, result.peakMiB);
    }
    row.seconds = Median(times);
    const std::optional<RgbaImage> level = largest(row.problem);
    if (!level)
        return row;
    if (level->width != source.image.width || level->height != source.image.height) {
        row.problem = "largest level has the wrong size";
        return row;
    }
    row.psnr = Psnr(*level, source.image, source.alpha ? 4 : 3);
    row.ran = true;
    return row;
}

std::optional<RgbaImage> LargestVtfLevel(const fs::path& path, std::string& problem)
{
    const vtf::File file = vtf::ReadFile(path);
    if (!file.Ok()) {
        problem = "bad output: " + file.error;
        return std::nullopt;
    }
    return DecodeVtfImage(file);
}

std::optional<RgbaImage> LargestDdsLevel(const fs::path& path, std::string& problem)
{
    const DdsLevel level = ReadDdsLargestLevel(path.string());
    if (!level.error.empty()) {
        problem = "bad output: " + level.error;
        return std::nullopt;
    }
    RgbaImage image = RgbaImage::Allocate(int(level.width), int(level.height));
    squish::DecompressImage(image.pixels.get(), int(level.width), int(level.height), level.blocks.data(),
                            level.dxt5 ? squish::kDxt5 : squish::kDxt1);
    return image;
}

void PrintEncoderCandidates(const std::vector<Case>& cases)
{
    ThreadPool pool;
    std::printf("Block encoders, largest level only, in-process on %u threads:\n", pool.ThreadCount());
    std::printf("  %-34s", "encoder");
    for (const auto& c : cases)
        std::printf(" | %-22s", c.alpha ? "DXT5 (RGBA PSNR)" : "DXT1 (RGB PSNR)");
    std::printf("\n");
    for (BlockEncoder encoder : {BlockEncoder::StbDxt, BlockEncoder::StbDxtHighQuality, BlockEncoder::SquishRange,
                                 BlockEncoder::SquishCluster, BlockEncoder::SquishIterativeCluster,
                                 BlockEncoder::StbDxtRefined}) {
        std::printf("  %-34s", (std::string(EncoderName(encoder)) + (encoder == kDefaultEncoder ? " (used)" : "")).c_str());
        for (const auto& c : cases) {
            const BlockFormat format = c.alpha ? BlockFormat::Dxt5 : BlockFormat::Dxt1;
            std::vector<std::uint8_t> blocks(CompressedSize(format, c.image.width, c.image.height));
            const auto start = std::chrono::steady_clock::now();
            CompressImage(c.image, format, encoder, blocks.data(), pool);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            RgbaImage decoded = RgbaImage::Allocate(c.image.width, c.image.height);
            squish::DecompressImage(decoded.pixels.get(), c.image.width, c.image.height, blocks.data(),
                                    c.alpha ? squish::kDxt5 : squish::kDxt1);
            std::printf(" | %7.3f s  %7.2f dB   ", seconds, Psnr(decoded, c.image, c.alpha ? 4 : 3));
        }
        std::printf("\n");
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--measure-child") == 0)
        return MeasureChildMain(argc, argv);
    std::string vtexProgram = VTEX_PROGRAM_PATH;
    int size = 2048;
    int runs = 5;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--vtex" && i + 1 < argc)
            vtexProgram = argv[++i];
        else if (arg == "--size" && i + 1 < argc)
            size = std::atoi(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--keep")
            keep = true;
        else {
            std::fprintf(stderr, "usage: vtex_bench [--vtex PATH] [--size N] [--runs N] [--keep]\n");
            return 2;
        }
    }
    if (size < 4 || (size & (size - 1)) != 0 || size > 8192) {
        std::fprintf(stderr, "--size must be a power of two from 4 to 8192\n");
        return 2;
    }

    char folderTemplate[] = "/tmp/vtex-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = folderTemplate;

    std::vector<Case> cases;
    cases.push_back({"opaque", "opaque.tga", MakeBrickTexture(size, size), false});
    cases.push_back({"with alpha", "alpha.tga", MakeDecalTexture(size, size), true});
    for (const auto& c : cases) {
        TgaForm form;
        form.pixels = c.alpha ? TgaPixels::Rgba32 : TgaPixels::Rgb24;
        form.topOrigin = true;  // ImageMagick 6 ignores the origin bit; every reader agrees on this one
        WriteFile(folder / c.file, EncodeTga(c.image, form));
    }

    int levels = 1;
    for (int s = size; s > 1; s >>= 1)
        ++levels;
    std::printf("vtex benchmark: %d x %d images, full mip chains (%d levels), median of %d runs, %u hardware threads\n\n",
                size, size, levels, runs, std::max(1u, std::thread::hardware_concurrency()));

    PrintEncoderCandidates(cases);

    const std::string nvcompress = FindProgram({"nvcompress"});
    const std::string convert = FindProgram({"convert-im6.q16", "convert"});
    bool allGoalsMet = true;
    for (const auto& c : cases) {
        const std::string stem = fs::path(c.file).stem().string();
        const char* bc = c.alpha ? "-bc3" : "-bc1";
        const char* dxt = c.alpha ? "dxt5" : "dxt1";
        std::vector<ToolRow> rows;
        rows.push_back(MeasureTool("vtex", {vtexProgram, "-nopause", c.file}, folder, runs, c,
                                   [&](std::string& p) { return LargestVtfLevel(folder / (stem + ".vtf"), p); }));
        rows.push_back(MeasureTool("nvcompress -nocuda", {nvcompress, "-nocuda", "-repeat", bc, c.file, "nv.dds"},
                                   folder, runs, c,
                                   [&](std::string& p) { return LargestDdsLevel(folder / "nv.dds", p); }));
        rows.push_back(MeasureTool("nvcompress -nocuda -fast",
                                   {nvcompress, "-nocuda", "-fast", "-repeat", bc, c.file, "nvfast.dds"}, folder,
                                   runs, c, [&](std::string& p) { return LargestDdsLevel(folder / "nvfast.dds", p); }));
        rows.push_back(MeasureTool("ImageMagick DDS writer",
                                   {convert, c.file, "-define", std::string("dds:compression=") + dxt, "-define",
                                    "dds:mipmaps=" + std::to_string(levels - 1), "im.dds"},
                                   folder, runs, c, [&](std::string& p) { return LargestDdsLevel(folder / "im.dds", p); }));
        std::printf("%d x %d %s image to %s:\n", size, size, c.title, c.alpha ? "DXT5" : "DXT1");
        std::printf("  %-38s %10s %14s %13s\n", "tool", "wall time", "PSNR level 0", "peak memory");
        for (const auto& row : rows) {
            if (!row.ran)
                std::printf("  %-38s %s\n", row.name.c_str(), row.problem.c_str());
            else
                std::printf("  %-38s %8.3f s %11.2f dB %9.1f MiB\n", row.name.c_str(), row.seconds, row.psnr,
                            row.peakMiB);
        }
        // The decoded image in the file's own channels: RGB for the opaque one.
        const double decodedMiB = double(size) * size * (c.alpha ? 4 : 3) / (1024.0 * 1024.0);
        const ToolRow& own = rows.front();
        double fastestPeer = 0, bestPeerPsnr = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (!rows[i].ran)
                continue;
            fastestPeer = fastestPeer == 0 ? rows[i].seconds : std::min(fastestPeer, rows[i].seconds);
            bestPeerPsnr = std::max(bestPeerPsnr, rows[i].psnr);
        }
        if (!own.ran) {
            std::printf("  goals: vtex did not run (%s)\n\n", own.problem.c_str());
            allGoalsMet = false;
            continue;
        }
        const bool timeMet = fastestPeer == 0 || own.seconds <= fastestPeer / 2;
        const bool psnrMet = own.psnr >= bestPeerPsnr;
        const bool memoryMet = own.peakMiB <= 3 * decodedMiB;
        std::printf("  goal, time:   %.3f s <= %.3f s (half the fastest peer): %s\n", own.seconds, fastestPeer / 2,
                    timeMet ? "met" : "NOT MET");
        std::printf("  goal, PSNR:   %.2f dB >= %.2f dB (the best peer): %s\n", own.psnr, bestPeerPsnr,
                    psnrMet ? "met" : "NOT MET");
        std::printf("  goal, memory: %.1f MiB <= %.1f MiB (3 x the decoded %s image): %s\n\n", own.peakMiB,
                    3 * decodedMiB, c.alpha ? "RGBA" : "RGB", memoryMet ? "met" : "NOT MET");
        allGoalsMet = allGoalsMet && timeMet && psnrMet && memoryMet;
    }
    std::printf("%s\n", allGoalsMet ? "All goals met." : "Some goals were not met.");
    if (keep)
        std::printf("Files kept in %s\n", folder.c_str());
    else
        fs::remove_all(folder);
    return 0;
}
