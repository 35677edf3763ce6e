#!/usr/bin/python3
"""Times galvista-batch's web-size copies against vipsthumbnail on the photo corpus.

usage: web_size.py --batch PATH --corpus DIR [--work DIR] [--pairs N] [--size N]

Each pair runs, in an order that alternates from pair to pair, on a copy of photos/:
  galvista   galvista-batch --web-size SIZE --no-html --force FOLDER: a copy at most SIZE pixels
             on its longer side of each photo larger than that (quality 85, EXIF orientation
             applied, converted to sRGB, stamped), and the 150 x 150 thumbnail of every photo
  vips       vipsthumbnail --size SIZE over the photos larger than SIZE (the files galvista makes
             copies of), one process, quality 85, metadata stripped
and then, for the share of the thumbnails in galvista's figure, once per pair:
  thumbnails galvista-batch --no-html --force FOLDER (the thumbnails alone)
Every run is timed with /usr/bin/time (wall seconds, cpu seconds, peak resident memory), and the
load average is read before it. Prints each run, then the medians and the pairs' ratios.
Needs libvips-tools and time (scripts/install-deps.sh bench).
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

from PIL import Image

from benchtools import load, timed


def long_side(path):
    with Image.open(path) as im:
        return max(im.size)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--batch", required=True, help="the galvista-batch to time")
    ap.add_argument("--corpus", required=True, help="the corpus made by make-corpus.sh")
    ap.add_argument("--work", help="where the folders go (a temporary folder by default)")
    ap.add_argument("--pairs", type=int, default=5)
    ap.add_argument("--size", type=int, default=2048)
    args = ap.parse_args()

    photos = os.path.join(args.corpus, "photos")
    names = sorted(n for n in os.listdir(photos) if n.lower().endswith(".jpg"))
    if not names:
        sys.exit(f"web_size.py: no photos in {photos}")
    work = args.work or tempfile.mkdtemp(prefix="web-size-")
    folder = os.path.join(work, "photos")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for n in names:
        shutil.copy2(os.path.join(photos, n), folder)
    large = [n for n in names if long_side(os.path.join(folder, n)) > args.size]
    vips_out = os.path.join(work, "vips")
    os.makedirs(vips_out, exist_ok=True)
    timing = os.path.join(work, "time.txt")

    commands = {
        "galvista": [args.batch, "--quiet", "--no-html", "--force", "--web-size", str(args.size),
                     "--web-quality", "85", folder],
        "vips": ["vipsthumbnail", "--size", str(args.size),
                 "-o", os.path.join(vips_out, "%s.jpg") + "[Q=85,strip]"]
                + [os.path.join(folder, n) for n in large],
        "thumbnails": [args.batch, "--quiet", "--no-html", "--force", folder],
    }
    print(f"{len(names)} photos, {len(large)} larger than {args.size} pixels; "
          f"{os.cpu_count()} cores")
    # A warm-up of each, so that every counted run finds the files in the page cache.
    for cmd in commands.values():
        timed(cmd, timing)
    made = len([n for n in os.listdir(os.path.join(folder, "web")) if n.endswith(".jpg")])
    if made != len(large):
        sys.exit(f"web_size.py: galvista made {made} copies, expected {len(large)}")

    runs = {k: [] for k in commands}
    loads = []
    for p in range(args.pairs):
        order = ["galvista", "vips"] if p % 2 == 0 else ["vips", "galvista"]
        for k in order + ["thumbnails"]:
            loads.append(load())
            r = timed(commands[k], timing)
            runs[k].append(r)
            print(f"pair {p + 1} {k:10s} wall {r[0]:6.2f} s  cpu {r[1]:6.2f} s  "
                  f"peak {r[2]:6.1f} MiB  (load {loads[-1]:.1f})")

    def med(k, i):
        return statistics.median(r[i] for r in runs[k])

    print(f"\nmedians over {args.pairs} pairs (load average {min(loads):.1f} to {max(loads):.1f})")
    print("| | wall | cpu | peak |")
    print("| --- | --- | --- | --- |")
    for k in commands:
        print(f"| {k} | {med(k, 0):.2f} s | {med(k, 1):.2f} s | {med(k, 2):.1f} MiB |")
    for i, what in ((0, "wall"), (1, "cpu"), (2, "peak")):
        ratios = [g[i] / v[i] for g, v in zip(runs["galvista"], runs["vips"])]
        print(f"galvista / vips, {what}: median {statistics.median(ratios):.2f} "
              f"(pairs {min(ratios):.2f} to {max(ratios):.2f})")
    copies = [g[1] - t[1] for g, t in zip(runs["galvista"], runs["thumbnails"])]
    ratios = [c / v[1] for c, v in zip(copies, runs["vips"])]
    print(f"galvista's cpu less its thumbnails' / vips cpu: median {statistics.median(ratios):.2f} "
          f"(pairs {min(ratios):.2f} to {max(ratios):.2f})")


if __name__ == "__main__":
    main()
