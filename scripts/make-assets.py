#!/usr/bin/python3
"""Draws the program's pictures into assets/: the window icon (32 x 32, 16 colours), a large icon
for the desktop entry (128 x 128) and the side banner (49 x 321, on the navy side strip).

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


def draw_icon(size):
    """A web page (title bar with three buttons) showing a 2 x 2 grid of framed landscape
    thumbnails, drawn on a 32-unit grid scaled to `size`."""
    s = size // 32
    image = Image.new("P", (size, size), 0)
    image.putpalette([c for rgb in PALETTE for c in rgb] + [0] * (3 * (256 - len(PALETTE))))
    draw = ImageDraw.Draw(image)

    def box(x1, y1, x2, y2, fill, outline=None):
        # Units inclusive, as pixels at 32 x 32.
        draw.rectangle([x1 * s, y1 * s, (x2 + 1) * s - 1, (y2 + 1) * s - 1], fill=fill,
                       outline=outline, width=s if outline is not None else 0)

    box(1, 2, 30, 29, LIGHT, OUTLINE)  # shadowed sheet edge
    box(1, 2, 29, 28, PAGE, OUTLINE)
    box(2, 3, 28, 7, BAR)
    for i, colour in enumerate((RED, AMBER, PALE_GREEN)):
        box(4 + 2 * i, 5, 4 + 2 * i, 5, colour)
    box(12, 5, 25, 5, LIGHT)  # the address line

    for (x, y), sky, ground, sun in THUMBS:
        box(x, y, x + 9, y + 7, FRAME)
        box(x + 1, y + 1, x + 8, y + 6, sky)
        # A hill rising from the left.
        draw.polygon([((x + 1) * s, (y + 7) * s), ((x + 1) * s, (y + 5) * s),
                      ((x + 4) * s, (y + 3) * s), ((x + 9) * s, (y + 6) * s),
                      ((x + 9) * s, (y + 7) * s)], fill=ground)
        if sun is not None:
            draw.ellipse([(x + 6) * s, (y + 2) * s, (x + 8) * s - 1, (y + 4) * s - 1], fill=sun)
    return image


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
    draw_banner().save(os.path.join(out, "banner.png"), optimize=False)


if __name__ == "__main__":
    main()
