#!/usr/bin/python3
"""Writes the crafted pictures of the cost table in bench/README.md into a folder: tiny files that
claim huge pictures (tall, wide, truncated, huge-screen) and, with --large, sixteen real
16000 x 16000 progressive JPEGs for the memory budget."""
import argparse
import os
import struct


def bmp(width, height, bits, compression, pixel_bytes):
    palette = 4 << bits if bits <= 8 else 0
    offset = 54 + palette
    head = b"BM" + struct.pack("<IIII", offset + pixel_bytes, 0, offset, 40)
    head += struct.pack("<iiHHIIiiII", width, height, 1, bits, compression, 0, 0, 0, 0, 0)
    return head + b"\x40" * palette + b"\0" * pixel_bytes


def gif(screen_w, screen_h):
    b = b"GIF89a" + struct.pack("<HH", screen_w, screen_h) + b"\x80\0\0" + b"\0\0\0\xff\xff\xff"
    b += b"\x2c" + struct.pack("<HHHH", 0, 0, 1, 1) + b"\0" + b"\x02\x02\x44\x01\x00\x3b"
    return b


CRAFTED = {
    "tall-1x100000000.bmp": bmp(1, 100000000, 24, 0, 16),
    "wide-16000000x1.bmp": bmp(16000000, 1, 24, 0, 16),
    "truncated-16384x16384.bmp": bmp(16384, 16384, 24, 0, 16),
    "rle-16384x16384.bmp": bmp(16384, 16384, 8, 1, 100),
    "screen-16000x16000.gif": gif(16000, 16000),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--large", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    if not args.large:
        for name, data in CRAFTED.items():
            with open(os.path.join(args.folder, name), "wb") as f:
                f.write(data)
        return
    import numpy
    from PIL import Image
    side = 16000
    ramp = numpy.linspace(0, 255, side, dtype=numpy.float32)
    rgb = numpy.empty((side, side, 3), dtype=numpy.uint8)
    rgb[..., 0] = ramp[None, :]
    rgb[..., 1] = ramp[:, None]
    rgb[..., 2] = 128
    first = os.path.join(args.folder, "big00.jpg")
    Image.fromarray(rgb).save(first, quality=85, progressive=True)
    for i in range(1, 16):
        os.link(first, os.path.join(args.folder, "big%02d.jpg" % i))


if __name__ == "__main__":
    main()
