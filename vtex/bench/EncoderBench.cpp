// The block encoders alone, on one thread unless told otherwise: for every
// kind of test image, each encoder's time and the PSNR of what it makes
// (colour and alpha apart), DXT1 for the opaque kinds and DXT5 for those with
// alpha. A quick measure of an encoder change, without the file reading, mip
// filtering and writing that vtex_bench times.
//
//   vtex_encoder_bench [--size N] [--runs N] [--threads N] [--image FILE]...
//                      [--own] [--set NAME=VALUE]... [--without STAGE]...
//                      [--stages] [--alpha-search STRIDE] [--alpha-set NAME=VALUE]...
//
// --threads spreads the block rows over that many threads (0: every CPU).
// --image measures that image file (as vtex reads it: DXT5 when it has
//   alpha) instead of the generated kinds; it may be given several times.
// --alpha-search compares the alpha search, on every STRIDE-th alpha block
//   that stb_dxt does not encode exactly, with the least error of all
//   endpoint pairs, and with stb_dxt's and libsquish's alpha blocks, and
//   times the search on each of those blocks; --alpha-set runs it with other
//   AlphaEncoderSettings.
// --own times this project's encoder alone (libsquish's cluster fit takes long).
// --set and --without run this project's encoder a second time with other
//   settings (ColourEncoderSettings: --set searchRounds=2, --set
//   flatBlockTables=0) or with a stage switched off (--without search), and
//   print that row beneath the built-in one. Implies --own.
// --stages measures what each stage is worth: the encoder with every stage,
//   then without each one in turn, with the time and PSNR that the stage adds
//   on every image. Every row of it reads its settings at run time, as --set
//   does, so the rows compare alike; the built-in row above them runs the
//   numbers the compiler folds into its code. Implies --own.
// --help lists the settings and the stages.
#include "AlphaSearchReport.h"
#include "NamedSettings.h"
#include "encoding/BlockCompressor.h"
#include "input/ImageLoader.h"
#include "vtex/testsupport/ImageMetrics.h"
#include "vtex/testsupport/TestTextures.h"

#include <squish.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace vtex;
using namespace vtex::test;

namespace {

// The numbers of ColourEncoderSettings that --set can change, and their ranges.
const bench::NamedSetting<ColourEncoderSettings> kSettings[] = {
    {"flatBlockTables", nullptr, &ColourEncoderSettings::flatBlockTables, 0, 1},
    {"powerIterations", &ColourEncoderSettings::powerIterations, nullptr, 0, 100},
    {"fewColours", &ColourEncoderSettings::fewColours, nullptr, 0, kMaxFewColours},
    {"fewColoursSpan", &ColourEncoderSettings::fewColoursSpan, nullptr, 0, 255},
    {"fewColoursTrialWindow", &ColourEncoderSettings::fewColoursTrialWindow, nullptr, 0, kMaxRefitWindow},
    {"fewColoursFinalWindow", &ColourEncoderSettings::fewColoursFinalWindow, nullptr, 0, kMaxRefitWindow},
    {"refitRounds", &ColourEncoderSettings::refitRounds, nullptr, 0, 100},
    {"refitWindow", &ColourEncoderSettings::refitWindow, nullptr, 0, kMaxRefitWindow},
    {"searchRounds", &ColourEncoderSettings::searchRounds, nullptr, 0, 1000},
};

// A stage of the encoder and the settings that switch it off.
struct Stage {
    const char* name;
    const char* what;
    void (*switchOff)(ColourEncoderSettings& settings);
};

const Stage kStages[] = {
    {"flat", "flat blocks from the tables (else the general fit)",
     [](ColourEncoderSettings& s) { s.flatBlockTables = false; }},
    {"power", "power iteration (else the widest channel's covariance row is the axis)",
     [](ColourEncoderSettings& s) { s.powerIterations = 0; }},
    {"few", "the few-colour fit", [](ColourEncoderSettings& s) { s.fewColours = 0; }},
    {"refit", "the least-squares refit", [](ColourEncoderSettings& s) { s.refitRounds = 0; }},
    {"search", "the local search", [](ColourEncoderSettings& s) { s.searchRounds = 0; }},
};

bool ApplySetting(const std::string& text, ColourEncoderSettings& settings)
{
    return bench::ApplyNamedSetting<ColourEncoderSettings>(text, kSettings, settings);
}

bool SwitchOff(const std::string& name, ColourEncoderSettings& settings)
{
    for (const Stage& stage : kStages) {
        if (name == stage.name) {
            stage.switchOff(settings);
            return true;
        }
    }
    return false;
}

std::string SettingsText(const ColourEncoderSettings& settings)
{
    return bench::NamedSettingsText<ColourEncoderSettings>(kSettings, settings);
}

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: vtex_encoder_bench [--size N] [--runs N] [--threads N] [--image FILE]... [--own] [--set "
                 "NAME=VALUE]... [--without STAGE]... [--stages] [--alpha-search STRIDE] [--alpha-set "
                 "NAME=VALUE]...\nsettings (default, range):\n");
    std::fprintf(to, "%s", bench::NamedSettingsUsage<ColourEncoderSettings>(kSettings).c_str());
    std::fprintf(to, "alpha settings (--alpha-set):\n%s", bench::AlphaSettingsUsage().c_str());
    std::fprintf(to, "stages:\n");
    for (const Stage& stage : kStages)
        std::fprintf(to, "  %-7s %s\n", stage.name, stage.what);
}

struct Kind {
    const char* name;
    RgbaImage image;
    bool alpha;
};

struct Measure {
    double ms;
    double psnr;       // RGB
    double alphaPsnr;  // DXT5 only
};

// The best time of `runs` compressions of the image, and the PSNR of the result.
Measure Run(const Kind& kind, int runs, const std::function<void(std::uint8_t* blocks)>& compress)
{
    const int width = kind.image.width, height = kind.image.height;
    const BlockFormat format = kind.alpha ? BlockFormat::Dxt5 : BlockFormat::Dxt1;
    std::vector<std::uint8_t> blocks(CompressedSize(format, width, height));
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        compress(blocks.data());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    RgbaImage decoded = RgbaImage::Allocate(width, height);
    squish::DecompressImage(decoded.pixels.get(), width, height, blocks.data(),
                            kind.alpha ? squish::kDxt5 : squish::kDxt1);
    return {best * 1000.0, Psnr(decoded, kind.image, 3), kind.alpha ? AlphaPsnr(decoded, kind.image) : 0.0};
}

std::string AlphaText(const Kind& kind, const Measure& measure)
{
    char text[32];
    std::snprintf(text, sizeof text, "%10.4f", measure.alphaPsnr);
    return kind.alpha ? text : "         -";
}

}  // namespace

int main(int argc, char** argv)
{
    int size = 1024, runs = 3, threads = 1, alphaStride = 0;
    std::vector<std::string> imageFiles;
    AlphaEncoderSettings alphaSettings;
    bool othersToo = true, stages = false;
    ColourEncoderSettings given;
    bool settingsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            size = std::max(4, std::atoi(argv[++i]));
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--threads" && i + 1 < argc) {
            threads = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--image" && i + 1 < argc) {
            imageFiles.push_back(argv[++i]);
        } else if (arg == "--alpha-search" && i + 1 < argc) {
            alphaStride = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--alpha-set" && i + 1 < argc) {
            if (!bench::ApplyAlphaSetting(argv[++i], alphaSettings)) {
                std::fprintf(stderr, "vtex_encoder_bench: no alpha setting or value out of range: %s\n", argv[i]);
                PrintUsage(stderr);
                return 2;
            }
        } else if (arg == "--own") {
            othersToo = false;
        } else if ((arg == "--set" || arg == "--without") && i + 1 < argc) {
            const bool set = arg == "--set";
            if (!(set ? ApplySetting(argv[++i], given) : SwitchOff(argv[++i], given))) {
                std::fprintf(stderr, "vtex_encoder_bench: %s %s\n",
                             set ? "no setting or value out of range:" : "no stage", argv[i]);
                PrintUsage(stderr);
                return 2;
            }
            settingsGiven = true;
            othersToo = false;
        } else if (arg == "--stages") {
            stages = true;
            othersToo = false;
        } else if (arg == "--help") {
            PrintUsage(stdout);
            return 0;
        } else {
            PrintUsage(stderr);
            return 2;
        }
    }
    std::vector<Kind> kinds;
    std::vector<std::string> names;
    for (const std::string& file : imageFiles) {
        try {
            LoadedImage loaded = LoadImageFile(file);
            names.push_back(file.substr(file.find_last_of('/') + 1));
            kinds.push_back({nullptr, std::move(loaded.image), loaded.alpha != AlphaKind::Opaque});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vtex_encoder_bench: %s\n", e.what());
            return 1;
        }
    }
    for (std::size_t i = 0; i < kinds.size(); ++i)
        kinds[i].name = names[i].c_str();
    if (imageFiles.empty()) {
        kinds.push_back({"noise", MakeNoiseImage(size, size), false});
        kinds.push_back({"photo-like gradients", MakeGradientImage(size, size), false});
        kinds.push_back({"sharp edges and text", MakeEdgesAndTextImage(size, size), false});
        kinds.push_back({"alpha gradient", MakeAlphaGradientImage(size, size), true});
        kinds.push_back({"brick", MakeBrickTexture(size, size), false});
        kinds.push_back({"decal", MakeDecalTexture(size, size), true});
        kinds.push_back({"brick (DXT5)", MakeBrickTexture(size, size), true});
    }
    const BlockEncoder encoders[] = {BlockEncoder::SquishCluster, BlockEncoder::StbDxt, kDefaultEncoder};

    ThreadPool pool{unsigned(threads)};
    const auto withEncoder = [&](const Kind& kind, BlockEncoder encoder) {
        return [&kind, encoder, &pool](std::uint8_t* blocks) {
            CompressImage(kind.image, kind.alpha ? BlockFormat::Dxt5 : BlockFormat::Dxt1, encoder, blocks, pool);
        };
    };
    const auto withSettings = [&](const Kind& kind, const ColourEncoderSettings& settings) {
        return [&kind, settings, &pool](std::uint8_t* blocks) {
            CompressImage(kind.image, kind.alpha ? BlockFormat::Dxt5 : BlockFormat::Dxt1, settings, blocks, pool);
        };
    };

    std::printf("%s, %u thread%s, best of %d runs; PSNR of RGB, and of alpha (DXT5)\n",
                imageFiles.empty() ? (std::to_string(size) + " x " + std::to_string(size)).c_str() : "image files",
                pool.ThreadCount(), pool.ThreadCount() == 1 ? "" : "s", runs);
    if (settingsGiven)
        std::printf("given settings: %s\n", SettingsText(given).c_str());
    std::printf("%-22s %-24s %10s %10s %10s\n", "image", "encoder", "ms", "RGB dB", "alpha dB");
    for (const Kind& kind : kinds) {
        for (const BlockEncoder encoder : encoders) {
            if (!othersToo && encoder != kDefaultEncoder)
                continue;
            const Measure measure = Run(kind, runs, withEncoder(kind, encoder));
            std::printf("%-22s %-24s %10.1f %10.4f %s\n", kind.name, EncoderName(encoder), measure.ms, measure.psnr,
                        AlphaText(kind, measure).c_str());
        }
        if (settingsGiven) {
            const Measure measure = Run(kind, runs, withSettings(kind, given));
            std::printf("%-22s %-24s %10.1f %10.4f %s\n", kind.name, "  given settings", measure.ms, measure.psnr,
                        AlphaText(kind, measure).c_str());
        }
    }

    if (stages) {
        std::printf(
            "\nWhat each stage is worth: the time it takes and the PSNR it adds, from the encoder with\n"
            "every stage and without that one (settings read at run time in every row)\n");
        std::printf("%-22s %-10s %10s %10s %12s %12s\n", "image", "without", "ms", "PSNR dB", "stage's ms",
                    "stage's dB");
        for (const Kind& kind : kinds) {
            const Measure all = Run(kind, runs, withSettings(kind, ColourEncoderSettings{}));
            std::printf("%-22s %-10s %10.1f %10.4f\n", kind.name, "-", all.ms, all.psnr);
            for (const Stage& stage : kStages) {
                ColourEncoderSettings settings;
                stage.switchOff(settings);
                const Measure without = Run(kind, runs, withSettings(kind, settings));
                std::printf("%-22s %-10s %10.1f %10.4f %12.1f %+12.4f\n", kind.name, stage.name, without.ms,
                            without.psnr, all.ms - without.ms, all.psnr - without.psnr);
            }
        }
    }
    if (alphaStride > 0) {
        std::printf(
            "\nThe alpha search against the least error of all 65,536 endpoint pairs, on every %d-th alpha block\n"
            "that stb_dxt does not encode exactly (total squared error of the sampled blocks)\n",
            alphaStride);
        std::printf("settings: %s\n", bench::AlphaSettingsText(alphaSettings).c_str());
        std::printf("%-24s %8s %8s %9s %10s %10s %10s %10s %10s %8s %11s\n", "image", "blocks", "sampled", "missed",
                    "stb_dxt", "libsquish", "vtex", "least", "vtex over", "worst", "per block");
        for (const Kind& kind : kinds) {
            if (kind.alpha)
                bench::PrintAlphaSearchReport(kind.name, kind.image, alphaStride, alphaSettings);
        }
    }
    return 0;
}
