#!/usr/bin/env python3
"""Writes the seed corpus of the texture file fuzz target: small sound files of
every version, format and kind the reader lays out (resources, volumes, cube
maps), and a few broken ones. Run it from anywhere; it rewrites corpus/
beside itself."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ENVMAP = 0x4000

# Bytes a pixel, or a 4 x 4 block (negative), of every format that is stored.
SIZES = {0: 4, 1: 4, 2: 3, 3: 3, 4: 2, 5: 1, 6: 2, 7: 1, 8: 1, 9: 3, 10: 3, 11: 4, 12: 4, 13: -8, 14: -16,
         15: -16, 16: 4, 17: 2, 18: 2, 19: 2, 20: -8, 21: 2, 22: 2, 23: 4, 24: 8, 25: 8, 26: 4, 27: 4, 28: 12,
         29: 16, 37: -16, 38: -8}


def image_bytes(fmt, w, h):
    size = SIZES[fmt]
    if size < 0:
        return max(1, (w + 3) // 4) * max(1, (h + 3) // 4) * -size
    return w * h * size


def pattern(seed, size):
    return bytes((seed * 31 + i * 7 + (i >> 5)) % 256 for i in range(size))


def levels(w, h, fmt, mips, frames, faces, depth, seed):
    body = bytearray()
    for level in reversed(range(mips)):
        size = image_bytes(fmt, max(1, w >> level), max(1, h >> level))
        for n in range(frames * faces * max(1, depth >> level)):
            body += pattern(seed + level * 13 + n * 5, size)
    return bytes(body)


def header(minor, w, h, fmt, mips, frames, first, flags, thumb, depth, resources=0):
    tf, tw, th = thumb
    size = 64 if minor < 2 else 80 + 8 * resources if minor >= 3 else 80
    fields = struct.pack("<4sIIIHHIHH4x3f4xfiBiBB", b"VTF\0", 7, minor, size, w, h, flags, frames, first,
                         0.2, 0.3, 0.4, 1.0, fmt, mips, tf, tw, th)
    if minor < 2:
        return fields + b"\0"
    if minor < 3:
        return fields + struct.pack("<H15x", depth)
    return fields + struct.pack("<H3xI8x", depth, resources)


def vtf(w, h, fmt, mips, minor=2, frames=1, faces=1, first=0, flags=0, thumb=(13, 4, 4), depth=1, seed=1,
        extra=(), order=None):
    """A file of any version. From 7.3 on, `extra` adds resources: (tag, flags,
    value) held in the entry, or (tag, bytes) stored behind a length; `order`
    lists the parts' indices in the order they are written."""
    tf, tw, th = thumb
    thumbnail = pattern(seed * 3, image_bytes(tf, tw, th)) if tf != -1 else b""
    body = levels(w, h, fmt, mips, frames, faces, depth, seed)
    if minor < 3:
        return header(minor, w, h, fmt, mips, frames, first, flags, thumb, depth) + thumbnail + body
    parts = ([(b"\x01\0\0", thumbnail)] if tf != -1 else []) + [(b"\x30\0\0", body)] + list(extra)
    start = 80 + 8 * len(parts)
    data, offsets = bytearray(), {}
    for i in order if order is not None else range(len(parts)):
        part = parts[i]
        if len(part) == 3:
            continue
        offsets[i] = start + len(data)
        data += part[1] if part[0] in (b"\x01\0\0", b"\x30\0\0") else struct.pack("<I", len(part[1])) + part[1]
    table = b""
    for i, part in enumerate(parts):
        table += part[0] + (struct.pack("<BI", part[1], part[2]) if len(part) == 3 else struct.pack("<BI", 0, offsets[i]))
    return header(minor, w, h, fmt, mips, frames, first, flags, thumb, depth, len(parts)) + table + bytes(data)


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
    for fmt in sorted(SIZES):
        files["format_%02d_8x4.vtf" % fmt] = vtf(8, 4, fmt, 2, thumb=(fmt, 2, 2), seed=20 + fmt)
    for minor in range(7):
        files["version_7_%d.vtf" % minor] = vtf(8, 4, 3, 3, minor=minor, frames=2, thumb=(0, 4, 2), seed=40 + minor)
        faces = 7 if 1 <= minor <= 4 else 6
        files["cube_7_%d.vtf" % minor] = vtf(4, 4, 13, 2, minor=minor, faces=faces, flags=ENVMAP, seed=50 + minor)
    files["cube_7_4_marked_six.vtf"] = vtf(4, 4, 0, 1, minor=4, faces=6, first=0xFFFF, flags=ENVMAP, seed=58)
    files["volume_7_2.vtf"] = vtf(8, 4, 0, 4, depth=4, seed=60)
    files["volume_7_5_dxt1.vtf"] = vtf(4, 4, 13, 5, minor=5, depth=16, frames=2, seed=61)
    kvd = b'"Info"\n{\n\t"author" "someone"\n}\n'
    files["resources_every_kind.vtf"] = vtf(
        8, 8, 15, 4, minor=5, seed=62,
        extra=[(b"CRC", 2, 0xDEADBEEF), (b"KVD", kvd), (b"LOD", 2, 0x0507), (b"+\0\0", bytes(range(20))),
               (b"TSO", 2, 0x11), (b"\x10\0\0", b"sheet"), (b"XYZ", 2, 99), (b"\x7f\0\1", 0, 12)],
        order=[3, 1, 0, 5, 7])
    files["resources_images_first.vtf"] = vtf(8, 8, 13, 4, minor=3, thumb=(13, 8, 8), seed=63, order=[1, 0])
    files["resources_compressed_7_6.vtf"] = vtf(8, 8, 13, 4, minor=6, seed=64, extra=[(b"AXC", 0, 0)])

    sound = files["dxt1_16x8_mips.vtf"]
    files["broken_truncated.vtf"] = sound[:-3]
    files["broken_version_7_7.vtf"] = sound[:8] + struct.pack("<I", 7) + sound[12:]
    files["broken_mip_count.vtf"] = sound[:56] + bytes([9]) + sound[57:]
    files["broken_six_faces_unmarked.vtf"] = vtf(4, 4, 13, 3, faces=6, flags=ENVMAP, seed=10)
    later = files["resources_every_kind.vtf"]
    files["broken_resources_cut.vtf"] = later[:-40]
    files["broken_resource_count.vtf"] = later[:68] + struct.pack("<I", 200) + later[72:]
    files["broken_kvd_length.vtf"] = vtf(8, 8, 13, 4, minor=5, seed=65, extra=[(b"KVD", 0, 90)])
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
