#!/usr/bin/python3
"""The Pillow peer: thumbnails at most WxH, draft() (DCT scaling) then Lanczos, EXIF orientation
applied, JPEG quality Q, on two worker processes.

usage: pillow_thumbs.py OUTDIR WIDTH HEIGHT QUALITY FILE...
"""
import os
import sys
from multiprocessing import Pool

from PIL import Image, ImageOps

OUT, W, H, Q = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])


def thumb(path):
    with Image.open(path) as im:
        im.draft("RGB", (W, H))
        im = ImageOps.exif_transpose(im).convert("RGB")
        im.thumbnail((W, H), Image.LANCZOS, reducing_gap=None)
        im.save(os.path.join(OUT, os.path.basename(path)), quality=Q)


if __name__ == "__main__":
    with Pool(2) as pool:
        pool.map(thumb, sys.argv[5:], chunksize=1)
