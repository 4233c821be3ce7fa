#!/usr/bin/env python3
"""Writes the seed corpus of the texture file fuzz target: small sound files of
every kind the reader lays out, and a few broken ones. Run it from anywhere;
it rewrites corpus/ beside itself."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ENVMAP = 0x4000


def image_bytes(fmt, w, h):
    blocks = max(1, (w + 3) // 4) * max(1, (h + 3) // 4)
    return {0: w * h * 4, 3: w * h * 3, 12: w * h * 4, 13: blocks * 8, 15: blocks * 16, 24: w * h * 8}[fmt]


def vtf(w, h, fmt, mips, frames=1, faces=1, first=0, flags=0, thumb=(13, 4, 4), seed=1):
    tf, tw, th = thumb
    header = b"VTF\0" + struct.pack("<IIIHHIHH4x3f4xfiBiBBH15x", 7, 2, 80, w, h, flags, frames, first,
                                    0.2, 0.3, 0.4, 1.0, fmt, mips, tf, tw, th, 1)
    assert len(header) == 80
    body = bytearray()
    if tf != -1:
        body += bytes((seed * 31 + i * 7) % 256 for i in range(image_bytes(tf, tw, th)))
    for level in reversed(range(mips)):
        size = image_bytes(fmt, max(1, w >> level), max(1, h >> level))
        for n in range(frames * faces):
            body += bytes((seed + level * 13 + n * 5 + i * 11) % 256 for i in range(size))
    return header + bytes(body)


def main():
    out = os.path.join(HERE, "corpus")
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    files = {
        "dxt1_16x8_mips.vtf": vtf(16, 8, 13, 5, thumb=(13, 16, 8)),
        "dxt5_8x8_mips.vtf": vtf(8, 8, 15, 4, flags=0x2000, seed=2),
        "bgr888_5x3.vtf": vtf(5, 3, 3, 3, thumb=(-1, 0, 0), seed=3),
        "bgra8888_4x4.vtf": vtf(4, 4, 12, 3, flags=0x1000, seed=4),
        "rgba8888_animated.vtf": vtf(4, 4, 0, 3, frames=3, first=1, seed=5),
        "hdr_4x2.vtf": vtf(4, 2, 24, 3, seed=6),
        "cube_six_faces.vtf": vtf(4, 4, 13, 3, faces=6, first=0xFFFF, flags=ENVMAP, seed=7),
        "cube_seven_faces.vtf": vtf(4, 4, 12, 1, faces=7, flags=ENVMAP, seed=8),
        "cube_animated_dxt5.vtf": vtf(8, 8, 15, 2, frames=2, faces=6, first=0xFFFF, flags=ENVMAP, seed=9),
    }
    sound = files["dxt1_16x8_mips.vtf"]
    files["broken_truncated.vtf"] = sound[:-3]
    files["broken_version_7_5.vtf"] = sound[:8] + struct.pack("<I", 5) + sound[12:]
    files["broken_mip_count.vtf"] = sound[:56] + bytes([9]) + sound[57:]
    files["broken_six_faces_unmarked.vtf"] = vtf(4, 4, 13, 3, faces=6, flags=ENVMAP, seed=10)
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
