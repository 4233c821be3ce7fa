/*
 * Computes test images pixel by pixel from integer hashes with fixed seeds and from smooth
 * functions, so a given size yields the same picture on each call. The richer textures sample
 * layered value noise at pixel centres, turn it into masks through soft thresholds and blend
 * colours with them. Colours may leave 0 to 1 on the way, since they are clamped when stored as
 * bytes. A writer for float images in PFM form stands beside the generators.
 */
#include "vtex/testsupport/TestTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vtex::test {
namespace {

// Works in unsigned arithmetic, where overflow wraps and negative coordinates are well defined.
// The multiplication spreads low bits upwards and the shifts bring high bits down again, so the
// low bytes that callers use depend on the whole input.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Keeps 24 bits because a float holds such integers exactly; both 0 and 1 can be returned.
float Unit(std::uint32_t h)
{
    return float(h & 0xffffff) / float(0xffffff);
}

// The slope is zero at 0 and at 1, so adjoining noise cells meet without a crease. An input of
// 0.25 gives 0.0625 * 2.5, about 0.156.
float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// Value noise on a lattice of the given period, so that the texture tiles.
float ValueNoise(float x, float y, int period, std::uint32_t seed)
{
    // floor rather than a cast, which would round -0.5 to 0 and leave a negative fraction.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
    auto at = [&](int ix, int iy) {
        // The remainder of a negative number is negative in C++, hence the second one: with period
        // 8, -1 becomes 7 and 8 becomes 0.
        return Unit(Hash(((ix % period) + period) % period, ((iy % period) + period) % period, seed));
    };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Fractal noise over u, v in [0, 1), starting at a lattice of baseCells; each
// finer octave keeps `persistence` of the amplitude of the one before.
float Fractal(float u, float v, int baseCells, int octaves, std::uint32_t seed, float persistence = 0.5f)
{
    float sum = 0, amplitude = 0.5f, norm = 0;
    int cells = baseCells;
    // cells serves as both scale and period, so each octave tiles over u and v on its own. The
    // seed moves on too, or the octaves would repeat the same lattice values.
    for (int o = 0; o < octaves; ++o, cells *= 2, amplitude *= persistence) {
        sum += amplitude * ValueNoise(u * cells, v * cells, cells, seed + std::uint32_t(o));
        norm += amplitude;
    }
    // Dividing by the sum of weights keeps the result within 0 to 1 for any persistence: three
    // octaves at 0.5 weigh 0.5, 0.25 and 0.125, together 0.875. At least one octave is needed, or
    // this divides zero by zero.
    return sum / norm;
}

float Mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

// The edges must differ, as their distance is the divisor. Halfway between them the result is 0.5.
float SmoothStep(float edge0, float edge1, float x)
{
    return Smooth(std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f));
}

// The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 128. Clamping first keeps the
// cast within the range of a byte.
std::uint8_t Byte(float value)
{
    return std::uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Adds octaves until doubling again would reach the width. For width 1024 and 16 cells it returns
// 6, whose finest lattice has 16 * 32 = 512 cells, two pixels each. The cap of 9 bounds the cost
// for large images, and small ones still get one octave.
int Octaves(int width, int baseCells)
{
    int octaves = 1;
    while (baseCells << octaves < width && octaves < 9)
        ++octaves;
    return octaves;
}

}  // namespace

RgbaImage MakeBrickTexture(int width, int height)
{
    RgbaImage image = RgbaImage::Allocate(width, height);
    const int grainOctaves = Octaves(width, 16);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            // Eight courses of bricks, every other one shifted by half a brick.
            const float rowPos = v * 8.0f;
            const int course = int(rowPos);
            // A shifted course runs from 0.5 to 4.5, so it shows half a brick at either side and
            // brick can reach 4.
            const float colPos = u * 4.0f + (course % 2 ? 0.5f : 0.0f);
            const int brick = int(std::floor(colPos));
            const float fy = rowPos - float(course), fx = colPos - float(brick);
            // Distance to the nearest side, in course heights. A brick spans a quarter of u but a
            // course only an eighth of v, so fx is doubled to make the joints equally thick both
            // ways in a square image.
            const float edge = std::min({fy, 1.0f - fy, (fx)*2.0f, (1.0f - fx) * 2.0f});
            // The noise adds up to 0.02 to the distance and roughens the outline. The result is 1
            // within the joint and 0 on the brick.
            const float mortar = 1.0f - SmoothStep(0.03f, 0.06f, edge + 0.02f * Fractal(u, v, 32, 3, 7));

            // Masking with 3 turns index 4 into 0, so the two halves of a brick cut by the image's
            // edge share one shade and the texture tiles.
            const std::uint32_t id = Hash(brick & 3, course, 99);
            const float shade = 0.75f + 0.35f * Unit(id);
            // Rough grain down to the pixel, and small pits.
            const float grain = Fractal(u, v, 16, grainOctaves, 3, 0.72f);
            // Starting at 128 cells is three doublings beyond the grain's 16, so three octaves
            // fewer end at the same finest lattice. Narrow images would leave none, hence the
            // minimum of one.
            const float pits = SmoothStep(0.6f, 0.68f, Fractal(u, v, 128, std::max(1, grainOctaves - 3), 13, 0.6f));
            const float spots = SmoothStep(0.62f, 0.7f, Fractal(u, v, 8, 4, 11));
            const float dark = (1.0f - 0.35f * spots) * (1.0f - 0.45f * pits);
            float r = (0.56f + 0.45f * (grain - 0.5f)) * shade * dark;
            float g = (0.27f + 0.3f * (grain - 0.5f)) * shade * dark;
            // Blue leaves out the spots and is darkened less by pits, so dark places shift in hue
            // as well as in brightness.
            float b = (0.19f + 0.2f * (grain - 0.5f)) * shade * (1.0f - 0.3f * pits);

            const float fine = Fractal(u, v, 64, std::max(1, grainOctaves - 2), 5, 0.7f);
            r = Mix(r, 0.66f + 0.15f * (fine - 0.5f), mortar);
            g = Mix(g, 0.64f + 0.15f * (fine - 0.5f), mortar);
            b = Mix(b, 0.58f + 0.15f * (fine - 0.5f), mortar);

            // Moss creeping in from low-frequency patches, strongest in the mortar.
            const float moss = SmoothStep(0.55f, 0.75f, Fractal(u, v, 4, 5, 21) + 0.15f * mortar);
            // Applied after the mortar, so that moss covers brick and joint alike; the factor 0.8
            // lets some of the colour beneath show through.
            r = Mix(r, 0.22f + 0.1f * grain, moss * 0.8f);
            g = Mix(g, 0.36f + 0.15f * grain, moss * 0.8f);
            b = Mix(b, 0.12f, moss * 0.8f);

            // Light falling from the top left, and a cool tint towards the right.
            const float light = 0.7f + 0.45f * (1.0f - v) * (1.0f - 0.4f * u);
            // light runs from about 1.15 at the top left to 0.7 along the bottom, so bright pixels
            // can exceed 1 and rely on the clamp in Byte.
            p[0] = Byte(r * light * (1.0f - 0.1f * u));
            p[1] = Byte(g * light);
            p[2] = Byte(b * light * (1.0f + 0.25f * u));
            p[3] = 255;
        }
    }
    return image;
}

RgbaImage MakeDecalTexture(int width, int height)
{
    RgbaImage image = RgbaImage::Allocate(width, height);
    const int octaves = Octaves(width, 8);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            const float detail = Fractal(u, v, 8, octaves, 41, 0.7f);
            // The noise shifts the phase by up to 6 radians, which bends what would be straight
            // vertical bands. The result stays within 0 to 1.
            const float streaks = 0.5f + 0.5f * std::sin(u * 40.0f + 6.0f * Fractal(u, v, 4, 4, 43));
            // Rust to soot across the image, with drips of lighter grime.
            float r = Mix(0.55f, 0.12f, u) + 0.4f * (detail - 0.5f);
            float g = Mix(0.30f, 0.11f, u) + 0.32f * (detail - 0.5f);
            float b = Mix(0.12f, 0.10f, u) + 0.24f * (detail - 0.5f) + 0.1f * v;
            r += 0.12f * streaks * v;
            g += 0.1f * streaks * v;

            // Opaque in the middle, fading out to clear at the edges, ragged.
            const float dx = u - 0.5f, dy = v - 0.45f;
            // Weighting dx by 1.4 makes the opaque area narrower than it is tall, in fractions of
            // the image.
            const float radius = std::sqrt(dx * dx * 1.4f + dy * dy);
            const float ragged = 0.18f * (Fractal(u, v, 8, octaves, 47) - 0.5f);
            // Flaked-off spots with hard edges punch holes into it.
            const float flakes = SmoothStep(0.63f, 0.65f, Fractal(u, v, 16, 4, 53));
            // Opaque below 0.22 and clear above 0.46, with 0.34 giving one half; ragged moves that
            // limit by at most 0.09 either way. A flake multiplies the result down to zero,
            // wherever it lies.
            const float alpha = (1.0f - SmoothStep(0.22f, 0.46f, radius + ragged)) * (1.0f - flakes);
            p[0] = Byte(r);
            p[1] = Byte(g);
            p[2] = Byte(b);
            // Streaks take away at most 15 % of the alpha. The colour is stored unchanged even
            // where alpha is zero.
            p[3] = Byte(alpha * (0.85f + 0.15f * streaks));
        }
    }
    return image;
}

RgbaImage MakeNoiseImage(int width, int height)
{
    RgbaImage image = RgbaImage::Allocate(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            // One hash supplies all three channels from separate bytes, so neither neighbouring
            // pixels nor channels follow one another smoothly.
            const std::uint32_t h = Hash(x, y, 61);
            p[0] = std::uint8_t(h);
            p[1] = std::uint8_t(h >> 8);
            p[2] = std::uint8_t(h >> 16);
            p[3] = 255;
        }
    }
    return image;
}

RgbaImage MakeGradientImage(int width, int height)
{
    RgbaImage image = RgbaImage::Allocate(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.Row(y);
        const float v = (y + 0.5f) / height;
        for (int x = 0; x < width; ++x, p += 4) {
            const float u = (x + 0.5f) / width;
            // Sky from deep blue to a pale horizon, a warm glow round the sun.
            float r = Mix(0.10f, 0.85f, v), g = Mix(0.25f, 0.80f, v), b = Mix(0.60f, 0.75f, v);
            const float du = u - 0.7f, dv = v - 0.35f;
            // Falls off with the squared distance from the point (0.7, 0.35): 1 at the centre,
            // about 0.49 at a distance of 0.2.
            const float glow = std::exp(-(du * du + dv * dv) * 18.0f);
            r = Mix(r, 1.0f, glow * 0.8f);
            g = Mix(g, 0.85f, glow * 0.7f);
            b = Mix(b, 0.55f, glow * 0.6f);
            // Rolling hills with a soft edge, shaded from the sun's side.
            const float ridge = 0.62f + 0.06f * std::sin(u * 9.0f) + 0.03f * std::sin(u * 23.0f + 1.0f);
            // v grows downwards, so this is 0 in the sky and 1 below the ridge, with a transition
            // 0.008 of the height across.
            const float hill = SmoothStep(ridge - 0.004f, ridge + 0.004f, v);
            const float shade = 0.6f + 0.4f * (1.0f - (v - ridge) * 2.0f) * (0.6f + 0.4f * u);
            r = Mix(r, 0.20f * shade, hill);
            g = Mix(g, 0.42f * shade, hill);
            b = Mix(b, 0.15f * shade, hill);
            // A camera's grain of a couple of levels.
            const float grain = (Unit(Hash(x, y, 67)) - 0.5f) * (3.0f / 255.0f);
            // The three channels share one grain value of at most 1.5 levels either way, so it
            // varies brightness and barely touches hue.
            p[0] = Byte(r + grain);
            p[1] = Byte(g + grain);
            p[2] = Byte(b + grain);
            p[3] = 255;
        }
    }
    return image;
}

RgbaImage MakeEdgesAndTextImage(int width, int height)
{
    RgbaImage image = RgbaImage::Allocate(width, height);
    const int cell = std::max(8, width / 64);  // glyph cells, 5 x 7 dots each
    // A cell of 8 pixels has dots of one pixel, a cell of 16 dots of two; the minimum avoids
    // dividing by zero.
    const int dot = std::max(1, cell / 8);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            // Numbers the quarters 0 and 1 on top, 2 and 3 below. Multiplying before dividing puts
            // the split in the middle: at width 100, x = 49 gives 0 and x = 50 gives 1.
            const int quadrant = (x * 2 / width) + 2 * (y * 2 / height);
            std::uint8_t r, g, b;
            if (quadrant == 0) {
                // Dark glyphs on paper.
                const int cx = x / cell, cy = y / cell;
                // Dot positions run past the glyph itself: in a cell of 8, columns 5 to 7 and row
                // 7 stay blank and separate the glyphs.
                const int gx = (x % cell) / dot, gy = (y % cell) / dot;
                const std::uint32_t glyph = Hash(cx, cy, 71);
                // Each dot reads one bit of the cell's hash. There are 35 dots and 32 bits, so the
                // remainder keeps the shift valid and the last three dots repeat the first three.
                // Every seventh cell is left empty, like a gap between words.
                const bool ink = gx < 5 && gy < 7 && (glyph >> ((gy * 5 + gx) % 32) & 1) && (cx % 7 != 6);
                r = ink ? 20 : 245, g = ink ? 20 : 240, b = ink ? 30 : 225;
            } else if (quadrant == 1) {
                // Tiles of unrelated flat colours.
                const std::uint32_t h = Hash(x / (cell * 2), y / (cell * 3), 73);
                r = std::uint8_t(h), g = std::uint8_t(h >> 8), b = std::uint8_t(h >> 16);
            } else if (quadrant == 2) {
                // One-pixel lines across a ramp.
                const bool line = x % 7 == 0 || y % 11 == 0 || (x + y) % 13 == 0;
                // The ramp is measured over the full width but drawn in the left half only, so it
                // climbs to about 127. The minimum covers a width of one.
                const std::uint8_t ramp = std::uint8_t(x * 255 / std::max(1, width - 1));
                r = line ? 255 : ramp, g = line ? 255 : std::uint8_t(255 - ramp), b = line ? 0 : 128;
            } else {
                // A checkerboard of saturated colours.
                const bool odd = ((x / dot / 2) + (y / dot / 2)) % 2;
                r = odd ? 230 : 10, g = odd ? 30 : 200, b = odd ? 40 : 250;
            }
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    }
    return image;
}

RgbaImage MakeAlphaGradientImage(int width, int height)
{
    RgbaImage image = RgbaImage::Allocate(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.Row(y);
        const float v = (y + 0.5f) / height;
        for (int x = 0; x < width; ++x, p += 4) {
            const float u = (x + 0.5f) / width;
            const float du = u - 0.5f, dv = v - 0.5f;
            // Reaches 1 at about 0.56 from the centre and 1.27 in the corners, where the alpha
            // below turns negative and is clamped to zero.
            const float radius = std::sqrt(du * du + dv * dv) * 1.8f;
            p[0] = Byte(0.9f - 0.6f * u);
            p[1] = Byte(0.3f + 0.5f * v);
            p[2] = Byte(0.2f + 0.7f * u * v);
            p[3] = Byte((1.0f - radius) * (0.4f + 0.6f * u));
        }
    }
    return image;
}

RgbaImage MakeNormalMap(int width, int height)
{
    const int octaves = Octaves(width, 8);
    // Coordinates wrap, so a slope at the border is taken against the opposite edge and the map
    // tiles: at width 256, x = -1 reads column 255.
    auto heightAt = [&](int x, int y) {
        x = (x % width + width) % width;
        y = (y % height + height) % height;
        return Fractal((x + 0.5f) / width, (y + 0.5f) / height, 8, octaves, 61, 0.65f);
    };
    RgbaImage image = RgbaImage::Allocate(width, height);
    // The differences below span two pixels and shrink as the image grows; scaling by the larger
    // side makes up for that.
    const float strength = 0.08f * float(std::max(width, height));  // steep slopes
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const float dx = (heightAt(x + 1, y) - heightAt(x - 1, y)) * strength;
            const float dy = (heightAt(x, y + 1) - heightAt(x, y - 1)) * strength;
            // Normalises the vector (-dx, -dy, 1). Its last part is positive, so blue is at least
            // 128, and level ground is stored as 128, 128, 255.
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            p[0] = Byte((-dx / length) * 0.5f + 0.5f);
            p[1] = Byte((-dy / length) * 0.5f + 0.5f);
            p[2] = Byte((1.0f / length) * 0.5f + 0.5f);
            p[3] = 255;
        }
    }
    return image;
}

RgbaImage MakeFoliageTexture(int width, int height)
{
    RgbaImage image = RgbaImage::Allocate(width, height);
    const int octaves = Octaves(width, 8);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            const float leaves = Fractal(u, v, 8, octaves, 71);
            // Thin twigs: the narrow ridges of a sine warped by noise.
            const float warp = Fractal(u, v, 4, 3, 73);
            // Close to zero wherever the sine changes sign, so the small limit below picks out
            // thin lines that the warp bends.
            const float twig = std::abs(std::sin((u * 0.7f + v) * 60.0f + 8.0f * warp));
            const bool solid = leaves > 0.56f || twig < 0.08f;
            const float shade = Fractal(u, v, 16, octaves, 79, 0.7f);
            p[0] = Byte(0.15f + 0.2f * shade);
            p[1] = Byte(0.35f + 0.4f * shade);
            p[2] = Byte(0.1f + 0.1f * shade);
            // Alpha is either 0 or 255, with nothing between, while colour is written under the
            // clear pixels too.
            p[3] = solid ? 255 : 0;
        }
    }
    return image;
}

// Expects rows from the top, tightly packed, with one value a pixel for grey and three otherwise.
// The sign of scale selects the byte order and is written into the header, so a reader can tell.
std::vector<std::uint8_t> EncodePfm(const std::vector<float>& values, int width, int height, bool grey, float scale)
{
    char header[96];
    const int length =
        std::snprintf(header, sizeof header, "%s\n%d %d\n%g\n", grey ? "Pf" : "PF", width, height, double(scale));
    // The length from snprintf leaves out the terminating null, which must not enter the file.
    std::vector<std::uint8_t> bytes(header, header + length);
    const int channels = grey ? 1 : 3;
    // PFM stores the bottom row first, so the rows are walked backwards.
    for (int row = height - 1; row >= 0; --row) {
        for (int i = 0; i < width * channels; ++i) {
            std::uint32_t bits;
            const float value = values[std::size_t(row) * std::size_t(width * channels) + std::size_t(i)];
            std::memcpy(&bits, &value, 4);
            // Shifting the copied bits makes the output independent of the host's byte order: 1.0
            // is 0x3f800000, written as 00 00 80 3f for a negative scale and reversed otherwise.
            for (int b = 0; b < 4; ++b)
                bytes.push_back(std::uint8_t(bits >> (scale < 0 ? 8 * b : 8 * (3 - b))));
        }
    }
    return bytes;
}

RgbaImage MakeSolid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    RgbaImage image = RgbaImage::Allocate(width, height);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        image.pixels[i * 4 + 0] = r;
        image.pixels[i * 4 + 1] = g;
        image.pixels[i * 4 + 2] = b;
        image.pixels[i * 4 + 3] = a;
    }
    return image;
}

}  // namespace vtex::test
