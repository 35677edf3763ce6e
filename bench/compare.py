#!/usr/bin/python3
"""Times galvista-batch against vipsthumbnail and Pillow on the photo corpus, and compares the
thumbnails' quality.

usage: compare.py --batch PATH --corpus DIR [--work DIR] [--runs N]

Every round runs the three, in turn, on the same files at 150 x 150 and quality 65:
  galvista-batch --no-html  (one worker per core)
  vipsthumbnail --size 150x150 over all files in one process
  Pillow, draft() + Lanczos, two worker processes (pillow_thumbs.py)
Each run is timed with /usr/bin/time (wall seconds, peak resident memory). Then the mean luma
SSIM and the mean colour difference (CIEDE2000) of galvista's and vips's thumbnails are taken
against ImageMagick's Lanczos-3 downscale of the full, upright picture to the same size, converted
to sRGB from its embedded profile. Prints medians, ratios, peaks and SSIM, and which bars
they clear. Needs python3-numpy, python3-pil, libvips-tools and imagemagick.
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys

import numpy as np
from PIL import Image

SIZE, QUALITY = 150, 65
HERE = os.path.dirname(os.path.abspath(__file__))


def timed(cmd, out):
    """Runs cmd under /usr/bin/time; returns (wall seconds, peak MiB)."""
    subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", out] + cmd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, VIPS_WARNING="0"))
    wall, kib = open(out).read().split()[-2:]
    return float(wall), int(kib) / 1024.0


def luma(img):
    a = np.asarray(img.convert("RGB"), dtype=np.float64)
    return 0.299 * a[..., 0] + 0.587 * a[..., 1] + 0.114 * a[..., 2]


def gaussian_filter(x, sigma=1.5, radius=5):
    k = np.exp(-0.5 * (np.arange(-radius, radius + 1) / sigma) ** 2)
    k /= k.sum()
    if min(x.shape) <= 2 * radius:
        return np.full((1, 1), x.mean())
    rows = np.apply_along_axis(lambda r: np.convolve(r, k, mode="valid"), 1, x)
    return np.apply_along_axis(lambda c: np.convolve(c, k, mode="valid"), 0, rows)


def ssim(a, b):
    """Mean SSIM (Wang et al., 11x11 Gaussian window, sigma 1.5) of two luma planes."""
    c1, c2 = (0.01 * 255) ** 2, (0.03 * 255) ** 2
    mu_a, mu_b = gaussian_filter(a), gaussian_filter(b)
    saa = gaussian_filter(a * a) - mu_a ** 2
    sbb = gaussian_filter(b * b) - mu_b ** 2
    sab = gaussian_filter(a * b) - mu_a * mu_b
    m = ((2 * mu_a * mu_b + c1) * (2 * sab + c2)) / ((mu_a ** 2 + mu_b ** 2 + c1) * (saa + sbb + c2))
    return float(m.mean())


def srgb_profile(refdir):
    """An sRGB ICC profile file (Pillow's built-in one), for ImageMagick's -profile."""
    from PIL import ImageCms
    name = os.path.join(refdir, "sRGB.icc")
    if not os.path.exists(name):
        with open(name, "wb") as f:
            f.write(ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes())
    return name


def reference(photo, size, refdir):
    """ImageMagick's Lanczos-3 downscale of the full upright picture to size, its colours
    converted from an embedded profile to sRGB first (a picture without one is left as it is),
    cached."""
    w, h = size
    name = os.path.join(refdir, "%s_%dx%d.srgb.png" % (os.path.basename(photo), w, h))
    if not os.path.exists(name):
        tagged = Image.open(photo).info.get("icc_profile")
        convert = ["-profile", srgb_profile(refdir)] if tagged else []
        subprocess.run(["convert", photo] + convert + ["-strip", "-auto-orient", "-filter",
                        "Lanczos", "-resize", "%dx%d!" % (w, h), name], check=True)
    return Image.open(name)


def lab(img):
    """CIE L*a*b* (D65) of an sRGB picture, as an array of rows x columns x 3."""
    v = np.asarray(img.convert("RGB"), dtype=np.float64) / 255.0
    lin = np.where(v <= 0.04045, v / 12.92, ((v + 0.055) / 1.055) ** 2.4)
    m = np.array([[0.4124564, 0.3575761, 0.1804375],
                  [0.2126729, 0.7151522, 0.0721750],
                  [0.0193339, 0.1191920, 0.9503041]])
    xyz = lin @ m.T / np.array([0.95047, 1.0, 1.08883])
    f = np.where(xyz > 216 / 24389, np.cbrt(xyz), (24389 / 27 * xyz + 16) / 116)
    return np.stack([116 * f[..., 1] - 16, 500 * (f[..., 0] - f[..., 1]),
                     200 * (f[..., 1] - f[..., 2])], axis=-1)


def delta_e2000(a, b):
    """Mean CIEDE2000 difference of two sRGB pictures of one size."""
    l1, a1, b1 = np.moveaxis(lab(a), -1, 0)
    l2, a2, b2 = np.moveaxis(lab(b), -1, 0)
    cbar = (np.hypot(a1, b1) + np.hypot(a2, b2)) / 2
    g = 0.5 * (1 - np.sqrt(cbar ** 7 / (cbar ** 7 + 25.0 ** 7)))
    a1p, a2p = (1 + g) * a1, (1 + g) * a2
    c1p, c2p = np.hypot(a1p, b1), np.hypot(a2p, b2)
    h1p = np.degrees(np.arctan2(b1, a1p)) % 360
    h2p = np.degrees(np.arctan2(b2, a2p)) % 360
    dl, dc = l2 - l1, c2p - c1p
    dh = h2p - h1p
    dh = np.where(dh > 180, dh - 360, np.where(dh < -180, dh + 360, dh))
    dh = np.where(c1p * c2p == 0, 0, dh)
    dhh = 2 * np.sqrt(c1p * c2p) * np.sin(np.radians(dh / 2))
    lbar, cbarp = (l1 + l2) / 2, (c1p + c2p) / 2
    hsum = h1p + h2p
    hbar = np.where(np.abs(h1p - h2p) <= 180, hsum / 2,
                    np.where(hsum < 360, (hsum + 360) / 2, (hsum - 360) / 2))
    hbar = np.where(c1p * c2p == 0, hsum, hbar)
    t = (1 - 0.17 * np.cos(np.radians(hbar - 30)) + 0.24 * np.cos(np.radians(2 * hbar))
         + 0.32 * np.cos(np.radians(3 * hbar + 6)) - 0.20 * np.cos(np.radians(4 * hbar - 63)))
    dtheta = 30 * np.exp(-(((hbar - 275) / 25) ** 2))
    rc = 2 * np.sqrt(cbarp ** 7 / (cbarp ** 7 + 25.0 ** 7))
    sl = 1 + 0.015 * (lbar - 50) ** 2 / np.sqrt(20 + (lbar - 50) ** 2)
    sc, sh = 1 + 0.045 * cbarp, 1 + 0.015 * cbarp * t
    rt = -np.sin(np.radians(2 * dtheta)) * rc
    de = np.sqrt((dl / sl) ** 2 + (dc / sc) ** 2 + (dhh / sh) ** 2 + rt * (dc / sc) * (dhh / sh))
    return float(de.mean())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--batch", required=True)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--work", default=None)
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()

    photos = sorted(glob.glob(os.path.join(args.corpus, "photos", "*.jpg")))
    if not photos:
        sys.exit("no photos under %s/photos" % args.corpus)
    work = args.work or os.path.join(os.path.dirname(os.path.abspath(args.corpus)), "bench-work")
    gdir, vdir, pdir, refdir = (os.path.join(work, d) for d in ("galvista", "vips", "pillow", "ref"))
    for d in (gdir, vdir, pdir):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    os.makedirs(refdir, exist_ok=True)
    names = [os.path.basename(p) for p in photos]
    for p in photos:
        shutil.copyfile(p, os.path.join(gdir, os.path.basename(p)))

    tf = os.path.join(work, "time.txt")
    cmds = {
        # --force: every round makes every thumbnail, as the first publish of a folder does.
        "galvista": [args.batch, "--no-html", "--quiet", "--force", "--width", str(SIZE), "--height",
                     str(SIZE), "--quality", str(QUALITY), gdir] + names,
        "vips": ["vipsthumbnail", "--size", "%dx%d" % (SIZE, SIZE), "-o",
                 os.path.join(vdir, "%%s.jpg[Q=%d]" % QUALITY)] + photos,
        "pillow": ["/usr/bin/python3", os.path.join(HERE, "pillow_thumbs.py"), pdir, str(SIZE),
                   str(SIZE), str(QUALITY)] + photos,
    }
    walls = {k: [] for k in cmds}
    peaks = {k: [] for k in cmds}
    for round_ in range(args.runs + 1):  # the first round warms the caches and is not counted
        for k, cmd in cmds.items():
            wall, peak = timed(cmd, tf)
            if round_:
                walls[k].append(wall)
                peaks[k].append(peak)

    med = {k: statistics.median(v) for k, v in walls.items()}
    print("%d photos, %d runs each, alternating; 150 x 150, quality 65" % (len(photos), args.runs))
    for k in cmds:
        print("  %-9s median %6.2f s  (min %.2f, max %.2f)  peak %6.1f MiB"
              % (k, med[k], min(walls[k]), max(walls[k]), max(peaks[k])))
    r_vips, r_pil = med["galvista"] / med["vips"], med["galvista"] / med["pillow"]
    print("  galvista / vips   = %.3f   (bar <= 0.45)" % r_vips)
    print("  galvista / pillow = %.3f   (bar <= 1.00)" % r_pil)

    sg, sv, eg, ev = [], [], [], []
    for p in photos:
        stem = os.path.splitext(os.path.basename(p))[0]
        g = Image.open(os.path.join(gdir, "th_%s.jpg" % stem))
        v = Image.open(os.path.join(vdir, "%s.jpg" % stem))
        rg, rv = reference(p, g.size, refdir), reference(p, v.size, refdir)
        sg.append(ssim(luma(g), luma(rg)))
        sv.append(ssim(luma(v), luma(rv)))
        eg.append(delta_e2000(g, rg))
        ev.append(delta_e2000(v, rv))
    mg, mv = statistics.mean(sg), statistics.mean(sv)
    print("  mean luma SSIM against a Lanczos-3 downscale: galvista %.4f, vips %.4f"
          " (bar: galvista >= %.4f)" % (mg, mv, mv - 0.002))
    print("  mean colour difference (CIEDE2000) against it: galvista %.2f, vips %.2f"
          % (statistics.mean(eg), statistics.mean(ev)))
    ok = r_vips <= 0.45 and r_pil <= 1.0 and mg >= mv - 0.002 and max(peaks["galvista"]) <= 192
    print("  peak memory galvista %.1f MiB (bar <= 192)" % max(peaks["galvista"]))
    print("BARS " + ("CLEARED" if ok else "NOT CLEARED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
