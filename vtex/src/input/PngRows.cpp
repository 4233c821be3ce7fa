/*
 * Turns the compressed pixel data into RGBA one row per call: a filter byte and the row's bytes
 * are inflated, the filter is undone against the row above, and the samples are widened to four
 * bytes. Rows come out strictly from the top down, since both the zlib state and the previous row
 * carry over between calls. Alpha values seen on the way gather in two flags that cover the rows
 * decoded so far. Bad data ends the decoding with an exception.
 */
#include "input/PngRows.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace vtex {
namespace {

// Grey samples of fewer than 8 bits, scaled to 0..255 as the image library does.
constexpr std::uint8_t kGreyScale[9] = {0, 0xff, 0x55, 0, 0x11, 0, 0, 0, 0x01};

std::runtime_error Corrupt(const char* what)
{
    return std::runtime_error(std::string("the PNG file's pixel data is corrupt (") + what + ")");
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. Ties must go
// to a, then b: for 11, 8 and 10 the estimate is 9, b and c are both 1 away, and 8 is returned.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

// The compressed data, read across the IDAT chunks. The zlib header is
// checked as the image library checks it; the stream after it is raw
// deflate, and the check sum at its end is not read (the library reads none).
struct PngRowDecoder::Stream {
    z_stream z{};
    std::size_t span = 0;  // the IDAT chunk that z reads from
    bool started = false, ended = false;
};

PngRowDecoder::PngRowDecoder(const PngLayout& layout, const std::uint8_t* file)
    : layout_(layout), file_(file), stream_(std::make_unique<Stream>())
{
    const std::size_t bits = std::size_t(layout.width) * std::size_t(layout.samples) * std::size_t(layout.depth);
    rowBytes_ = (bits + 7) / 8;
    // The distance back to the byte a filter refers to: a whole pixel, but one byte when several
    // pixels share it. 16-bit RGBA gives 8, 1-bit grey gives 1.
    pixelBytes_ = layout.depth < 8 ? 1 : std::size_t(layout.samples) * std::size_t(layout.depth / 8);
    // These zeros become the row above the first one when NextRow swaps the buffers, as the
    // filters expect.
    row_.assign(rowBytes_, 0);
    prior_.assign(rowBytes_, 0);
    // Negative window bits select raw deflate with a 32 KB window, so zlib looks for no header;
    // Inflate consumes those two bytes itself.
    if (inflateInit2(&stream_->z, -15) != Z_OK)
        throw std::bad_alloc();
}

PngRowDecoder::~PngRowDecoder()
{
    inflateEnd(&stream_->z);
}

// Fills exactly size bytes or throws. The position in the stream is kept between calls, so a
// request may start or end anywhere in a chunk.
void PngRowDecoder::Inflate(std::uint8_t* out, std::size_t size)
{
    Stream& s = *stream_;
    const auto nextSpan = [&] {
        if (s.span >= layout_.data.size())
            return false;
        s.z.next_in = const_cast<Bytef*>(file_ + layout_.data[s.span].offset);
        s.z.avail_in = uInt(layout_.data[s.span].size);
        ++s.span;
        return true;
    };
    if (!s.started) {
        s.started = true;
        std::uint8_t header[2];
        // The two header bytes may lie in different chunks, hence the refill check for each.
        for (std::uint8_t& byte : header) {
            while (s.z.avail_in == 0) {
                if (!nextSpan())
                    throw Corrupt("no zlib header");
            }
            byte = *s.z.next_in++;
            --s.z.avail_in;
        }
        // The usual 0x78 0x9c passes: 30876 is 31 times 996, the preset dictionary bit is clear
        // and the low four bits are 8, for deflate.
        if ((header[0] * 256 + header[1]) % 31 != 0 || (header[1] & 32) || (header[0] & 15) != 8)
            throw Corrupt("bad zlib header");
    }
    s.z.next_out = out;
    s.z.avail_out = uInt(size);
    while (s.z.avail_out > 0) {
        // A stream that finished before the output was full is corrupt; chunks running out before
        // the stream finished means a truncated file.
        if (s.ended)
            throw Corrupt("not enough pixels");
        if (s.z.avail_in == 0 && !nextSpan())
            throw std::runtime_error("the PNG file is truncated: its pixel data ends early");
        const int status = inflate(&s.z, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            s.ended = true;
        else if (status == Z_MEM_ERROR)
            throw std::bad_alloc();
        else if (status != Z_OK && status != Z_BUF_ERROR)
            throw Corrupt(s.z.msg ? s.z.msg : "bad deflate data");
    }
}

// Works in place from left to right, so the byte at k - bpp is already restored when it is needed.
// Sums wrap modulo 256, and the first pixel's left neighbours count as zero.
void PngRowDecoder::Unfilter(int filter)
{
    std::uint8_t* cur = row_.data();
    const std::uint8_t* up = prior_.data();
    const std::size_t n = rowBytes_, bpp = pixelBytes_;
    switch (filter) {
    case 0: break;
    case 1:
        for (std::size_t k = bpp; k < n; ++k)
            cur[k] = std::uint8_t(cur[k] + cur[k - bpp]);
        break;
    case 2:
        for (std::size_t k = 0; k < n; ++k)
            cur[k] = std::uint8_t(cur[k] + up[k]);
        break;
    case 3:
        for (std::size_t k = 0; k < std::min(bpp, n); ++k)
            cur[k] = std::uint8_t(cur[k] + (up[k] >> 1));
        // The sum is taken as int, keeping the ninth bit: 200 and 100 average to 150.
        for (std::size_t k = bpp; k < n; ++k)
            cur[k] = std::uint8_t(cur[k] + ((up[k] + cur[k - bpp]) >> 1));
        break;
    case 4:
        for (std::size_t k = 0; k < std::min(bpp, n); ++k)
            cur[k] = std::uint8_t(cur[k] + up[k]);  // Paeth(0, up, 0) is up
        for (std::size_t k = bpp; k < n; ++k)
            cur[k] = std::uint8_t(cur[k] + Paeth(cur[k - bpp], up[k], up[k - bpp]));
        break;
    default: throw Corrupt("invalid filter");
    }
}

void PngRowDecoder::ToRgba(std::uint8_t* rgba)
{
    const PngLayout& l = layout_;
    const std::uint8_t* in = row_.data();
    const int width = l.width;
    bool transparent = false, partial = false;
    const auto note = [&](std::uint8_t a) {
        transparent |= a == 0;
        partial |= a != 0 && a != 255;
    };
    if (l.depth < 8) {
        const int perByte = 8 / l.depth, mask = (1 << l.depth) - 1;
        for (int x = 0; x < width; ++x, rgba += 4) {
            // The leftmost pixel sits in the highest bits: at depth 2, pixel 1 is shifted down by
            // 4.
            const int shift = 8 - l.depth * (x % perByte + 1);
            const int sample = (in[x / perByte] >> shift) & mask;
            if (l.colour == 3) {
                std::copy_n(l.palette[sample], 4, rgba);
                note(rgba[3]);
            } else {
                const std::uint8_t grey = std::uint8_t(sample * kGreyScale[l.depth]);
                // The key is scaled like the sample before comparing, so both are on the 0..255
                // scale.
                const std::uint8_t alpha =
                    l.keyed && grey == std::uint8_t((l.key[0] & 255) * kGreyScale[l.depth]) ? 0 : 255;
                rgba[0] = rgba[1] = rgba[2] = grey;
                rgba[3] = alpha;
                note(alpha);
            }
        }
    } else if (l.depth == 8) {
        switch (l.colour) {
        case 0:
            for (int x = 0; x < width; ++x, rgba += 4, ++in) {
                rgba[0] = rgba[1] = rgba[2] = in[0];
                // Only the key's low byte counts at this depth.
                rgba[3] = l.keyed && in[0] == (l.key[0] & 255) ? 0 : 255;
                note(rgba[3]);
            }
            break;
        case 2:
            for (int x = 0; x < width; ++x, rgba += 4, in += 3) {
                rgba[0] = in[0], rgba[1] = in[1], rgba[2] = in[2];
                rgba[3] = l.keyed && in[0] == (l.key[0] & 255) && in[1] == (l.key[1] & 255) && in[2] == (l.key[2] & 255)
                              ? 0
                              : 255;
                note(rgba[3]);
            }
            break;
        case 3:
            for (int x = 0; x < width; ++x, rgba += 4, ++in) {
                std::copy_n(l.palette[in[0]], 4, rgba);
                note(rgba[3]);
            }
            break;
        case 4:
            for (int x = 0; x < width; ++x, rgba += 4, in += 2) {
                rgba[0] = rgba[1] = rgba[2] = in[0];
                rgba[3] = in[1];
                note(in[1]);
            }
            break;
        default:
            std::copy_n(in, std::size_t(width) * 4, rgba);
            for (int x = 0; x < width; ++x)
                note(in[x * 4 + 3]);
            break;
        }
    } else {
        // 16 bits: the high byte of each; the tRNS colour is matched on all 16.
        const auto sample = [&](int x, int k) {
            return std::uint16_t(in[(x * l.samples + k) * 2] << 8 | in[(x * l.samples + k) * 2 + 1]);
        };
        for (int x = 0; x < width; ++x, rgba += 4) {
            const std::uint8_t* p = in + std::size_t(x) * std::size_t(l.samples) * 2;
            const bool colour = l.colour & 2;
            rgba[0] = p[0];
            rgba[1] = colour ? p[2] : p[0];
            rgba[2] = colour ? p[4] : p[0];
            if (l.colour & 4) {
                rgba[3] = p[colour ? 6 : 2];
            } else {
                bool key = l.keyed;
                // Samples 0x1234 and 0x12ff both come out as 0x12, yet a key of 0x1234 makes only
                // the first transparent.
                for (int k = 0; k < l.samples && key; ++k)
                    key = sample(x, k) == l.key[k];
                rgba[3] = key ? 0 : 255;
            }
            note(rgba[3]);
        }
    }
    // Added to, never reset, because DecodeAll reads the flags as the state of all rows so far.
    transparent_ |= transparent;
    partial_ |= partial;
}

void PngRowDecoder::NextRow(std::uint8_t* rgba)
{
    std::uint8_t filter = 0;
    Inflate(&filter, 1);
    // Must come before the row is inflated: the last row, unfiltered but not widened, becomes the
    // reference, and its old buffer is overwritten in full.
    row_.swap(prior_);
    Inflate(row_.data(), rowBytes_);
    Unfilter(filter);
    ToRgba(rgba);
}

}  // namespace vtex
