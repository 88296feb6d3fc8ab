#!/usr/bin/env python3
"""Draws AXO's application icon from one set of shapes: a dark rounded tile with a waveform and a
play head, written as SVG and as RGBA PNGs at the usual icon sizes.
Usage: make_icon.py <output folder>  (writes axo.svg and axo-<size>.png)"""
import os
import sys

from make_button_skin import png_bytes

CANVAS = 256
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SAMPLES = 4  # per pixel and axis

TILE = (0x2a, 0x2a, 0x34)
RIM = (0x50, 0x50, 0xa0)
WAVE = (0x8c, 0x8c, 0xf0)
HEAD = (0xf2, 0xf2, 0xf2)


class RoundedRect:
    def __init__(self, x, y, w, h, r, colour):
        self.x, self.y, self.w, self.h, self.r, self.colour = x, y, w, h, r, colour

    def contains(self, px, py):
        x, y = px - self.x, py - self.y
        if not (0 <= x <= self.w and 0 <= y <= self.h):
            return False
        r = self.r
        cx = min(max(x, r), self.w - r)
        cy = min(max(y, r), self.h - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    def svg(self):
        return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#%02x%02x%02x"/>' %
                ((self.x, self.y, self.w, self.h, self.r) + self.colour))


def shapes():
    drawn = [RoundedRect(8, 8, 240, 240, 44, RIM), RoundedRect(18, 18, 220, 220, 36, TILE)]
    # Bars of a waveform overview, symmetric about the middle line.
    heights = [44, 88, 136, 184, 112, 160, 84, 124, 56]
    bar, gap = 18, 6
    left = (CANVAS - (len(heights) * (bar + gap) - gap)) / 2
    for i, h in enumerate(heights):
        drawn.append(RoundedRect(left + i * (bar + gap), (CANVAS - h) / 2, bar, h, bar / 2, WAVE))
    drawn.append(RoundedRect(CANVAS / 2 + 15, 36, 10, CANVAS - 72, 5, HEAD))
    return drawn


def svg_text(drawn):
    body = "\n".join("  " + s.svg() for s in drawn)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '%s\n</svg>\n' % (CANVAS, CANVAS, CANVAS, CANVAS, body))


def pixel(drawn, size, px, py):
    # The top-most shape a sample falls in gives its colour; coverage gives the alpha.
    scale = CANVAS / size
    total = [0, 0, 0]
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) * scale
            y = (py + (sy + 0.5) / SAMPLES) * scale
            for shape in reversed(drawn):
                if shape.contains(x, y):
                    for c in range(3):
                        total[c] += shape.colour[c]
                    hits += 1
                    break
    if hits == 0:
        return (0, 0, 0, 0)
    return tuple(round(t / hits) for t in total) + (round(255 * hits / SAMPLES ** 2),)


def raster(drawn, size):
    return [[pixel(drawn, size, x, y) for x in range(size)] for y in range(size)]


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py <output folder>")
    folder = sys.argv[1]
    drawn = shapes()
    with open(os.path.join(folder, "axo.svg"), "w") as out:
        out.write(svg_text(drawn))
    for size in SIZES:
        with open(os.path.join(folder, "axo-%d.png" % size), "wb") as out:
            out.write(png_bytes(size, size, raster(drawn, size)))
