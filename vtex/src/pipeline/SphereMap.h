#pragma once

#include "base/ThreadPool.h"
#include "pipeline/MipChain.h"
#include "vtex/Image.h"
#include "vtex/SourceImage.h"

#include <array>

namespace vtex {

// The six faces of a cube map in the order the file stores them: right, left,
// back, front, up, down (rt lf bk ft up dn). They are looked up as the cube
// faces +X, -X, +Y, -Y, +Z, -Z of the hardware convention the engine samples
// cube maps with: on face +X, for instance, the texel at (s, t) (s to the
// right, t down, each -1 to 1 across the face) looks along (1, -t, -s).
template <typename Image>
using CubeFaces = std::array<const Image*, 6>;

// The sphere map that a file of version 7.1 to 7.4 stores as a cube map's
// seventh face: the whole environment as a mirrored ball at the centre shows
// it, of the faces' size. The viewer looks down -Z with +Y up and +X to the
// right, the convention of the fixed-function sphere mapping that sphere maps
// are made for: the disc's centre shows +Z (up), its rim -Z (down), which also
// fills the corners outside the disc so that filtering across the rim brings
// in no other colour. Each texel averages 4 x 4 directions, each read from
// the faces with bilinear filtering, in linear light for colour (`colour`
// says how the bytes are filtered, as for the levels). The alpha stays within
// the faces' kind: 255 for opaque faces, 0 or 255 for 1-bit alpha.
RgbaImage MakeSphereMap(const CubeFaces<RgbaImage>& faces, AlphaKind alpha, MipColour colour, ThreadPool& pool);
FloatImage MakeSphereMap(const CubeFaces<FloatImage>& faces, ThreadPool& pool);

}  // namespace vtex
