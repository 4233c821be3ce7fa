// The block encoders alone, on one thread: for every kind of test image, each
// encoder's time and the PSNR of what it makes, DXT1 for the opaque kinds and
// DXT5 for those with alpha. A quick measure of an encoder change, without the
// file reading, mip filtering and writing that vtex_bench times.
//   vtex_encoder_bench [--size N] [--runs N] [--own]
// --own times this project's encoder alone (libsquish's cluster fit takes long).
#include "encoding/BlockCompressor.h"
#include "vtex/testsupport/ImageMetrics.h"
#include "vtex/testsupport/TestTextures.h"

#include <squish.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace vtex;
using namespace vtex::test;

int main(int argc, char** argv)
{
    int size = 1024, runs = 3;
    bool othersToo = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc)
            size = std::max(4, std::atoi(argv[++i]));
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--own")
            othersToo = false;
        else {
            std::fprintf(stderr, "usage: vtex_encoder_bench [--size N] [--runs N] [--own]\n");
            return 2;
        }
    }
    struct Kind {
        const char* name;
        RgbaImage image;
        bool alpha;
    };
    std::vector<Kind> kinds;
    kinds.push_back({"noise", MakeNoiseImage(size, size), false});
    kinds.push_back({"photo-like gradients", MakeGradientImage(size, size), false});
    kinds.push_back({"sharp edges and text", MakeEdgesAndTextImage(size, size), false});
    kinds.push_back({"alpha gradient", MakeAlphaGradientImage(size, size), true});
    kinds.push_back({"brick", MakeBrickTexture(size, size), false});
    kinds.push_back({"decal", MakeDecalTexture(size, size), true});
    kinds.push_back({"brick (DXT5)", MakeBrickTexture(size, size), true});
    const BlockEncoder encoders[] = {BlockEncoder::SquishCluster, BlockEncoder::StbDxt, kDefaultEncoder};

    ThreadPool one(1);
    std::printf("%d x %d, one thread, best of %d runs; PSNR over RGB (DXT1) or RGBA (DXT5)\n", size, size, runs);
    std::printf("%-22s %-24s %10s %10s\n", "image", "encoder", "ms", "PSNR dB");
    for (const Kind& kind : kinds) {
        const BlockFormat format = kind.alpha ? BlockFormat::Dxt5 : BlockFormat::Dxt1;
        for (const BlockEncoder encoder : encoders) {
            if (!othersToo && encoder != kDefaultEncoder)
                continue;
            std::vector<std::uint8_t> blocks(CompressedSize(format, size, size));
            double best = 1e9;
            for (int run = 0; run < runs; ++run) {
                const auto start = std::chrono::steady_clock::now();
                CompressImage(kind.image, format, encoder, blocks.data(), one);
                best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
            RgbaImage decoded = RgbaImage::Allocate(size, size);
            squish::DecompressImage(decoded.pixels.get(), size, size, blocks.data(),
                                    kind.alpha ? squish::kDxt5 : squish::kDxt1);
            std::printf("%-22s %-24s %10.1f %10.4f\n", kind.name, EncoderName(encoder), best * 1000.0,
                        Psnr(decoded, kind.image, kind.alpha ? 4 : 3));
        }
    }
    return 0;
}
