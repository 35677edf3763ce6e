#!/usr/bin/python3
"""The Pillow peer on two worker processes: thumbnails at most WxH, EXIF orientation applied,
JPEG quality Q.

usage: pillow_thumbs.py [--thumbnail] OUTDIR WIDTH HEIGHT QUALITY FILE...

By default draft() (DCT scaling) then a full Lanczos pass. With --thumbnail, Pillow's own
thumbnail() as it comes: draft(), then an integer box reduce() down to twice the size
(reducing_gap 2.0), then Lanczos; pictures that are not RGB (a GIF's palette) are converted to
RGB first, since the thumbnail is an RGB JPEG and Pillow only picks nearest pixels in a palette.
"""
import os
import sys
from multiprocessing import Pool

from PIL import Image, ImageOps

ARGS = sys.argv[1:]
OWN = bool(ARGS) and ARGS[0] == "--thumbnail"
if OWN:
    ARGS = ARGS[1:]
OUT, W, H, Q = ARGS[0], int(ARGS[1]), int(ARGS[2]), int(ARGS[3])


def thumb(path):
    with Image.open(path) as im:
        im.draft("RGB", (W, H))
        im = ImageOps.exif_transpose(im)
        if im.mode != "RGB":
            im = im.convert("RGB")
        if OWN:
            im.thumbnail((W, H), Image.LANCZOS)
        else:
            im.thumbnail((W, H), Image.LANCZOS, reducing_gap=None)
        name = os.path.splitext(os.path.basename(path))[0] + ".jpg"
        im.save(os.path.join(OUT, name), quality=Q)


if __name__ == "__main__":
    with Pool(2) as pool:
        pool.map(thumb, ARGS[4:], chunksize=1)
