#include "pipeline/SphereMap.h"

#include "vtex/ColorSpace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vtex {
namespace {

// Directions averaged along each side of a texel.
constexpr int kSubsamples = 4;

using Rgba = std::array<float, 4>;

struct Direction {
    double x, y, z;
};

// What a mirrored ball shows at (u, v) of its disc (each -1 to 1, v up) to a
// viewer looking down -Z: the view reflected off the ball's surface there.
// Outside the disc, the rim's direction, straight behind the ball.
Direction Reflected(double u, double v)
{
    const double r2 = u * u + v * v;
    if (r2 >= 1.0)
        return {0.0, 0.0, -1.0};
    const double nz = std::sqrt(1.0 - r2);  // the ball's normal is (u, v, nz)
    return {2.0 * nz * u, 2.0 * nz * v, 2.0 * nz * nz - 1.0};
}

// The face a direction meets and the texel position there (texel centres at
// whole numbers), by the cube lookup's rule: the largest component picks the
// face, the other two divided by it place the point.
struct FacePoint {
    int face;
    float x, y;
};

FacePoint Locate(const Direction& d, int side)
{
    const double ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
    int face;
    double s, t, major;
    if (ax >= ay && ax >= az) {
        face = d.x > 0 ? 0 : 1;
        major = ax;
        s = d.x > 0 ? -d.z : d.z;
        t = -d.y;
    } else if (ay >= az) {
        face = d.y > 0 ? 2 : 3;
        major = ay;
        s = d.x;
        t = d.y > 0 ? d.z : -d.z;
    } else {
        face = d.z > 0 ? 4 : 5;
        major = az;
        s = d.z > 0 ? d.x : -d.x;
        t = -d.y;
    }
    return {face, float((s / major + 1.0) * 0.5 * side - 0.5), float((t / major + 1.0) * 0.5 * side - 0.5)};
}

// Bilinear filtering within the face, its edge texels repeated past its edges.
template <typename Fetch>
Rgba Sample(const Fetch& fetch, const FacePoint& point, int side)
{
    const float x = std::clamp(point.x, 0.0f, float(side - 1)), y = std::clamp(point.y, 0.0f, float(side - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, side - 1), y1 = std::min(y0 + 1, side - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    const Rgba a = fetch(point.face, x0, y0), b = fetch(point.face, x1, y0);
    const Rgba c = fetch(point.face, x0, y1), d = fetch(point.face, x1, y1);
    Rgba out;
    for (std::size_t i = 0; i < 4; ++i) {
        const float top = a[i] + (b[i] - a[i]) * fx;
        const float bottom = c[i] + (d[i] - c[i]) * fx;
        out[i] = top + (bottom - top) * fy;
    }
    return out;
}

// Renders the sphere map row by row: fetch(face, x, y) gives a face texel
// in linear values, store(y, row) takes a row of averaged RGBA floats.
template <typename Fetch, typename Store>
void Render(int side, const Fetch& fetch, const Store& store, ThreadPool& pool)
{
    pool.Run(std::size_t(side), [&](std::size_t row) {
        const int y = int(row);
        std::vector<float> out(std::size_t(side) * 4);
        const double step = 1.0 / kSubsamples;
        const float weight = 1.0f / float(kSubsamples * kSubsamples);
        for (int x = 0; x < side; ++x) {
            Rgba sum{};
            for (int j = 0; j < kSubsamples; ++j) {
                const double v = 1.0 - 2.0 * (y + (j + 0.5) * step) / side;
                for (int i = 0; i < kSubsamples; ++i) {
                    const double u = 2.0 * (x + (i + 0.5) * step) / side - 1.0;
                    const Rgba texel = Sample(fetch, Locate(Reflected(u, v), side), side);
                    for (std::size_t c = 0; c < 4; ++c)
                        sum[c] += texel[c];
                }
            }
            for (std::size_t c = 0; c < 4; ++c)
                out[std::size_t(x) * 4 + c] = sum[c] * weight;
        }
        store(y, out.data());
    });
}

}  // namespace

RgbaImage MakeSphereMap(const CubeFaces<RgbaImage>& faces, AlphaKind alpha, MipColour colour, ThreadPool& pool)
{
    const int side = faces[0]->width;
    const float* toLinear = SrgbToLinearTable();
    const bool srgb = colour == MipColour::Srgb;
    const auto fetch = [&](int face, int x, int y) {
        const std::uint8_t* p = faces[std::size_t(face)]->Row(y) + std::size_t(x) * 4;
        if (srgb)
            return Rgba{toLinear[p[0]], toLinear[p[1]], toLinear[p[2]], p[3] / 255.0f};
        return Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    };
    RgbaImage sphere = RgbaImage::Allocate(side, side);
    const auto store = [&](int y, const float* rgba) {
        std::uint8_t* out = sphere.Row(y);
        if (srgb) {
            EncodeLinearRow(rgba, std::size_t(side), out);
        } else {
            for (std::size_t i = 0; i < std::size_t(side) * 4; ++i)
                out[i] = std::uint8_t(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f));
        }
        for (int x = 0; x < side; ++x) {
            std::uint8_t& a = out[std::size_t(x) * 4 + 3];
            if (alpha == AlphaKind::Opaque)
                a = 255;
            else if (alpha == AlphaKind::OneBit)
                a = a >= 128 ? 255 : 0;
        }
    };
    Render(side, fetch, store, pool);
    return sphere;
}

FloatImage MakeSphereMap(const CubeFaces<FloatImage>& faces, ThreadPool& pool)
{
    const int side = faces[0]->width;
    const auto fetch = [&](int face, int x, int y) {
        const float* p = faces[std::size_t(face)]->Row(y) + std::size_t(x) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    FloatImage sphere = FloatImage::Allocate(side, side);
    const auto store = [&](int y, const float* rgba) {
        float* out = sphere.Row(y);
        for (std::size_t i = 0; i < std::size_t(side) * 4; ++i)
            out[i] = i % 4 == 3 ? 1.0f : rgba[i];
    };
    Render(side, fetch, store, pool);
    return sphere;
}

}  // namespace vtex
