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


def runs(values):
    """Each value with the number of times it repeats from there, at most 128."""
    i = 0
    while i < len(values):
        run = 1
        while i + run < len(values) and run < 128 and values[i + run] == values[i]:
            run += 1
        yield values[i], run
        i += run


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
        for value, run in runs(enc_row):
            body += bytes([0x80 | (run - 1) if run > 1 else 0]) + value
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


def bmp(bits, header=40, bitfields=False, top_down=False, palette_size=None):
    px = list(pixels())
    core = header == 12
    colours = []
    if bits < 16:
        for p in px:
            if p[:3] not in colours:
                colours.append(p[:3])
        colours = colours[:1 << bits]
        colours += [(0, 0, 0)] * ((palette_size or 1 << bits) - len(colours))
    row_bytes = (W * bits + 7) // 8
    stride = (row_bytes + 3) & ~3
    rows = b""
    for y in (range(H) if top_down else reversed(range(H))):
        row = bytearray(stride)
        for x, p in enumerate(px[y * W:(y + 1) * W]):
            if bits < 16:
                index = colours.index(p[:3]) if p[:3] in colours else 0
                row[x * bits // 8] |= index << (8 - bits - x * bits % 8)
            elif bits == 16:
                value = (p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3 if bitfields else \
                    (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3
                row[x * 2:x * 2 + 2] = struct.pack("<H", value)
            elif bits == 24:
                row[x * 3:x * 3 + 3] = bytes([p[2], p[1], p[0]])
            else:
                row[x * 4:x * 4 + 4] = bytes([p[0], p[1], p[2], 0] if bitfields else [p[2], p[1], p[0], p[3]])
        rows += bytes(row)
    if core:
        info = struct.pack("<IHHHH", 12, W, H, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, W, -H if top_down else H, 1, bits, 3 if bitfields else 0,
                           len(rows), 2835, 2835, len(colours), 0)
        masks = (0xf800, 0x07e0, 0x001f, 0) if bits == 16 else (0xff, 0xff00, 0xff0000, 0)
        if bitfields and header == 40:
            info += struct.pack("<III", *masks[:3])
        elif header > 40:
            info += struct.pack("<IIII", *(masks if bitfields else (0xff0000, 0xff00, 0xff, 0xff000000)))
            info += bytes(header - len(info))
    palette = b"".join(bytes([c[2], c[1], c[0]]) + (b"" if core else b"\0") for c in colours)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + palette + rows


def packbits(data):
    return b"".join(bytes([257 - run if run > 1 else 0, value]) for value, run in runs(data))


def psd(channels=4, depth=8, rle=False):
    px = list(pixels())
    header = b"8BPS" + struct.pack(">H6xHIIHH", 1, channels, H, W, depth, 3)
    rows = []
    for c in range(channels):
        for y in range(H):
            values = [p[c] if c < 4 else 0 for p in px[y * W:(y + 1) * W]]
            row = b"".join(bytes([v, v]) if depth == 16 else bytes([v]) for v in values)
            rows.append(packbits(row) if rle else row)
    counts = b"".join(struct.pack(">H", len(r)) for r in rows) if rle else b""
    return header + struct.pack(">III", 0, 0, 0) + struct.pack(">H", 1 if rle else 0) + counts + b"".join(rows)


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
    for bits in (1, 4, 8, 16, 24, 32):
        write("image", f"bmp_{bits}.bmp", bmp(bits))
    write("image", "bmp_8_small_palette.bmp", bmp(8, palette_size=32))
    write("image", "bmp_16_bitfields.bmp", bmp(16, bitfields=True))
    write("image", "bmp_32_bitfields.bmp", bmp(32, bitfields=True))
    write("image", "bmp_24_top_down.bmp", bmp(24, top_down=True))
    write("image", "bmp_core_8.bmp", bmp(8, header=12))
    write("image", "bmp_core_24.bmp", bmp(24, header=12))
    write("image", "bmp_v4_32.bmp", bmp(32, header=108))
    write("image", "bmp_v5_16_bitfields_top_down.bmp", bmp(16, header=124, bitfields=True, top_down=True))
    write("image", "bmp_header_cut.bmp", bmp(24)[:30])
    write("image", "bmp_8_palette_cut.bmp", bmp(8)[:-900])
    write("image", "bmp_24_cut.bmp", bmp(24)[:-1])
    write("image", "bmp_1_without_last_padding.bmp", bmp(1)[:-3])
    write("image", "psd_rgba.psd", psd())
    write("image", "psd_rgb_16.psd", psd(3, 16))
    write("image", "psd_rgba_rle.psd", psd(4, 8, True))
    write("image", "psd_extra_channel_rle.psd", psd(5, 8, True))
    write("image", "psd_rgba_rle_cut.psd", psd(4, 8, True)[:-3])
    write("image", "psd_rgba_16_rle.psd", psd(4, 16, True))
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
