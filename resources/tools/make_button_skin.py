#!/usr/bin/env python3
"""Draws AXO's button skin: three frames (normal, mouse over, pressed) of a rounded dark button with
magenta stretch markers, written as an RGBA PNG. Usage: make_button_skin.py <output.png>"""
import struct
import sys
import zlib

INNER_W, INNER_H = 24, 20   # drawn area of one frame
MARGIN = 5                  # kept corners, all four sides
RADIUS = 4.0
MAGENTA = (255, 0, 255, 255)
CLEAR = (0, 0, 0, 0)

# (top colour, bottom colour, border, top highlight or None)
FRAMES = [
    ((0x50, 0x50, 0x50), (0x36, 0x36, 0x36), (0x16, 0x16, 0x16), (0x68, 0x68, 0x68)),
    ((0x60, 0x60, 0x66), (0x44, 0x44, 0x4a), (0x16, 0x16, 0x16), (0x7a, 0x7a, 0x82)),
    ((0x22, 0x22, 0x2c), (0x30, 0x30, 0x3c), (0x70, 0x70, 0xd8), None),
]


def inside_rounded(x, y, w, h, r):
    cx = min(max(x, r), w - r)
    cy = min(max(y, r), h - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def coverage(px, py, w, h, r, inset=0.0):
    hits = 0
    for sy in range(4):
        for sx in range(4):
            x = px + (sx + 0.5) / 4 - inset
            y = py + (sy + 0.5) / 4 - inset
            if 0 <= x <= w - 2 * inset and 0 <= y <= h - 2 * inset and \
                    inside_rounded(x, y, w - 2 * inset, h - 2 * inset, r - inset):
                hits += 1
    return hits / 16.0


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def frame_pixel(spec, x, y):
    top, bottom, border, highlight = spec
    outer = coverage(x, y, INNER_W, INNER_H, RADIUS)
    if outer == 0:
        return CLEAR
    inner = coverage(x, y, INNER_W, INNER_H, RADIUS, inset=1.0)
    face = mix(top, bottom, y / (INNER_H - 1))
    if highlight is not None and y == 1:
        face = highlight
    colour = mix(border, face, inner)
    return colour + (round(255 * outer),)


def build():
    frame_w, height = INNER_W + 2, INNER_H + 2
    width = 3 * frame_w
    rows = [[CLEAR] * width for _ in range(height)]
    for i, spec in enumerate(FRAMES):
        for y in range(INNER_H):
            for x in range(INNER_W):
                rows[y + 1][i * frame_w + x + 1] = frame_pixel(spec, x, y)
    for k in range(MARGIN + 1):
        rows[0][k] = MAGENTA                          # top-left corner and left margin
        rows[k][0] = MAGENTA                          # top margin
        rows[height - 1][width - 1 - k] = MAGENTA     # bottom-right corner and right margin
        rows[height - 1 - k][width - 1] = MAGENTA     # bottom margin
    return width, height, rows


def png_bytes(width, height, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_button_skin.py <output.png>")
    with open(sys.argv[1], "wb") as out:
        out.write(png_bytes(*build()))
