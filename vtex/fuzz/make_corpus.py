#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: small images in the forms the
compiler reads (and a few broken ones), options files and command lines.
Run it from anywhere; it rewrites corpus/ beside itself."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 8, 4


def pixels():
    for y in range(H):
        for x in range(W):
            yield (x * 30 % 256, y * 60 % 256, (x * y * 17) % 256, 0 if x == 0 else (128 if x == 1 else 255))


def tga(kind, rle=False, top=False, rtl=False):
    px = list(pixels())
    rows = [px[y * W:(y + 1) * W] for y in range(H)]
    if not top:
        rows.reverse()
    if rtl:
        rows = [list(reversed(r)) for r in rows]
    palette = b""
    cmap_type, first, length, entry = 0, 0, 0, 0
    if kind == "grey8":
        bpp, itype, enc = 8, 3, lambda p: bytes([p[0]])
    elif kind == "greyalpha16":
        bpp, itype, enc = 16, 3, lambda p: bytes([p[0], p[3]])
    elif kind == "rgb555":
        bpp, itype, enc = 16, 2, lambda p: struct.pack("<H", (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3))
    elif kind == "rgb24":
        bpp, itype, enc = 24, 2, lambda p: bytes([p[2], p[1], p[0]])
    elif kind == "rgba32":
        bpp, itype, enc = 32, 2, lambda p: bytes([p[2], p[1], p[0], p[3]])
    elif kind == "paletted":
        colours = sorted(set(p[:3] for p in px))
        palette = b"".join(bytes([c[2], c[1], c[0]]) for c in colours)
        cmap_type, length, entry = 1, len(colours), 24
        bpp, itype, enc = 8, 1, lambda p: bytes([colours.index(p[:3])])
    if rle:
        itype += 8
    desc = (8 if bpp == 32 or kind == "greyalpha16" else 0) | (0x20 if top else 0) | (0x10 if rtl else 0)
    header = struct.pack("<BBBHHBHHHHBB", 0, cmap_type, itype, first, length, entry, 0, 0, W, H, bpp, desc)
    body = b""
    for row in rows:
        enc_row = [enc(p) for p in row]
        if not rle:
            body += b"".join(enc_row)
            continue
        i = 0
        while i < len(enc_row):
            run = 1
            while i + run < len(enc_row) and run < 128 and enc_row[i + run] == enc_row[i]:
                run += 1
            if run > 1:
                body += bytes([0x80 | (run - 1)]) + enc_row[i]
            else:
                body += bytes([0]) + enc_row[i]
            i += run
    return header + palette + body


def png(colour_type, bit_depth=8, empty_first_data=False):
    px = list(pixels())
    raw = b""
    for y in range(H):
        raw += b"\0"
        for p in px[y * W:(y + 1) * W]:
            if colour_type == 0:
                vals = [p[0]]
            elif colour_type == 2:
                vals = list(p[:3])
            elif colour_type == 3:
                vals = [px.index(p) % 16]
            elif colour_type == 4:
                vals = [p[0], p[3]]
            else:
                vals = list(p)
            raw += b"".join(struct.pack(">H", v * 257) for v in vals) if bit_depth == 16 else bytes(vals)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, bit_depth, colour_type, 0, 0, 0))
    if colour_type == 3:
        out += chunk(b"PLTE", b"".join(bytes(px[i][:3]) for i in range(16)))
        out += chunk(b"tRNS", bytes(px[i][3] for i in range(16)))
    if empty_first_data:
        out += chunk(b"IDAT", b"")
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def bmp(bits):
    px = list(pixels())
    stride = (W * bits // 8 + 3) & ~3
    rows = b""
    for y in reversed(range(H)):
        row = b"".join(bytes([p[2], p[1], p[0]] + ([p[3]] if bits == 32 else [])) for p in px[y * W:(y + 1) * W])
        rows += row + b"\0" * (stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, bits, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(rows), 0, 0, 14 + len(info)) + info + rows


def psd():
    px = list(pixels())
    header = b"8BPS" + struct.pack(">H6xHIIHH", 1, 4, H, W, 8, 3)
    planes = b"".join(bytes(p[c] for p in px) for c in range(4))
    return header + struct.pack(">III", 0, 0, 0) + struct.pack(">H", 0) + planes


def pfm(grey, little_endian):
    channels = 1 if grey else 3
    values = [((x + 1) * (y + 2) * (c + 1)) / 7.0 for y in range(H) for x in range(W) for c in range(channels)]
    rows = [values[y * W * channels:(y + 1) * W * channels] for y in reversed(range(H))]  # bottom row first
    order = "<" if little_endian else ">"
    body = b"".join(struct.pack(order + "f" * len(r), *r) for r in rows)
    return (b"Pf" if grey else b"PF") + b"\n%d %d\n%s\n" % (W, H, b"-1.0" if little_endian else b"2.0") + body


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, "corpus", folder), exist_ok=True)
    with open(os.path.join(HERE, "corpus", folder, name), "wb") as f:
        f.write(data)


def main():
    for kind in ("grey8", "greyalpha16", "rgb555", "rgb24", "rgba32", "paletted"):
        write("image", f"tga_{kind}.tga", tga(kind))
        write("image", f"tga_{kind}_rle_top.tga", tga(kind, rle=True, top=True))
    write("image", "tga_rgba32_right_to_left.tga", tga("rgba32", top=True, rtl=True))
    write("image", "tga_truncated.tga", tga("rgb24")[:-5])
    write("image", "tga_header_cut.tga", tga("grey8", rle=True)[:17])
    write("image", "tga_300x200_header.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 300, 200, 24, 0))
    for colour_type in (0, 2, 3, 4, 6):
        write("image", f"png_type{colour_type}.png", png(colour_type))
    write("image", "png_rgba16.png", png(6, 16))
    write("image", "png_empty_first_data_chunk.png", png(2, empty_first_data=True))
    write("image", "bmp_24.bmp", bmp(24))
    write("image", "bmp_32.bmp", bmp(32))
    write("image", "bmp_header_cut.bmp", bmp(24)[:30])
    write("image", "psd_rgba.psd", psd())
    write("image", "pfm_rgb_little_endian.pfm", pfm(False, True))
    write("image", "pfm_grey_big_endian.pfm", pfm(True, False))
    write("image", "pfm_truncated.pfm", pfm(False, True)[:-7])

    write("options", "window.txt", b"&nolod\r\n&nomip\r\n&clamps\r\n&clampt\r\n&skybox\r\n&nocompress\r\n&nonice\r\n&dxt5\r\n")
    write("options", "hand.txt", b"\xef\xbb\xbf// flags\nnolod 1\nnomip 0\n  clamps\t1  \nbumpscale 2\n\n&\n")
    write("options", "arguments.bin", b"\0".join([b"-nopause", b"-shader", b"lightmappedgeneric", b"-vmtparam",
                                                  b"$surfaceprop", b"brick", b"-vmtparam", b"%keywords", b"rock, roll",
                                                  b"-mkdir", b"wall.tga"]))
    write("options", "help.bin", b"-nopause\0--help")
    write("options", "pairs.txt", b'"clamps" "1" "clampt" "1" // edges\r\nbumpscale 2.5 maxwidth 64 normal\r\n'
                                  b'startframe 0 endframe 3 alphatest 1 alphatest_threshhold 0.3\r\n"open')
    write("options", "tree.bin", b"\0".join([b"-nopause", b"-strict", b"-force", b"-r", b"-shader", b"-help",
                                             b"-vmtparam", b"%keywords", b"-mkdir", b"materialsrc", b"other"]))


if __name__ == "__main__":
    main()
