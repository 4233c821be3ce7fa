// Compiles four kinds of 2048 x 2048 image (noise, photo-like gradients, sharp
// edges and text to DXT1; an alpha gradient to DXT5), each with its full mip
// chain, with vtex and with its peers (nvcompress -fast, ImageMagick's DDS
// writer, and the same pipeline with libsquish's cluster fit or stb_dxt alone
// as the block encoder), on all CPUs and on two (taskset -c 0,1), and prints
// wall time, the PSNR of the largest level and peak memory side by side, the
// bound that reading and writing the files and stb_dxt's rate set, and last
// the table for the README. It also measures the candidate block encoders
// in-process, which is how vtex's was chosen, and vtex's peak memory on an
// 8192 x 8192 image.
//
// With --real FOLDER it also compiles the real pictures that
// scripts/bench-real-images.sh puts there, each from its PNG file and from
// the same pixels as a TGA file, and times decoding each PNG alone (vtex's
// row decoder, and the image library's), the floor of a compile from PNG.
//
//   vtex_bench [--vtex PATH] [--size N] [--runs N] [--keep] [--no-8192] [--real FOLDER]
//   vtex_bench --decode FILE   (the least of 9 times to decode FILE alone)
#include "DdsLevel.h"
#include "ProcessRun.h"
#include "base/SimdLevel.h"
#include "base/ThreadPool.h"
#include "encoding/BlockCompressor.h"
#include "input/ImageLoader.h"
#include "pipeline/MipChain.h"
#include "vtex/SourceImage.h"
#include "vtex/testsupport/ImageMetrics.h"
#include "vtex/testsupport/TestTextures.h"
#include "vtex/testsupport/TgaEncoder.h"
#include "vtex/testsupport/VtfImages.h"
#include "vtf/VtfFile.h"

#include <squish.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace vtex;
using namespace vtex::test;
using namespace vtex::bench;

namespace {

// A file that can't be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One input picture. `file` is a bare name inside the temporary folder, where the tools run, and
// `image` holds the pixels that each tool's output is compared with. `alpha` chooses DXT5 over
// DXT1 and turns on the alpha goal. Decode times left at 0 mean that there is no decoding goal.
struct Case {
    std::string title;
    std::string file;
    RgbaImage image;
    bool alpha;
    double decodeSeconds = 0, libraryDecodeSeconds = 0;  // PNG files: decoding alone
};

// The outcome of one tool on one case. `ran` becomes true only after the output was decoded and
// had the right size; until then the figures don't count and `problem` says why.
struct ToolRow {
    std::string name;
    bool ran = false;
    std::string problem;
    double seconds = 0, psnr = 0, alphaPsnr = 0, peakMiB = 0;  // PSNR of colour, and of alpha
};

// Sorts its own copy. An even count takes the upper of the middle two, so 1, 2, 3, 4 gives 3
// (index 2), and no values give 0.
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
ToolRow MeasureTool(const std::string& name, const std::vector<std::string>& command, const fs::path& folder, int runs,
                    const Case& source, const std::function<std::optional<RgbaImage>(std::string&)>& largest)
{
    // The row is filled in step by step, and each early return leaves `ran` false, so a caller
    // that checks `ran` never uses half a measurement.
    ToolRow row;
    row.name = name;
    // FindProgram returns an empty string for a program it can't find, and that string arrives
    // here as the command's first word.
    if (command.front().empty()) {
        row.problem = "not installed";
        return row;
    }
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const ProcessResult result = RunProcess(command, folder.string());
        // One failed run drops the whole tool, even if earlier runs succeeded, so a median never
        // mixes good and failed runs.
        if (!result.started || result.exitStatus != 0) {
            row.problem = result.started ? "failed (exit " + std::to_string(result.exitStatus) + ")" : "did not start";
            return row;
        }
        times.push_back(result.seconds);
        // Time is the median of the runs, but memory is the highest peak of them all.
        row.peakMiB = std::max(row.peakMiB, result.peakMiB);
    }
    row.seconds = Median(times);
    // Decoded once, after the last timed run and in this process, so decoding adds neither time
    // nor memory to the tool's figures.
    const std::optional<RgbaImage> level = largest(row.problem);
    if (!level)
        return row;
    // PSNR compares pixel with pixel, so both images must have the same size.
    if (level->width != source.image.width || level->height != source.image.height) {
        row.problem = "largest level has the wrong size";
        return row;
    }
    // Three channels: colour alone. Alpha gets its own figure, so that an error in one can't hide
    // in the other.
    row.psnr = Psnr(*level, source.image, 3);
    row.alphaPsnr = source.alpha ? AlphaPsnr(*level, source.image) : 0;
    row.ran = true;
    return row;
}

// On a bad file it fills in `problem` and returns nothing, as the other Largest... functions do;
// MeasureTool passes its row's `problem` here.
std::optional<RgbaImage> LargestVtfLevel(const fs::path& path, std::string& problem)
{
    const vtf::File file = vtf::ReadFile(path);
    if (!file.Ok()) {
        problem = "bad output: " + file.error;
        return std::nullopt;
    }
    return DecodeVtfImage(file);
}

// Whether the blocks are DXT1 or DXT5 comes from the file itself, not from what the tool was asked
// to write.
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

// Tries each encoder on each case with one shared thread pool. Every result is decoded by
// libsquish, so the differences in PSNR come from the encoders and not from the decoders.
void PrintEncoderCandidates(const std::vector<Case>& cases)
{
    ThreadPool pool;
    std::printf("Block encoders, largest level only, in-process on %u threads:\n", pool.ThreadCount());
    std::printf("  %-34s", "encoder");
    for (const auto& c : cases)
        std::printf(" | %-22s", c.alpha ? "DXT5 (RGBA PSNR)" : "DXT1 (RGB PSNR)");
    std::printf("\n");
    for (BlockEncoder encoder :
         {BlockEncoder::StbDxt, BlockEncoder::StbDxtHighQuality, BlockEncoder::SquishRange, BlockEncoder::SquishCluster,
          BlockEncoder::SquishIterativeCluster, BlockEncoder::StbDxtRefined, BlockEncoder::FitAndSearch}) {
        std::printf("  %-34s",
                    (std::string(EncoderName(encoder)) + (encoder == kDefaultEncoder ? " (used)" : "")).c_str());
        for (const auto& c : cases) {
            const BlockFormat format = c.alpha ? BlockFormat::Dxt5 : BlockFormat::Dxt1;
            // Allocated before the clock starts, so that the time is the encoder's alone.
            std::vector<std::uint8_t> blocks(CompressedSize(format, c.image.width, c.image.height));
            const auto start = std::chrono::steady_clock::now();
            CompressImage(c.image, format, encoder, blocks.data(), pool);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            RgbaImage decoded = RgbaImage::Allocate(c.image.width, c.image.height);
            squish::DecompressImage(decoded.pixels.get(), c.image.width, c.image.height, blocks.data(),
                                    c.alpha ? squish::kDxt5 : squish::kDxt1);
            // With alpha, this PSNR covers all four channels together, unlike the tool tables,
            // which give colour and alpha apart. The two can't be compared for DXT5.
            std::printf(" | %7.3f s  %7.2f dB   ", seconds, Psnr(decoded, c.image, c.alpha ? 4 : 3));
        }
        std::printf("\n");
    }
    std::printf("\n");
}

// The child that runs vtex's pipeline (load, mip chain, blocks) with another
// block encoder: vtex_bench --encode squish|stb IN OUT. OUT gets the largest
// level's blocks.
int EncodeChildMain(int argc, char** argv)
{
    // Exactly five: the program, --encode, the encoder, IN and OUT.
    if (argc != 5)
        return 2;
    // Any word other than "squish" selects stb_dxt.
    const BlockEncoder encoder =
        std::strcmp(argv[2], "squish") == 0 ? BlockEncoder::SquishCluster : BlockEncoder::StbDxt;
    try {
        ThreadPool pool;
        LoadedImage loaded = LoadImageFile(argv[3], &pool);
        // Chosen from the loaded pixels. LargestRawLevel chooses from the case's alpha flag
        // instead, and both must come to the same format, because the raw file has no header to
        // tell them apart.
        const BlockFormat format = loaded.alpha == AlphaKind::Opaque ? BlockFormat::Dxt1 : BlockFormat::Dxt5;
        // Must come before the next line, which moves the image away.
        const int levels = FullMipCount(loaded.image.width, loaded.image.height);
        const std::vector<RgbaImage> chain = BuildMipChain(std::move(loaded.image), levels, {}, pool);
        std::vector<const RgbaImage*> images;
        // These pointers refer into `chain`, which must stay alive and unchanged until the blocks
        // are made.
        for (const auto& level : chain)
            images.push_back(&level);
        const auto blocks = CompressImages(images, format, encoder, pool);
        std::ofstream out(argv[4], std::ios::binary);
        std::size_t total = 0;
        for (const auto& level : blocks)
            total += level.size();
        // The largest level goes first, so LargestRawLevel can read it from the start of the file
        // without knowing the sizes of the others.
        out.write(reinterpret_cast<const char*>(blocks.front().data()), std::streamsize(blocks.front().size()));
        // The smaller levels go to the file too, so that it writes what a compiler writes.
        for (std::size_t i = 1; i < blocks.size(); ++i)
            out.write(reinterpret_cast<const char*>(blocks[i].data()), std::streamsize(blocks[i].size()));
        return out ? 0 : 1;
    } catch (const std::exception& e) {
        // Seen only when --encode is run by hand: under RunProcess the output is discarded, and
        // MeasureTool learns of the failure from the exit status.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// Reads back what --encode wrote. With no header in the file, size and format come from the source
// case: 2048 x 2048 is 512 x 512 blocks, so 2,097,152 bytes in DXT1 at 8 bytes a block and twice
// that in DXT5.
std::optional<RgbaImage> LargestRawLevel(const fs::path& path, const Case& source, std::string& problem)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> blocks(
        CompressedSize(source.alpha ? BlockFormat::Dxt5 : BlockFormat::Dxt1, source.image.width, source.image.height));
    // A file that is too short fails here. A longer one is normal, as the smaller levels follow
    // the largest.
    if (!in.read(reinterpret_cast<char*>(blocks.data()), std::streamsize(blocks.size()))) {
        problem = "bad output";
        return std::nullopt;
    }
    RgbaImage image = RgbaImage::Allocate(source.image.width, source.image.height);
    squish::DecompressImage(image.pixels.get(), image.width, image.height, blocks.data(),
                            source.alpha ? squish::kDxt5 : squish::kDxt1);
    return image;
}

// The floor no compiler gets under: reading the source file and writing one
// of the output's size, plus encoding the whole chain at stb_dxt's rate
// spread over the threads. Read and write are timed in this process, best of
// three; stb_dxt's rate on one thread.
double BoundSeconds(const fs::path& source, const Case& c, std::size_t outputBytes, unsigned threads)
{
    // Larger than any real time, so the first run always replaces it.
    double io = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<char> bytes(fs::file_size(source));
        std::ifstream(source, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
        {
            // The inner scope closes the file before the clock is read, so the time includes
            // flushing the stream.
            std::ofstream out(source.parent_path() / "bound.out", std::ios::binary);
            // The source's own bytes are written as filler, so the length is capped at what the
            // buffer holds.
            out.write(bytes.data(), std::streamsize(std::min(outputBytes, bytes.size())));
        }
        io = std::min(io, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // A pool of one thread gives the rate of a single thread, which the last line then divides
    // among them.
    ThreadPool one(1);
    const int levels = FullMipCount(c.image.width, c.image.height);
    RgbaImage copy = RgbaImage::Allocate(c.image.width, c.image.height);
    // The case is const and is needed again later, but BuildMipChain is given an image to consume,
    // so it gets a copy.
    std::memcpy(copy.pixels.get(), c.image.pixels.get(), copy.ByteCount());
    const std::vector<RgbaImage> chain = BuildMipChain(std::move(copy), levels, {}, one);
    std::vector<const RgbaImage*> images;
    for (const auto& level : chain)
        images.push_back(&level);
    // Starts after the mip chain is built: the bound counts encoding, not filtering.
    const auto start = std::chrono::steady_clock::now();
    CompressImages(images, c.alpha ? BlockFormat::Dxt5 : BlockFormat::Dxt1, BlockEncoder::StbDxt, one);
    const double encode = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Assumes that encoding spreads perfectly over the threads. With 0.010 s of reading and
    // writing and 0.080 s of encoding, 8 threads give 0.010 + 0.080 / 8 = 0.020 s.
    return io + encode / threads;
}

// `format` must take exactly one double. Text beyond 63 characters is cut off.
std::string Figure(double value, const char* format)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// The least time of `runs` to decode an image file alone: as vtex reads it,
// and (from its bytes in memory) with the image library.
std::pair<double, double> DecodeSeconds(const fs::path& file, int runs)
{
    // The two times don't cover quite the same work: vtex's includes reading the file on each run,
    // while the library decodes bytes that were read once, before the loop.
    double own = 1e9, library = 1e9;
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        LoadImageFile(file);
        own = std::min(own, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        start = std::chrono::steady_clock::now();
        DecodeImage(bytes.data(), bytes.size());
        library = std::min(library, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return {own, library};
}

// Deals with the helper modes first, then reads the options, writes the inputs, compares the
// encoders, and measures every tool on every case for each CPU setting. Rows for the README are
// collected on the way and printed last. Missed goals change only the printed text; the exit
// status stays 0.
int main(int argc, char** argv)
{
    // vtex_bench --decode FILE: only the decoding times of one file.
    if (argc == 3 && std::strcmp(argv[1], "--decode") == 0) {
        try {
            const auto [own, library] = DecodeSeconds(argv[2], 9);
            std::printf("%s: %.4f s (vtex's decoder), %.4f s (image library)\n", argv[2], own, library);
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    // This program starts itself with --measure-child (from RunProcess) and with --encode (as a
    // tool to measure). Both must be caught before the option loop, which would answer them with
    // the usage text.
    if (argc > 1 && std::strcmp(argv[1], "--measure-child") == 0)
        return MeasureChildMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--encode") == 0)
        return EncodeChildMain(argc, argv);
    std::string vtexProgram = VTEX_PROGRAM_PATH;
    int size = 2048;
    int runs = 5;
    bool keep = false, large = true;
    std::string realFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value fails the `i + 1 < argc` test, falls through to the last
        // branch and prints the usage.
        if (arg == "--vtex" && i + 1 < argc)
            vtexProgram = argv[++i];
        else if (arg == "--size" && i + 1 < argc)
            size = std::atoi(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--keep")
            keep = true;
        else if (arg == "--no-8192")
            large = false;
        else if (arg == "--real" && i + 1 < argc)
            realFolder = argv[++i];
        else {
            std::fprintf(
                stderr, "usage: vtex_bench [--vtex PATH] [--size N] [--runs N] [--keep] [--no-8192] [--real FOLDER]\n");
            return 2;
        }
    }
    // A power of two shares no bit with the number below it: 2048 & 2047 is 0, but 1000 & 999 is
    // 992. Text that isn't a number becomes 0 in atoi and is refused by the lower limit.
    if (size < 4 || (size & (size - 1)) != 0 || size > 8192) {
        std::fprintf(stderr, "--size must be a power of two from 4 to 8192\n");
        return 2;
    }

    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
    char folderTemplate[] = "/tmp/vtex-bench-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = folderTemplate;
    // Resolved to a real path here, because the link means whichever process opens it: behind a
    // taskset prefix, /proc/self/exe would name taskset.
    const std::string self = fs::canonical("/proc/self/exe").string();

    std::vector<Case> cases;
    cases.push_back({"noise", "noise.tga", MakeNoiseImage(size, size), false});
    cases.push_back({"photo-like gradients", "gradients.tga", MakeGradientImage(size, size), false});
    cases.push_back({"sharp edges and text", "edges.tga", MakeEdgesAndTextImage(size, size), false});
    cases.push_back({"alpha gradient", "alpha.tga", MakeAlphaGradientImage(size, size), true});
    for (const char* name : {"photo", "painting", "wallpaper", "logo"}) {
        // Without --real this ends the loop at its first name.
        if (realFolder.empty())
            break;
        const fs::path png = fs::path(realFolder) / (std::string(name) + ".png");
        // The tools run in the temporary folder and get bare file names, so the picture has to be
        // there, and their outputs land beside it and not in the user's folder.
        fs::copy_file(png, folder / png.filename(), fs::copy_options::overwrite_existing);
        LoadedImage loaded = LoadImageFile(png);
        const bool alpha = loaded.alpha != AlphaKind::Opaque;
        Case fromPng{std::string(name) + ", PNG", png.filename().string(), std::move(loaded.image), alpha};
        std::tie(fromPng.decodeSeconds, fromPng.libraryDecodeSeconds) = DecodeSeconds(png, std::max(3, runs));
        // The pixels must be copied before `fromPng` is moved into the list. The TGA case made
        // from them keeps decode times of 0, so it has no decoding goal.
        RgbaImage copy = RgbaImage::Allocate(fromPng.image.width, fromPng.image.height);
        std::memcpy(copy.pixels.get(), fromPng.image.pixels.get(), copy.ByteCount());
        cases.push_back(std::move(fromPng));
        cases.push_back({std::string(name) + ", TGA", std::string(name) + ".tga", std::move(copy), alpha});
    }
    for (const auto& c : cases) {
        // The PNG files were already copied above; only TGA inputs have to be written.
        if (fs::path(c.file).extension() != ".tga")
            continue;
        TgaForm form;
        form.pixels = c.alpha ? TgaPixels::Rgba32 : TgaPixels::Rgb24;
        form.topOrigin = true;  // ImageMagick 6 ignores the origin bit; every reader agrees on this one
        WriteFile(folder / c.file, EncodeTga(c.image, form));
    }

    // Counts the halvings down to 1, plus the full size: 2048 takes 11 halvings, so 12 levels.
    int levels = 1;
    for (int s = size; s > 1; s >>= 1)
        ++levels;
    const unsigned allThreads = UsableCpuCount();
    std::printf(
        "vtex benchmark: %d x %d images, full mip chains (%d levels), median of %d runs, %u usable CPUs, "
        "block search on %s\n\n",
        size, size, levels, runs, allThreads, SimdLevelName(DetectedSimdLevel()));

    PrintEncoderCandidates(cases);

    // A program that isn't found leaves an empty string, which becomes a "not installed" row and
    // doesn't stop the benchmark.
    const std::string nvcompress = FindProgram({"nvcompress"});
    const std::string convert = FindProgram({"convert-im6.q16", "convert"});
    const std::string taskset = FindProgram({"taskset"});
    struct Setting {
        std::string name;
        std::vector<std::string> prefix;
        unsigned threads;
    };
    // The setting with all CPUs must stay first: the 8192 x 8192 run at the end has no prefix and
    // is labelled with settings[0].
    std::vector<Setting> settings = {{std::to_string(allThreads) + " CPUs", {}, allThreads}};
    // With two usable CPUs or fewer, this setting would only repeat the first.
    if (!taskset.empty() && allThreads > 2)
        settings.push_back({"2 CPUs (taskset -c 0,1)", {taskset, "-c", "0,1"}, 2});

    std::vector<std::string> readme;  // the README's rows
    bool allGoalsMet = true;
    for (const auto& setting : settings) {
        // Puts the setting's taskset words before a command. A command without a program is
        // returned as it is; with a prefix its first word would be taskset, and MeasureTool would
        // no longer see that the tool is missing.
        auto with = [&](std::vector<std::string> command) {
            if (command.front().empty())
                return command;
            command.insert(command.begin(), setting.prefix.begin(), setting.prefix.end());
            return command;
        };
        std::printf("==== %s ====\n\n", setting.name.c_str());
        for (const auto& c : cases) {
            // The PNG and TGA cases of one picture share a stem and so the same .vtf name. Each
            // case must be measured and judged before the next overwrites that file.
            const std::string stem = fs::path(c.file).stem().string();
            const char* bc = c.alpha ? "-bc3" : "-bc1";
            const char* dxt = c.alpha ? "dxt5" : "dxt1";
            // The order of the rows matters: the goals below pick vtex, nvcompress and libsquish
            // by index 0, 1 and 3.
            std::vector<ToolRow> rows;
            rows.push_back(MeasureTool("vtex", with({vtexProgram, "-nopause", c.file}), folder, runs, c,
                                       [&](std::string& p) { return LargestVtfLevel(folder / (stem + ".vtf"), p); }));
            rows.push_back(MeasureTool(
                "nvcompress -nocuda -fast", with({nvcompress, "-nocuda", "-fast", "-repeat", bc, c.file, "nvfast.dds"}),
                folder, runs, c, [&](std::string& p) { return LargestDdsLevel(folder / "nvfast.dds", p); }));
            // The mipmaps setting counts the levels below the largest, hence one less than
            // `levels`.
            rows.push_back(MeasureTool("ImageMagick DDS writer",
                                       with({convert, c.file, "-define", std::string("dds:compression=") + dxt,
                                             "-define", "dds:mipmaps=" + std::to_string(levels - 1), "im.dds"}),
                                       folder, runs, c,
                                       [&](std::string& p) { return LargestDdsLevel(folder / "im.dds", p); }));
            // At most 3 runs, whatever --runs asks for: with the default of 5, this tool's median
            // comes from 3.
            rows.push_back(MeasureTool("libsquish cluster fit", with({self, "--encode", "squish", c.file, "sq.raw"}),
                                       folder, std::min(runs, 3), c,
                                       [&](std::string& p) { return LargestRawLevel(folder / "sq.raw", c, p); }));
            rows.push_back(MeasureTool("stb_dxt alone", with({self, "--encode", "stb", c.file, "stb.raw"}), folder,
                                       runs, c,
                                       [&](std::string& p) { return LargestRawLevel(folder / "stb.raw", c, p); }));
            std::printf("%d x %d %s to %s, %s:\n", c.image.width, c.image.height, c.title.c_str(),
                        c.alpha ? "DXT5" : "DXT1", setting.name.c_str());
            std::printf("  %-38s %10s %14s %14s %13s\n", "tool", "wall time", "colour PSNR", "alpha PSNR",
                        "peak memory");
            for (const auto& row : rows) {
                if (!row.ran)
                    std::printf("  %-38s %s\n", row.name.c_str(), row.problem.c_str());
                else
                    std::printf("  %-38s %8.3f s %11.2f dB %11s %9.1f MiB\n", row.name.c_str(), row.seconds, row.psnr,
                                c.alpha ? Figure(row.alphaPsnr, "%.2f dB").c_str() : "-", row.peakMiB);
            }
            // Keep these indices in step with the calls above when a tool is added or moved.
            const ToolRow& own = rows[0];
            const ToolRow& nvFast = rows[1];
            const ToolRow& squishRow = rows[3];
            // Without vtex's output there is no file to take the size from and nothing to judge.
            // The `continue` also leaves this case's other tools out of the README rows.
            if (!own.ran) {
                std::printf("  goals: vtex did not run (%s)\n\n", own.problem.c_str());
                allGoalsMet = false;
                continue;
            }
            // The part of nvcompress's time that vtex may take. If nvcompress needs 0.400 s, the
            // limit is 0.200 s on two threads and 0.100 s otherwise. It goes by the thread count,
            // so a machine with just two usable CPUs gets 0.5 as well.
            const double share = setting.threads == 2 ? 0.5 : 0.25;
            const std::size_t outputBytes = fs::file_size(folder / (stem + ".vtf"));
            const double bound = BoundSeconds(folder / c.file, c, outputBytes, setting.threads);
            // A goal whose peer didn't run counts as met, so a missing tool can't fail the
            // benchmark.
            const bool timeMet = !nvFast.ran || own.seconds <= share * nvFast.seconds;
            const bool psnrMet = !squishRow.ran || own.psnr >= squishRow.psnr;
            const bool alphaMet = !c.alpha || !squishRow.ran || own.alphaPsnr >= squishRow.alphaPsnr;
            if (nvFast.ran)
                std::printf("  goal, time:  %.3f s <= %.3f s (%.2f x nvcompress -fast): %s (%.2f x)\n", own.seconds,
                            share * nvFast.seconds, share, timeMet ? "met" : "NOT MET", own.seconds / nvFast.seconds);
            // For information only: the bound isn't one of the goals.
            std::printf("  bound: %.3f s (read + write %s, stb_dxt's rate on %u threads); vtex %.1f x it\n", bound,
                        c.file.c_str(), setting.threads, own.seconds / bound);
            if (squishRow.ran)
                std::printf("  goal, PSNR:  %.2f dB >= %.2f dB (libsquish cluster fit): %s\n", own.psnr, squishRow.psnr,
                            psnrMet ? "met" : "NOT MET");
            if (squishRow.ran && c.alpha)
                std::printf("  goal, alpha PSNR:  %.2f dB >= %.2f dB (libsquish): %s\n", own.alphaPsnr,
                            squishRow.alphaPsnr, alphaMet ? "met" : "NOT MET");
            // Stays true for cases that didn't come from a PNG file, so they pass this goal.
            bool decodeMet = true;
            if (c.decodeSeconds > 0) {
                // How far a whole compile may exceed decoding alone. For a PNG that decodes in
                // 0.100 s, vtex gets 0.150 s on two threads and 0.115 s otherwise.
                const double limit = setting.threads == 2 ? 1.5 : 1.15;
                decodeMet = own.seconds <= limit * c.decodeSeconds;
                std::printf(
                    "  decoding the PNG alone: %.3f s (vtex's row decoder), %.3f s (stb_image); goal, vtex "
                    "%.3f s <= %.2f x decoding: %s (%.2f x)\n",
                    c.decodeSeconds, c.libraryDecodeSeconds, own.seconds, limit, decodeMet ? "met" : "NOT MET",
                    own.seconds / c.decodeSeconds);
                // The empty cells fill the PSNR and memory columns, so that the row has the
                // table's seven columns.
                readme.push_back("| " + c.title + " | " + setting.name + " | decoding the PNG alone (vtex's decoder; " +
                                 Figure(c.libraryDecodeSeconds, "stb_image %.3f s") + ") | " +
                                 Figure(c.decodeSeconds, "%.3f s") + " | | | |");
            }
            std::printf("\n");
            allGoalsMet = allGoalsMet && timeMet && psnrMet && alphaMet && decodeMet;
            for (const auto& row : rows) {
                // Tools that failed or aren't installed appear in the printed table above, but not
                // in the README's.
                if (!row.ran)
                    continue;
                readme.push_back("| " + c.title + (c.alpha ? " (DXT5)" : " (DXT1)") + " | " + setting.name + " | " +
                                 row.name + " | " + Figure(row.seconds, "%.3f s") + " | " +
                                 Figure(row.psnr, "%.2f dB") + " | " +
                                 (c.alpha ? Figure(row.alphaPsnr, "%.2f dB") : std::string("-")) + " | " +
                                 Figure(row.peakMiB, "%.0f MiB") + " |");
            }
            readme.push_back("| " + c.title + (c.alpha ? " (DXT5)" : " (DXT1)") + " | " + setting.name +
                             " | bound: read + write + stb_dxt's rate | " + Figure(bound, "%.3f s") + " | | | |");
        }
    }

    // Stays empty with --no-8192, and is then not printed.
    std::string memoryLine;
    if (large) {
        // Peak memory against the decoded image in RGBA, on the largest size.
        const int side = 8192;
        const Case big{"photo-like gradients", "large.tga", MakeGradientImage(side, side), false};
        WriteFile(folder / big.file, EncodeTga(big.image, {TgaPixels::Rgb24, false, true, false}));
        // A single run, unlike the tables, and with no taskset prefix, so it may use all usable
        // CPUs.
        const ProcessResult result = RunProcess({vtexProgram, "-nopause", big.file}, folder.string());
        // 8192 x 8192 x 4 bytes is 256 MiB, so the goal of 1.25 times allows a peak of 320 MiB.
        const double rgbaMiB = double(side) * side * 4 / (1024.0 * 1024.0);
        // The exit status also covers a program that didn't start, since that never reports 0.
        const bool met = result.exitStatus == 0 && result.peakMiB <= 1.25 * rgbaMiB;
        std::printf(
            "8192 x 8192 %s to DXT1: vtex %.3f s, peak %.1f MiB = %.2f x the decoded RGBA image (%.0f MiB); "
            "goal 1.25 x: %s\n\n",
            big.title.c_str(), result.seconds, result.peakMiB, result.peakMiB / rgbaMiB, rgbaMiB,
            met ? "met" : "NOT MET");
        memoryLine = "8192 x 8192 " + std::string(big.title) + " to DXT1, " + settings[0].name + ": vtex takes " +
                     Figure(result.seconds, "%.2f s") + " and peaks at " + Figure(result.peakMiB, "%.0f MiB") + ", " +
                     Figure(result.peakMiB / rgbaMiB, "%.2f") + " times the decoded image in RGBA.";
        allGoalsMet = allGoalsMet && met;
    }

    std::printf("%s\n\n", allGoalsMet ? "All goals met." : "Some goals were not met.");
    std::printf(
        "For the README (%d x %d, full mip chains, median of %d runs; PSNR of the largest level, decoded "
        "with libsquish):\n\n",
        size, size, runs);
    std::printf(
        "| image | CPUs | tool | wall time | colour PSNR | alpha PSNR | peak memory |\n"
        "|---|---|---|---|---|---|---|\n");
    for (const auto& line : readme)
        std::printf("%s\n", line.c_str());
    if (!memoryLine.empty())
        std::printf("\n%s\n", memoryLine.c_str());
    // Without --keep, the inputs, the copied pictures and all outputs go together with the folder.
    if (keep)
        std::printf("Files kept in %s\n", folder.c_str());
    else
        fs::remove_all(folder);
    return 0;
}
