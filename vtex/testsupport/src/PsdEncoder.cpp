/*
 * Builds a flat RGB PSD file in memory: a big-endian header, three empty sections, then the
 * samples plane by plane. Each row is packed on its own, and the table of packed lengths precedes
 * all the data, so the rows are collected first and written afterwards.
 */
#include "vtex/testsupport/PsdEncoder.h"

#include <algorithm>

namespace vtex::test {
namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value & 0xff));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xffff);
}

// Runs of two or more equal bytes as one repeated byte, the rest literally,
// at most 128 bytes a packet.
std::vector<std::uint8_t> PackBits(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = 1;
        while (i + run < bytes.size() && run < 128 && bytes[i + run] == bytes[i])
            ++run;
        if (run >= 2) {
            // A repeat count is stored as 257 - run, so 2 becomes 255 and 128 becomes 129. The
            // value 128, a no-op in PackBits, cannot arise.
            out.push_back(std::uint8_t(257 - run));
            out.push_back(bytes[i]);
            i += run;
            continue;
        }
        // The byte at i is the last one or differs from its successor, so it is literal in either
        // case.
        std::size_t literal = 1;
        // Stops before a pair of equal bytes, leaving it to the next run: 1 2 3 3 gives a literal
        // packet of two bytes, then a run of two.
        while (i + literal < bytes.size() && literal < 128 &&
               !(i + literal + 1 < bytes.size() && bytes[i + literal] == bytes[i + literal + 1]))
            ++literal;
        out.push_back(std::uint8_t(literal - 1));
        out.insert(out.end(), bytes.begin() + std::ptrdiff_t(i), bytes.begin() + std::ptrdiff_t(i + literal));
        i += literal;
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePsd(const RgbaImage& image, const PsdForm& form)
{
    std::vector<std::uint8_t> out = {'8', 'B', 'P', 'S'};
    Put16(out, 1);
    out.insert(out.end(), 6, 0);
    Put16(out, unsigned(form.channels));
    Put32(out, std::uint32_t(image.height));
    Put32(out, std::uint32_t(image.width));
    Put16(out, unsigned(form.depth));
    Put16(out, 3);  // RGB
    Put32(out, 0);  // colour mode data
    Put32(out, 0);  // image resources
    Put32(out, 0);  // layers and masks
    Put16(out, form.runLength ? 1 : 0);

    std::vector<std::vector<std::uint8_t>> rows;  // channel by channel, top row first
    for (int channel = 0; channel < form.channels; ++channel) {
        for (int y = 0; y < image.height; ++y) {
            std::vector<std::uint8_t> row;
            for (int x = 0; x < image.width; ++x) {
                // The image has four channels; further ones asked for by the form are filled with
                // zero.
                const std::uint8_t value = channel < 4 ? image.Row(y)[x * 4 + channel] : 0;
                row.push_back(value);
                if (form.depth == 16)
                    row.push_back(value);  // value * 257, big-endian
            }
            rows.push_back(form.runLength ? PackBits(row) : row);
        }
    }
    // One 16-bit length a row, in the order of the rows themselves: 3 channels of height 2 make
    // six entries. A packed row must therefore stay below 65536 bytes.
    if (form.runLength) {
        for (const auto& row : rows)
            Put16(out, unsigned(row.size()));
    }
    for (const auto& row : rows)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}

}  // namespace vtex::test
