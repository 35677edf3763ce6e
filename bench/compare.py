#!/usr/bin/python3
"""Times galvista-batch against the decode floor, vipsthumbnail and Pillow on the photo corpus
and on its BMP and GIF sets, and compares the thumbnails' quality.

usage: compare.py --batch PATH --corpus DIR [--floor PATH] [--work DIR] [--runs N]

Every round runs, in turn, on the same files at 150 x 150 and quality 65:
  photos/:           galvista-batch --no-html (one worker per core); the decode floor
                     (jpeg_floor, built beside the benchmarks: the least work any correct JPEG
                     thumbnailer must do, two processes taking the files biggest first);
                     vipsthumbnail over all files in one process; Pillow draft() + Lanczos on two
                     worker processes
  bmp-from-photos/,  galvista-batch --no-html against Pillow's own thumbnail() (box reduce, then
  gif-from-photos/:  Lanczos) on two worker processes
Each run is timed with /usr/bin/time (wall seconds, cpu seconds of the process and its children,
peak resident memory). Then the mean luma
SSIM and the mean colour difference (CIEDE2000) of galvista's and vips's photo thumbnails are
taken against ImageMagick's Lanczos-3 downscale of the full, upright picture to the same size,
converted to sRGB from its embedded profile. Prints every row with its median, ratio and goal.
Needs python3-numpy, python3-pil, libvips-tools and imagemagick.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys

import numpy as np
from PIL import Image

from benchtools import corpus_photos, timed, work_folder

SIZE, QUALITY = 150, 65
HERE = os.path.dirname(os.path.abspath(__file__))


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


def run_rounds(cmds, runs, tf):
    """Alternating rounds (the first warms the caches and is not counted); walls, cpus and
    peaks."""
    walls = {k: [] for k in cmds}
    cpus = {k: [] for k in cmds}
    peaks = {k: [] for k in cmds}
    for round_ in range(runs + 1):
        for k, cmd in cmds.items():
            wall, cpu, peak = timed(cmd, tf)
            if round_:
                walls[k].append(wall)
                cpus[k].append(cpu)
                peaks[k].append(peak)
    return walls, cpus, peaks


def fresh_copy(src_dir, dst_dir):
    shutil.rmtree(dst_dir, ignore_errors=True)
    os.makedirs(dst_dir)
    names = sorted(n for n in os.listdir(src_dir) if os.path.isfile(os.path.join(src_dir, n)))
    for n in names:
        shutil.copyfile(os.path.join(src_dir, n), os.path.join(dst_dir, n))
    return names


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
    ap.add_argument("--floor", default=None, help="the jpeg_floor program")
    ap.add_argument("--work", default=None)
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()

    photos = corpus_photos(args.corpus)
    work = work_folder(args.work, args.corpus)
    gdir, vdir, pdir, refdir = (os.path.join(work, d) for d in ("galvista", "vips", "pillow", "ref"))
    for d in (vdir, pdir):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    os.makedirs(refdir, exist_ok=True)
    names = fresh_copy(os.path.join(args.corpus, "photos"), gdir)
    names = [n for n in names if n.endswith(".jpg")]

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
    if args.floor and os.access(args.floor, os.X_OK):
        # It sorts the files biggest first and shares them out itself.
        cmds["floor"] = [args.floor, "-j", "2"] + photos
    else:
        print("NOTE: no decode floor: %s is not built (it comes with Google Benchmark), so "
              "that row is not measured" % args.floor)
    walls, cpus, peaks = run_rounds(cmds, args.runs, tf)
    med = {k: statistics.median(v) for k, v in walls.items()}
    med_cpu = {k: statistics.median(v) for k, v in cpus.items()}

    # The BMP and GIF sets, each galvista against Pillow's own thumbnail().
    sets = {}
    for st in ("bmp-from-photos", "gif-from-photos"):
        src = os.path.join(args.corpus, st)
        if not os.path.isdir(src):
            print("NOTE: no %s in the corpus, so that row is not measured" % st)
            continue
        sdir, odir = os.path.join(work, st), os.path.join(work, st + "-pillow")
        snames = fresh_copy(src, sdir)
        shutil.rmtree(odir, ignore_errors=True)
        os.makedirs(odir)
        scmds = {
            "galvista": [args.batch, "--no-html", "--quiet", "--force", "--width", str(SIZE),
                         "--height", str(SIZE), "--quality", str(QUALITY), sdir] + snames,
            "pillow": ["/usr/bin/python3", os.path.join(HERE, "pillow_thumbs.py"), "--thumbnail",
                       odir, str(SIZE), str(SIZE), str(QUALITY)]
                      + [os.path.join(src, n) for n in snames],
        }
        w, c, p = run_rounds(scmds, args.runs, tf)
        sets[st] = ({k: statistics.median(v) for k, v in w.items()}, p, len(snames),
                    {k: statistics.median(v) for k, v in c.items()})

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
    peak = max(peaks["galvista"])

    print("%d photos, %d runs each, alternating, medians; 150 x 150, quality 65; load average "
          "%.2f" % (len(photos), args.runs, os.getloadavg()[0]))
    row = "  %-36s %-10s %-42s %-8s %-11s %s"
    print(row % ("", "galvista", "reference", "ratio", "goal", ""))
    ok = True

    def goal(label, figure, reference, ratio, bar, met):
        nonlocal ok
        ok = ok and met
        print(row % (label, figure, reference, ratio, bar, "met" if met else "NOT MET"))

    if "floor" in med:
        for what, m in (("wall", med), ("cpu", med_cpu)):
            r = m["galvista"] / m["floor"]
            goal("%d photos, --no-html, %s" % (len(photos), what), "%.2f s" % m["galvista"],
                 "decode floor, two processes: %.2f s" % m["floor"], "%.2f x" % r, "<= 1.40 x",
                 r <= 1.4)
    print(row % ("", "", "vipsthumbnail: %.2f s" % med["vips"],
                 "%.2f x" % (med["galvista"] / med["vips"]), "", ""))
    print(row % ("", "", "Pillow draft + Lanczos, 2 workers: %.2f s" % med["pillow"],
                 "%.2f x" % (med["galvista"] / med["pillow"]), "", ""))
    for st, label in (("bmp-from-photos", "BMPs"), ("gif-from-photos", "GIFs")):
        if st not in sets:
            continue
        m, p, n, c = sets[st]
        r = m["galvista"] / m["pillow"]
        goal("%d %s from the photos, wall" % (n, label), "%.2f s" % m["galvista"],
             "Pillow thumbnail(), 2 workers: %.2f s" % m["pillow"], "%.2f x" % r, "<= 0.70 x",
             r <= 0.7)
        if st == "bmp-from-photos":
            goal("%d %s from the photos, cpu" % (n, label), "%.2f s" % c["galvista"], "", "",
                 "<= 0.40 s", c["galvista"] <= 0.4)
    goal("mean luma SSIM, %d photos" % len(photos), "%.4f" % mg, "vipsthumbnail: %.4f" % mv,
         "%+.4f" % (mg - mv), ">= +0.0010", mg >= mv + 0.001)
    print(row % ("mean colour difference (CIEDE2000)", "%.2f" % statistics.mean(eg),
                 "vipsthumbnail: %.2f" % statistics.mean(ev), "", "", ""))
    goal("peak memory, photos", "%.1f MiB" % peak, "", "", "<= 118 MiB", peak <= 118)
    for st in sets:
        print(row % ("peak memory, " + st, "%.1f MiB" % max(sets[st][1]["galvista"]), "", "", "",
                     ""))
    print("GOALS " + ("MET" if ok else "NOT MET"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
