#!/usr/bin/env python3
"""Writes the small PNG fixtures of the render tests (run from this folder).

Good files share one pattern so tests can compare kinds; bad files are each broken one way.
The palette file comes from pngquant: `pngquant 8 --floyd=0 --speed 6 -f --output palette_pngquant.png pattern_rgba.png`.
"""
import struct
import zlib


def chunk(kind, data, crc=None):
    c = zlib.crc32(kind + data) & 0xFFFFFFFF if crc is None else crc
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", c)


SIG = b"\x89PNG\r\n\x1a\n"


def ihdr(w, h, depth, ctype, interlace=0):
    return struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace)


def png(w, h, depth, ctype, raw, interlace=0, extra=b""):
    return SIG + chunk(b"IHDR", ihdr(w, h, depth, ctype, interlace)) + extra + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def rows_raw(rows):
    return b"".join(b"\x00" + r for r in rows)


def pattern(x, y):
    """RGBA of the pixel in column x and file row y (top row first)."""
    return (x * 60 % 256, y * 70 % 256, (200 - x * 30) % 256, (255 - y * 50) % 256)


def rgba_rows(w, h, px=pattern):
    return [bytes(v for x in range(w) for v in px(x, y)) for y in range(h)]


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def adam7(w, h, bpp, rows):
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    out = b""
    for x0, y0, dx, dy in passes:
        for y in range(y0, h, dy):
            cols = list(range(x0, w, dx))
            if not cols:
                continue
            out += b"\x00" + b"".join(rows[y][x * bpp:(x + 1) * bpp] for x in cols)
    return out


W, H = 4, 3
rgba = rgba_rows(W, H)
write("pattern_rgba.png", png(W, H, 8, 6, rows_raw(rgba)))
write("pattern_rgb16.png", png(W, H, 16, 2, rows_raw(
    [b"".join(struct.pack(">HHH", *(v * 257 for v in pattern(x, y)[:3])) for x in range(W)) for y in range(H)])))
write("pattern_grey.png", png(W, H, 8, 0, rows_raw([bytes(pattern(x, y)[0] for x in range(W)) for y in range(H)])))
write("pattern_grey_alpha.png", png(W, H, 8, 4, rows_raw(
    [bytes(v for x in range(W) for v in (pattern(x, y)[0], pattern(x, y)[3])) for y in range(H)])))

# 9 x 9 RGBA, plain and Adam7-interlaced.
big = rgba_rows(9, 9)
write("pattern9_rgba.png", png(9, 9, 8, 6, rows_raw(big)))
write("pattern9_interlaced.png", png(9, 9, 8, 6, adam7(9, 9, 4, big), interlace=1))

# A few colours with transparency, for pngquant's palette output.
def few(x, y):
    cols = [(255, 0, 0, 255), (0, 128, 255, 255), (20, 200, 40, 128), (0, 0, 0, 0)]
    return cols[(x // 4 + y // 4) % 4]
write("few_colors_rgba.png", png(16, 16, 8, 6, rows_raw(rgba_rows(16, 16, few))))

# ---- bad files
good = png(W, H, 8, 6, rows_raw(rgba))
write("bad_signature.png", b"\x89PNX\r\n\x1a\n" + good[8:])
write("bad_ihdr_crc.png", SIG + chunk(b"IHDR", ihdr(W, H, 8, 6), crc=0x12345678) +
      chunk(b"IDAT", zlib.compress(rows_raw(rgba))) + chunk(b"IEND", b""))
idat = zlib.compress(rows_raw(rgba_rows(64, 64)))
write("truncated_idat.png", (SIG + chunk(b"IHDR", ihdr(64, 64, 8, 6)) + chunk(b"IDAT", idat))[:33 + 8 + len(idat) // 2])
write("zero_width.png", SIG + chunk(b"IHDR", ihdr(0, 3, 8, 6)) + chunk(b"IDAT", zlib.compress(b"")) + chunk(b"IEND", b""))
write("huge_declared.png", SIG + chunk(b"IHDR", ihdr(100000, 100000, 8, 6)) +
      chunk(b"IDAT", zlib.compress(b"\x00" * 1000)) + chunk(b"IEND", b""))
# 4100 x 4100 one-bit grey: about 2 MB of zeros inflating to 67 MB of RGBA pixels.
side = 4100
row = b"\x00" + b"\x00" * ((side + 7) // 8)
write("zlib_bomb.png", png(side, side, 1, 0, row * side))
write("empty.png", b"")
