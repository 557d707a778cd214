#!/usr/bin/env python3
"""Draws Folvane's toolbar and arrow pictures and writes them as BMP files.

    scripts/make-pictures.py [output-directory]      (default: assets/ beside this script)

Full-colour set: 24-bit BMP, 32x32 pixels, drawn at 4x4 samples a pixel and averaged.
16-colour set: 4-bit BMP with the standard 16-colour palette, the same drawings with each
pixel taking the colour most of its samples have. Arrows: 17x17, 24-bit.
The background of every picture is silver (192, 192, 192), the classic button face.
Standard library only.
"""

import math
import os
import struct
import sys
import zlib

SIZE = 32
ARROW = 17
SAMPLES = 4

# The standard 16-colour palette, in its usual order.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Named colours: (full-colour value, 16-colour value).
COLOURS = {
    "face": ((192, 192, 192), (192, 192, 192)),
    "black": ((0, 0, 0), (0, 0, 0)),
    "white": ((255, 255, 255), (255, 255, 255)),
    "paper": ((252, 252, 244), (255, 255, 255)),
    "shadow": ((110, 110, 110), (128, 128, 128)),
    "ink": ((70, 70, 90), (128, 128, 128)),
    "folder": ((250, 208, 80), (255, 255, 0)),
    "folderdark": ((200, 150, 30), (128, 128, 0)),
    "outline": ((60, 40, 0), (0, 0, 0)),
    "cover": ((30, 70, 160), (0, 0, 128)),
    "coverlight": ((70, 120, 210), (0, 0, 255)),
    "red": ((215, 30, 30), (255, 0, 0)),
    "darkred": ((140, 10, 10), (128, 0, 0)),
    "green": ((20, 150, 40), (0, 128, 0)),
    "navy": ((20, 30, 120), (0, 0, 128)),
    "glass": ((190, 225, 250), (0, 255, 255)),
    "handle": ((90, 60, 30), (128, 0, 0)),
    "blue": ((40, 90, 200), (0, 0, 255)),
}


class Canvas:
    """A picture drawn in pixel units on a finer grid of samples."""

    def __init__(self, width, height, colour_set, scale=1, background="face"):
        """width and height in drawing units; scale pixels a unit (scale * SAMPLES whole)."""
        self.w, self.h = round(width * scale), round(height * scale)
        self.s = round(SAMPLES * scale)  # samples a drawing unit
        self.set = colour_set  # 0 full colour, 1 sixteen colours
        self.gw, self.gh = self.w * SAMPLES, self.h * SAMPLES  # samples across and down
        self.px = [[self.colour(background)] * self.gw for _ in range(self.gh)]

    def colour(self, name):
        return None if name is None else COLOURS[name][self.set]

    def _plot_where(self, x0, y0, x1, y1, inside, name):
        c = self.colour(name)
        s = self.s
        for j in range(max(0, int(y0 * s)), min(self.gh, int(math.ceil(y1 * s)) + 1)):
            y = (j + 0.5) / s
            row = self.px[j]
            for i in range(max(0, int(x0 * s)), min(self.gw, int(math.ceil(x1 * s)) + 1)):
                if inside((i + 0.5) / s, y):
                    row[i] = c

    def rect(self, x0, y0, x1, y1, name):
        self._plot_where(x0, y0, x1, y1, lambda x, y: x0 <= x < x1 and y0 <= y < y1, name)

    def frame(self, x0, y0, x1, y1, width, fill, edge):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + width, y0 + width, x1 - width, y1 - width, fill)

    def polygon(self, points, name):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        edges = list(zip(points, points[1:] + points[:1]))

        def inside(x, y):
            crossings = 0
            for (ax, ay), (bx, by) in edges:
                if (ay > y) != (by > y):
                    if x < ax + (y - ay) * (bx - ax) / (by - ay):
                        crossings += 1
            return crossings % 2 == 1

        self._plot_where(min(xs), min(ys), max(xs), max(ys), inside, name)

    def disc(self, cx, cy, r, name):
        self._plot_where(cx - r, cy - r, cx + r, cy + r,
                         lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, name)

    def ring(self, cx, cy, r, width, name, arc=None):
        """A ring; arc = (start, end) in degrees, 0 up and clockwise, draws only that part."""

        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if not (r - width <= d <= r):
                return False
            if arc is None:
                return True
            angle = math.degrees(math.atan2(x - cx, cy - y)) % 360
            start, end = arc
            return start <= angle <= end if start <= end else angle >= start or angle <= end

        self._plot_where(cx - r, cy - r, cx + r, cy + r, inside, name)

    def line(self, x0, y0, x1, y1, width, name, round_ends=True):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                      (x0 - nx, y0 - ny)], name)
        if round_ends:
            self.disc(x0, y0, width / 2, name)
            self.disc(x1, y1, width / 2, name)

    def pixels(self):
        """The finished picture: averaged samples (full colour) or the most common one."""
        s = SAMPLES
        out = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                block = [self.px[y * s + j][x * s + i] for j in range(s) for i in range(s)]
                if self.set == 0:
                    row.append(tuple(round(sum(c[k] for c in block) / len(block))
                                     for k in range(3)))
                else:
                    row.append(max(set(block), key=block.count))
            out.append(row)
        return out

    def pixels_rgba(self):
        """The finished picture with transparency: what is left undrawn (None) is clear."""
        s = SAMPLES
        out = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                block = [self.px[y * s + j][x * s + i] for j in range(s) for i in range(s)]
                drawn = [c for c in block if c is not None]
                if not drawn:
                    row.append((0, 0, 0, 0))
                    continue
                rgb = tuple(round(sum(c[k] for c in drawn) / len(drawn)) for k in range(3))
                row.append(rgb + (round(255 * len(drawn) / len(block)),))
            out.append(row)
        return out


# The pictures. Coordinates are pixels of a 32x32 picture, y growing downwards.

def draw_lines_sheet(c, x0, y0, x1, y1, lines):
    """A sheet of paper with a folded corner and lines of text."""
    c.polygon([(x0, y0), (x1 - 6, y0), (x1, y0 + 6), (x1, y1), (x0, y1)], "black")
    c.polygon([(x0 + 1, y0 + 1), (x1 - 6.5, y0 + 1), (x1 - 1, y0 + 6.5), (x1 - 1, y1 - 1),
               (x0 + 1, y1 - 1)], "paper")
    c.polygon([(x1 - 6, y0), (x1 - 6, y0 + 6), (x1, y0 + 6)], "shadow")
    for i, width in enumerate(lines):
        y = y0 + 5 + i * 4
        if y + 1.5 > y1 - 2:
            break
        c.rect(x0 + 4, y, x0 + 4 + width, y + 2, "ink")


def draw_open(c):
    # An open folder: the back with its tab, and the front panel tilted open.
    c.polygon([(3, 7), (12, 7), (14, 10), (27, 10), (27, 26), (3, 26)], "outline")
    c.polygon([(4, 8), (11.5, 8), (13.5, 11), (26, 11), (26, 25), (4, 25)], "folderdark")
    c.rect(7, 12, 24, 18, "paper")
    c.polygon([(8, 15), (31, 15), (26, 27), (2, 27)], "outline")
    c.polygon([(9, 16), (29.5, 16), (25.3, 26), (3.5, 26)], "folder")


def draw_close(c):
    # A closed book, cover and page edges, with a red cross over it.
    c.polygon([(5, 4), (23, 4), (23, 27), (5, 27)], "black")
    c.rect(6, 5, 22, 26, "cover")
    c.rect(8, 5, 9, 26, "coverlight")
    c.rect(11, 9, 20, 13, "paper")
    c.polygon([(23, 4), (27, 7), (27, 29), (9, 29), (5, 27), (23, 27)], "black")
    c.polygon([(23, 5.5), (26, 7.7), (26, 28), (9.4, 28), (7.5, 27.8), (23.5, 27.8)], "paper")
    c.line(15, 15, 28, 28, 3.6, "red")
    c.line(28, 15, 15, 28, 3.6, "red")


def draw_addlist(c):
    # A list with a green plus.
    draw_lines_sheet(c, 3, 2, 23, 29, [12, 14, 10, 14, 12, 8])
    c.disc(23, 22, 8.5, "white")
    c.disc(23, 22, 7.5, "green")
    c.rect(22, 17, 24, 27, "white")
    c.rect(18, 21, 28, 23, "white")


def draw_bookmark(c):
    # A red ribbon hanging down over a page.
    draw_lines_sheet(c, 4, 2, 28, 30, [16, 18, 14, 18, 16, 12])
    c.polygon([(12, 0), (21, 0), (21, 27), (16.5, 22), (12, 27)], "black")
    c.polygon([(13, 0), (20, 0), (20, 24.5), (16.5, 20.5), (13, 24.5)], "red")
    c.rect(15, 0, 16, 20, "darkred")


def draw_index(c):
    # A list under a magnifying glass.
    draw_lines_sheet(c, 2, 2, 22, 29, [12, 14, 10, 14, 12, 8])
    c.line(23, 23, 29.5, 29.5, 4, "handle")
    c.disc(18, 18, 7.5, "black")
    c.disc(18, 18, 6, "glass")
    c.rect(14, 15, 21, 17, "ink")
    c.rect(14, 19, 19, 21, "ink")
    c.ring(18, 18, 5, 1.2, "white", (280, 340))


def draw_chfont(c):
    # A large letter A over a small one, with the colour bar of a font picker.
    c.line(4, 25, 12.5, 3, 3.6, "navy", round_ends=False)
    c.line(12.5, 3, 21, 25, 3.6, "navy", round_ends=False)
    c.rect(7.5, 16, 17.5, 19, "navy")
    c.rect(2, 24, 8, 26.5, "navy")
    c.rect(17, 24, 24, 26.5, "navy")
    c.rect(10.5, 2, 14.5, 4.5, "navy")
    # A small "a".
    c.ring(25.5, 21.5, 3.5, 1.6, "red")
    c.rect(27.6, 17.5, 29.2, 26, "red")
    c.rect(2, 28, 30, 31, "red")


def draw_quit(c):
    # The power symbol: a broken ring and a bar through its gap.
    c.ring(16, 17, 13, 4.2, "black", (35, 325))
    c.ring(16, 17, 12, 2.2, "red", (38, 322))
    c.line(16, 3, 16, 16, 4.2, "black")
    c.line(16, 3, 16, 16, 2.2, "red")


def draw_arrow(c, pointing_right):
    # A raised button with a black arrow head.
    c.rect(0, 0, ARROW, ARROW, "shadow")
    c.rect(0, 0, ARROW - 1, ARROW - 1, "white")
    c.rect(1, 1, ARROW - 1, ARROW - 1, "face")
    if pointing_right:
        c.polygon([(6, 3.5), (12.5, 8.5), (6, 13.5)], "black")
    else:
        c.polygon([(11, 3.5), (4.5, 8.5), (11, 13.5)], "black")


def draw_icon(c):
    # The application's icon: a book lying open on its blue cover, with a red ribbon.
    c.polygon([(1, 7), (16, 9), (31, 7), (31, 27), (16, 29.5), (1, 27)], "navy")
    c.polygon([(2.5, 6), (15.5, 8.5), (15.5, 27), (2.5, 25)], "outline")
    c.polygon([(3.3, 7), (15, 9.3), (15, 26), (3.3, 24.1)], "paper")
    c.polygon([(16.5, 8.5), (29.5, 6), (29.5, 25), (16.5, 27)], "outline")
    c.polygon([(17, 9.3), (28.7, 7), (28.7, 24.1), (17, 26)], "paper")
    # Lines of text that follow the slope of the page tops.
    for i, (left, right) in enumerate([(8.5, 8), (7.5, 8.5), (8.5, 7), (8, 8.5), (5.5, 6)]):
        y = 10.6 + 3 * i
        c.line(5, y, 5 + left, y + 0.2 * left, 1.3, "ink", round_ends=False)
        c.line(27, y, 27 - right, y + 0.2 * right, 1.3, "ink", round_ends=False)
    c.polygon([(21, 5.5), (25, 5), (25, 30.5), (23, 28.5), (21, 31)], "darkred")
    c.polygon([(21.6, 5.8), (24.4, 5.4), (24.4, 29), (23, 27.6), (21.6, 29.5)], "red")


# Icon sizes of the freedesktop icon theme (hicolor), in pixels.
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]


TOOLBAR = [
    ("open.bmp", "open16.bmp", draw_open),
    ("close.bmp", "close16.bmp", draw_close),
    ("addlist.bmp", "add16.bmp", draw_addlist),
    ("bookmark.bmp", "book16.bmp", draw_bookmark),
    ("index.bmp", "index16.bmp", draw_index),
    ("chfont.bmp", "chfont16.bmp", draw_chfont),
    ("quit.bmp", "quit16.bmp", draw_quit),
]


# BMP files: a file header, a 40-byte information header, the palette for 4 bits a pixel,
# and the rows from the bottom up, each padded to a multiple of four bytes.

def bmp_headers(width, height, bits, palette_entries, image_bytes):
    offset = 14 + 40 + 4 * palette_entries
    file_header = struct.pack("<2sIHHI", b"BM", offset + image_bytes, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_bytes,
                       2835, 2835, palette_entries, palette_entries)
    return file_header + info


def bmp24(pixels):
    height, width = len(pixels), len(pixels[0])
    rows = []
    for row in reversed(pixels):
        data = b"".join(bytes((b, g, r)) for r, g, b in row)
        rows.append(data + b"\0" * (-len(data) % 4))
    image = b"".join(rows)
    return bmp_headers(width, height, 24, 0, len(image)) + image


def bmp4(pixels):
    height, width = len(pixels), len(pixels[0])
    index = {c: i for i, c in enumerate(PALETTE16)}
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE16)
    rows = []
    for row in reversed(pixels):
        nibbles = [index[c] for c in row] + [0] * (width % 2)
        data = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))
        rows.append(data + b"\0" * (-len(data) % 4))
    image = b"".join(rows)
    return bmp_headers(width, height, 4, 16, len(image)) + palette + image


def png(pixels):
    """An 8-bit RGBA PNG file of rows of (r, g, b, a)."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)

    def save(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    for full, sixteen, draw in TOOLBAR:
        for colour_set, name, encode in ((0, full, bmp24), (1, sixteen, bmp4)):
            canvas = Canvas(SIZE, SIZE, colour_set)
            draw(canvas)
            save(name, encode(canvas.pixels()))
    for name, right in (("arrowleft.bmp", False), ("arrowright.bmp", True)):
        canvas = Canvas(ARROW, ARROW, 0)
        draw_arrow(canvas, right)
        save(name, bmp24(canvas.pixels()))
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for size in ICON_SIZES:
        canvas = Canvas(SIZE, SIZE, 0, size / SIZE, background=None)
        draw_icon(canvas)
        save(os.path.join("icons", "folvane-%d.png" % size), png(canvas.pixels_rgba()))


if __name__ == "__main__":
    main()
