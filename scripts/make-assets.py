#!/usr/bin/python3
"""Draws the program's pictures into assets/: the window icon (32 x 32, 16 colours), the desktop's
icons (16, 48, 64, 128 and 256 pixels, and scalable as SVG) and the side banner (49 x 321, on the
navy side strip).

Everything is drawn from fixed shapes, so running it again gives the same files.
Needs Pillow (Debian: python3-pil). Usage: scripts/make-assets.py [output folder]
"""

import os
import sys

from PIL import Image, ImageDraw

NAVY = (0, 0, 128)

# The icon's sixteen colours; index 0 is transparent.
PALETTE = [
    (0, 0, 0),        # 0 transparent
    (32, 32, 64),     # 1 outline
    (255, 255, 255),  # 2 page
    NAVY,             # 3 title bar
    (192, 192, 192),  # 4 light grey
    (128, 128, 128),  # 5 thumbnail frame
    (111, 168, 220),  # 6 sky
    (61, 133, 198),   # 7 deep sky
    (106, 168, 79),   # 8 meadow
    (56, 118, 29),    # 9 hill
    (255, 217, 102),  # 10 sun
    (230, 145, 56),   # 11 dusk
    (204, 0, 0),      # 12 red
    (241, 194, 50),   # 13 amber
    (147, 196, 125),  # 14 pale green
    (224, 236, 248),  # 15 pale sky
]
OUTLINE, PAGE, BAR, LIGHT, FRAME, SKY, DEEP_SKY, MEADOW, HILL, SUN, DUSK, RED, AMBER, PALE_GREEN, \
    PALE_SKY = range(1, 16)

# The four thumbnails on the page: (sky, ground, sun or None), on a 32-unit grid.
THUMBS = [
    ((5, 10), SKY, MEADOW, SUN),
    ((17, 10), DEEP_SKY, HILL, None),
    ((5, 19), DUSK, HILL, AMBER),
    ((17, 19), PALE_SKY, PALE_GREEN, None),
]


def icon_shapes(canvas):
    """A web page (title bar with three buttons) showing a 2 x 2 grid of framed landscape
    thumbnails, drawn on a 32-unit grid onto `canvas` (a PNG or an SVG drawing)."""
    canvas.box(1, 2, 30, 29, LIGHT, OUTLINE)  # shadowed sheet edge
    canvas.box(1, 2, 29, 28, PAGE, OUTLINE)
    canvas.box(2, 3, 28, 7, BAR)
    for i, colour in enumerate((RED, AMBER, PALE_GREEN)):
        canvas.box(4 + 2 * i, 5, 4 + 2 * i, 5, colour)
    canvas.box(12, 5, 25, 5, LIGHT)  # the address line

    for (x, y), sky, ground, sun in THUMBS:
        canvas.box(x, y, x + 9, y + 7, FRAME)
        canvas.box(x + 1, y + 1, x + 8, y + 6, sky)
        # A hill rising from the left.
        canvas.polygon([(x + 1, y + 7), (x + 1, y + 5), (x + 4, y + 3), (x + 9, y + 6),
                        (x + 9, y + 7)], ground)
        if sun is not None:
            canvas.ellipse(x + 6, y + 2, x + 8, y + 4, sun)


class PixelCanvas:
    """Units as pixels at 32 x 32, scaled by a whole number."""

    def __init__(self, size):
        self.s = size // 32
        self.image = Image.new("P", (size, size), 0)
        self.image.putpalette([c for rgb in PALETTE for c in rgb] +
                              [0] * (3 * (256 - len(PALETTE))))
        self.draw = ImageDraw.Draw(self.image)

    def box(self, x1, y1, x2, y2, fill, outline=None):
        # Units inclusive.
        s = self.s
        self.draw.rectangle([x1 * s, y1 * s, (x2 + 1) * s - 1, (y2 + 1) * s - 1], fill=fill,
                            outline=outline, width=s if outline is not None else 0)

    def polygon(self, points, fill):
        self.draw.polygon([(x * self.s, y * self.s) for x, y in points], fill=fill)

    def ellipse(self, x1, y1, x2, y2, fill):
        s = self.s
        self.draw.ellipse([x1 * s, y1 * s, x2 * s - 1, y2 * s - 1], fill=fill)


class SvgCanvas:
    """The same shapes in a 32 x 32 view box, for any size."""

    def __init__(self):
        self.parts = []

    @staticmethod
    def colour(index):
        return "#%02x%02x%02x" % PALETTE[index]

    def box(self, x1, y1, x2, y2, fill, outline=None):
        if outline is None:
            self.parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                              % (x1, y1, x2 - x1 + 1, y2 - y1 + 1, self.colour(fill)))
        else:
            # The one-unit outline lies inside the box, as on the pixel grid.
            self.parts.append('<rect x="%g" y="%g" width="%d" height="%d" fill="%s" stroke="%s"/>'
                              % (x1 + 0.5, y1 + 0.5, x2 - x1, y2 - y1, self.colour(fill),
                                 self.colour(outline)))

    def polygon(self, points, fill):
        self.parts.append('<polygon points="%s" fill="%s"/>'
                          % (" ".join("%d,%d" % p for p in points), self.colour(fill)))

    def ellipse(self, x1, y1, x2, y2, fill):
        self.parts.append('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>'
                          % ((x1 + x2) / 2, (y1 + y2) / 2, (x2 - x1) / 2, (y2 - y1) / 2,
                             self.colour(fill)))

    def text(self):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" '
                'viewBox="0 0 32 32">\n'
                '<title>Galvista</title>\n' + "\n".join(self.parts) + "\n</svg>\n")


def draw_icon(size):
    """The icon at a multiple of 32 pixels, in the sixteen colours."""
    canvas = PixelCanvas(size)
    icon_shapes(canvas)
    return canvas.image


def draw_small_icon(size):
    """The icon at a size that is no multiple of 32 (16, 48): drawn at 256 and scaled down."""
    return draw_icon(256).convert("RGBA").resize((size, size), Image.LANCZOS)


# A 5 x 7 letter shape for each letter of the name.
GLYPHS = {
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
}


def lettering(text, scale, colour):
    """The text in the 5 x 7 letters, one column apart, on a transparent ground."""
    width = len(text) * 6 - 1
    image = Image.new("RGBA", (width * scale, 7 * scale), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for n, letter in enumerate(text):
        for row, line in enumerate(GLYPHS[letter]):
            for col, mark in enumerate(line):
                if mark == "#":
                    x, y = (n * 6 + col) * scale, row * scale
                    draw.rectangle([x, y, x + scale - 1, y + scale - 1], fill=colour)
    return image


def draw_banner():
    """49 x 321: a glow fading into the navy strip, the icon, a rule and the name reading
    upwards. The bottom rows are plain navy, so the picture runs on into the strip below it."""
    width, height = 49, 321
    banner = Image.new("RGB", (width, height), NAVY)
    draw = ImageDraw.Draw(banner)
    top, fade = (44, 72, 176), 200
    for y in range(fade):
        t = y / fade
        draw.line([(0, y), (width - 1, y)],
                  fill=tuple(round(a + (b - a) * t) for a, b in zip(top, NAVY)))

    icon = draw_icon(32).convert("RGBA")
    banner.paste(icon, ((width - 32) // 2, 14), icon)
    draw.line([(24, 56), (24, 186)], fill=(111, 168, 220))

    name = lettering("GALVISTA", 2, (255, 255, 255, 255)).rotate(90, expand=True)
    banner.paste(name, ((width - name.width) // 2 + 1, 200), name)
    return banner


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)
    draw_icon(32).save(os.path.join(out, "galvista.png"), transparency=0, bits=4, optimize=False)
    draw_icon(128).save(os.path.join(out, "galvista-128.png"), transparency=0, optimize=False)
    for size in (64, 256):
        draw_icon(size).save(os.path.join(out, "galvista-%d.png" % size), transparency=0,
                             optimize=False)
    for size in (16, 48):
        draw_small_icon(size).save(os.path.join(out, "galvista-%d.png" % size), optimize=False)
    svg = SvgCanvas()
    icon_shapes(svg)
    with open(os.path.join(out, "galvista.svg"), "w", encoding="utf-8") as f:
        f.write(svg.text())
    draw_banner().save(os.path.join(out, "banner.png"), optimize=False)


if __name__ == "__main__":
    main()
