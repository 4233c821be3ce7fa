// vtex_alpha_change_check BEFORE AFTER REFERENCE: for two DXT5 files of the
// same texture made by two versions of the compiler, shows that only the
// alpha halves of blocks differ and that the alpha did not get worse. The
// reference is the same texture compiled uncompressed, which holds the levels
// as the block encoder received them. Prints one line; exits 1 when the
// header, the thumbnail or a colour half differs, or the alpha error grew.
#include "vtex/testsupport/VtfImages.h"
#include "vtf/FormatTable.h"
#include "vtf/VtfFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// A DXT5 block holds its alpha half in the first 8 bytes and its colour half in the last 8, so the
// halves can be compared apart.
constexpr std::size_t kBlockBytes = 16, kAlphaHalfBytes = 8;

// Adds up the squared differences of the alpha bytes, the fourth of each RGBA pixel: levels 250
// and 247 add 9. The pixel count comes from the first image alone, so the reference must have the
// same size, which main makes sure of by comparing the shapes first.
std::uint64_t AlphaSquaredError(const vtex::RgbaImage& image, const vtex::RgbaImage& reference)
{
    std::uint64_t sum = 0;
    const std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
    for (std::size_t i = 0; i < pixels; ++i) {
        const int d = int(image.pixels[i * 4 + 3]) - int(reference.pixels[i * 4 + 3]);
        sum += std::uint64_t(d * d);
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BEFORE.vtf AFTER.vtf REFERENCE.vtf\n", argv[0]);
        return 2;
    }
    const vtf::File before = vtf::ReadFile(argv[1]), after = vtf::ReadFile(argv[2]), reference = vtf::ReadFile(argv[3]);
    for (const vtf::File* file : {&before, &after, &reference})
        if (!file->Ok()) {
            std::printf("unreadable: %s\n", file->error.c_str());
            return 1;
        }
    const std::size_t headerBytes = before.header.headerSize;
    // The sizes are compared before the bytes, so the one length test covers both files and memcmp
    // cannot read past the end of either.
    if (before.bytes.size() != after.bytes.size() || after.bytes.size() < headerBytes ||
        std::memcmp(before.bytes.data(), after.bytes.data(), headerBytes) != 0) {
        std::printf("header differs\n");
        return 1;
    }
    // The headers are equal by now, so the format of one file, and further down its counts of
    // levels, frames and faces, stand for both.
    if (before.header.format != std::int32_t(vtf::Format::Dxt5)) {
        std::printf("differs, not DXT5 (format %d)\n", before.header.format);
        return 1;
    }
    const auto beforeThumb = before.Thumbnail(), afterThumb = after.Thumbnail();
    if (!std::equal(beforeThumb.begin(), beforeThumb.end(), afterThumb.begin(), afterThumb.end())) {
        std::printf("thumbnail differs\n");
        return 1;
    }
    // The loops below ask the reference for every level, frame and face of the other two and
    // compare pixel by pixel, so each of these numbers must match.
    if (reference.header.width != before.header.width || reference.header.height != before.header.height ||
        reference.MipCount() != before.MipCount() || reference.Frames() != before.Frames() ||
        reference.Faces() != before.Faces()) {
        std::printf("reference has another shape\n");
        return 1;
    }

    std::uint64_t blocks = 0, alphaChanged = 0, colourChanged = 0, errorBefore = 0, errorAfter = 0;
    for (std::uint32_t level = 0; level < before.MipCount(); ++level)
        for (std::uint32_t frame = 0; frame < before.Frames(); ++frame)
            for (std::uint32_t face = 0; face < before.Faces(); ++face) {
                // Both files have the same header and length, so their images are laid out alike
                // and one offset finds the same block in each; the loop is bounded by the first
                // image's size.
                const auto a = before.Image(level, frame, face), b = after.Image(level, frame, face);
                for (std::size_t at = 0; at + kBlockBytes <= a.size(); at += kBlockBytes) {
                    ++blocks;
                    // Each comparison adds 0 or 1, so a block counts once however many of its
                    // bytes differ.
                    alphaChanged += std::memcmp(&a[at], &b[at], kAlphaHalfBytes) != 0;
                    colourChanged += std::memcmp(&a[at + kAlphaHalfBytes], &b[at + kAlphaHalfBytes],
                                                 kBlockBytes - kAlphaHalfBytes) != 0;
                }
                // Both versions are measured against the same decoded reference, and the errors
                // are summed over the whole file: a level that got worse can be offset by another
                // that got better.
                const vtex::RgbaImage truth = vtex::test::DecodeVtfImage(reference, level, frame, face);
                errorBefore += AlphaSquaredError(vtex::test::DecodeVtfImage(before, level, frame, face), truth);
                errorAfter += AlphaSquaredError(vtex::test::DecodeVtfImage(after, level, frame, face), truth);
            }
    // An equal error passes, so two identical files give "ok"; a single changed colour half fails
    // whatever the alpha error is.
    const bool good = colourChanged == 0 && errorAfter <= errorBefore;
    // The percentage is the change relative to the old error: 200 before and 150 after prints
    // -25.00 %. An old error of 0 prints 0.00 instead of dividing by zero.
    std::printf("%s blocks %llu alpha-changed %llu colour-changed %llu alpha-error %llu -> %llu (%.2f %%)\n",
                good ? "ok" : "WORSE", static_cast<unsigned long long>(blocks),
                static_cast<unsigned long long>(alphaChanged), static_cast<unsigned long long>(colourChanged),
                static_cast<unsigned long long>(errorBefore), static_cast<unsigned long long>(errorAfter),
                errorBefore ? 100.0 * (double(errorAfter) - double(errorBefore)) / double(errorBefore) : 0.0);
    return good ? 0 : 1;
}
