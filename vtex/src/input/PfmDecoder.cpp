/*
 * Decodes a PFM, a short text header followed by raw floats, into a four-channel float image.
 * HeaderReader hands out the fields in file order, each call going on where the last one stopped,
 * so kind, width, height and scale must be read in that sequence. DecodePfm then finds the pixels
 * by counting back from the end of the file. Bad input throws std::runtime_error, which
 * ReadPfmSize turns into false.
 */
#include "input/PfmDecoder.h"

#include "input/ImageLoader.h"
#include "vtex/SourceImage.h"
#include "vtf/ByteOrder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vtex {
namespace {

// White space as the format's text header takes it.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Reads the header's fields, each ended by white space.
class HeaderReader {
public:
    // The views that Field returns point into data, which must outlive them. Looking at no more
    // than 256 bytes keeps the search for white space out of a large file's pixels; a header that
    // runs longer counts as cut short.
    HeaderReader(const std::uint8_t* data, std::size_t size)
        : text_(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 256))
    {
    }

    std::string_view Field()
    {
        while (position_ < text_.size() && IsSpace(text_[position_]))
            ++position_;
        const std::size_t start = position_;
        while (position_ < text_.size() && !IsSpace(text_[position_]))
            ++position_;
        // A field must be followed by white space within the text: "512" at the very end could be
        // the start of "5120".
        if (position_ >= text_.size())
            throw std::runtime_error("the PFM header is cut short");
        return text_.substr(start, position_ - start);
    }

    // Where the white space after the last field read begins.
    std::size_t Position() const { return position_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

template <typename T>
T Number(std::string_view text, const char* what)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field has to be a number: "512x" parses as 512 but stops at the x and is refused.
    // A value out of range for T is refused as well.
    if (error != std::errc() || end != text.data() + text.size())
        throw std::runtime_error(std::string("the PFM header's ") + what + " is not a number");
    return value;
}

}  // namespace

bool LooksLikePfm(const std::uint8_t* data, std::size_t size)
{
    return size >= 3 && data[0] == 'P' && (data[1] == 'F' || data[1] == 'f') && IsSpace(char(data[2]));
}

bool ReadPfmSize(const std::uint8_t* data, std::size_t size, int& width, int& height)
{
    try {
        HeaderReader header(data, size);
        // The kind is passed over unchecked, as ProbeImage has already asked LooksLikePfm.
        header.Field();
        const long long w = Number<long long>(header.Field(), "width");
        const long long h = Number<long long>(header.Field(), "height");
        if (!IsValidTextureSide(w) || !IsValidTextureSide(h))
            return false;
        // Set only after both sides have passed, so a false result leaves the caller's values as
        // they were.
        width = int(w);
        height = int(h);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

FloatImage DecodePfm(const std::uint8_t* data, std::size_t size)
{
    HeaderReader header(data, size);
    const std::string_view kind = header.Field();
    const int channels = kind == "PF" ? 3 : kind == "Pf" ? 1 : 0;
    if (channels == 0)
        throw std::runtime_error("not a PFM file");
    const long long width = Number<long long>(header.Field(), "width");
    const long long height = Number<long long>(header.Field(), "height");
    const float scale = Number<float>(header.Field(), "scale");
    if (!IsValidTextureSide(width) || !IsValidTextureSide(height))
        throw std::runtime_error("the image is " + std::to_string(width) + " x " + std::to_string(height) +
                                 "; width and height must each be a power of two from 1 to " +
                                 std::to_string(kMaxTextureSide));
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with 0.
    if (!(std::abs(scale) > 0.0f) || !std::isfinite(scale))
        throw std::runtime_error("the PFM header's scale must be a number other than 0");

    // The pixels fill the rest of the file. The white space before them is
    // one line end as a rule, but Windows tools write CR LF: that the
    // pixels end the file tells where they begin, whatever their first bytes.
    const std::size_t afterScale = header.Position();
    const std::size_t rowFloats = std::size_t(width) * std::size_t(channels);
    const std::size_t pixelBytes = rowFloats * std::size_t(height) * 4;
    // A colour image of 2 x 1 takes 2 * 3 * 1 * 4 = 24 bytes. After the 12-byte header "PF\n2
    // 1\n-1.0\n", a file of 36 bytes gives start 12 and afterScale 11. With one byte missing start
    // is 11, which leaves no room for the line end and is refused below. A file no larger than its
    // pixels gives 0 instead of wrapping round.
    const std::size_t start = size > pixelBytes ? size - pixelBytes : 0;
    // A CR LF is one line end: pixels that would begin at its LF are one byte short.
    const bool splitsLineEnd = start > afterScale && data[start - 1] == '\r' && data[start] == '\n';
    if (start <= afterScale || splitsLineEnd)
        throw std::runtime_error("the PFM file is truncated: its pixel data ends early");
    // Anything but white space between the scale and the pixels means that the file holds more
    // data than the header accounts for.
    for (std::size_t i = afterScale; i < start; ++i) {
        if (!IsSpace(char(data[i])))
            throw std::runtime_error("the PFM file's pixel data does not fit its header: the header is followed by " +
                                     std::to_string(size - afterScale - 1) + " bytes, and " + std::to_string(width) +
                                     " x " + std::to_string(height) + " x " + std::to_string(channels) +
                                     " floats take " + std::to_string(pixelBytes));
    }

    // The sign of the scale gives the byte order and its size the factor: with -2.0 the floats are
    // little-endian and a stored 0.75 becomes 1.5.
    const bool littleEndian = scale < 0.0f;
    const float factor = std::abs(scale);
    FloatImage image = FloatImage::Allocate(int(width), int(height));
    const std::uint8_t* in = data + start;
    for (int row = 0; row < image.height; ++row) {
        float* out = image.Row(image.height - 1 - row);  // stored bottom first
        for (int x = 0; x < image.width; ++x, out += 4) {
            for (int c = 0; c < channels; ++c, in += 4) {
                const float value = littleEndian ? vtf::le::ReadF32(in) : vtf::be::ReadF32(in);
                // Fitted after the multiplication, which can itself leave the range: 40000 times 2
                // is kept as 65504.
                out[c] = FitHalfRange(value * factor);
            }
            // A grey image filled only the first channel, so its value is copied to the other two.
            if (channels == 1)
                out[1] = out[2] = out[0];
            out[3] = 1.0f;
        }
    }
    return image;
}

}  // namespace vtex
