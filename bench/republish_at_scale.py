#!/usr/bin/python3
"""Publishing a folder of 20,000 photos again: what an unchanged picture costs, warm and from a
cold page cache, and what one picture in a hundred touched costs.

usage: republish_at_scale.py --batch PATH --corpus DIR [--work DIR] [--count N] [--rounds N]

The folder holds COUNT distinct small photos made once from the corpus photos: each photo
decoded at 1/8 (1/4 for the small ones) so that its long side is 320 to 640 pixels, then, for
every copy, a different 16-bit pattern of grey squares drawn into its top-left corner and the
whole encoded again at quality 80 (TurboJPEG through ctypes; no other package). The folder is
published once (150 x 150, quality 65, pages of 5 rows of 4) and kept under WORK for later runs.

Then, alternating, ROUNDS times:
  again (warm)   the same command over the unchanged folder, its files in the page cache
  again (cold)   the same, after every file of the folder was dropped from the page cache
                 (posix_fadvise POSIX_FADV_DONTNEED on each); bytes read from the disk counted
                 with /proc/self/io, which takes in a child's counters when it is reaped
  one in 100     every hundredth photo's modification time moved on, then the same command:
                 those thumbnails are made again

Prints each goal's figure beside its goal; exit status 0 when all are met.
"""
import argparse
import ctypes
import glob
import os
import statistics
import subprocess
import sys
import time

PIXEL_FORMAT_RGB = 0
SUBSAMPLING_420 = 2
COMMAND_OPTIONS = ["--rows", "5", "--columns", "4"]


class TurboJpeg:
    def __init__(self):
        self.lib = ctypes.CDLL("libturbojpeg.so.0")
        self.lib.tjInitDecompress.restype = ctypes.c_void_p
        self.lib.tjInitCompress.restype = ctypes.c_void_p
        self.dec = ctypes.c_void_p(self.lib.tjInitDecompress())
        self.enc = ctypes.c_void_p(self.lib.tjInitCompress())

    def decode_small(self, data):
        """The picture decoded at 1/8, or 1/4 when that leaves its long side under 320."""
        w, h, s, c = (ctypes.c_int() for _ in range(4))
        if self.lib.tjDecompressHeader3(self.dec, data, ctypes.c_ulong(len(data)),
                                        ctypes.byref(w), ctypes.byref(h), ctypes.byref(s),
                                        ctypes.byref(c)) != 0:
            return None
        for n in (1, 2, 4):
            sw, sh = (w.value * n + 7) // 8, (h.value * n + 7) // 8
            if max(sw, sh) >= 320:
                break
        buf = ctypes.create_string_buffer(sw * sh * 3)
        if self.lib.tjDecompress2(self.dec, data, ctypes.c_ulong(len(data)), buf, sw, 0, sh,
                                  PIXEL_FORMAT_RGB, 0) != 0:
            return None
        return sw, sh, bytearray(buf.raw)

    def encode(self, width, height, pixels, quality):
        out = ctypes.POINTER(ctypes.c_ubyte)()
        size = ctypes.c_ulong(0)
        src = (ctypes.c_ubyte * len(pixels)).from_buffer(pixels)
        if self.lib.tjCompress2(self.enc, src, width, 0, height, PIXEL_FORMAT_RGB,
                                ctypes.byref(out), ctypes.byref(size), SUBSAMPLING_420, quality,
                                0) != 0:
            raise RuntimeError("tjCompress2 failed")
        data = ctypes.string_at(out, size.value)
        self.lib.tjFree(out)
        return data


def make_folder(corpus, folder, count):
    tj = TurboJpeg()
    bases = []
    for p in sorted(glob.glob(os.path.join(corpus, "photos", "*.jpg"))):
        got = tj.decode_small(open(p, "rb").read())
        if got:
            bases.append(got)
    if not bases:
        sys.exit("no photos under %s/photos" % corpus)
    os.makedirs(folder, exist_ok=True)
    for i in range(count):
        w, h, pixels = bases[i % len(bases)]
        pixels = bytearray(pixels)
        # 16 squares of 4 x 4 pixels, black or white by the bits of i: every photo differs.
        for bit in range(16):
            value = 255 if (i >> bit) & 1 else 0
            x0, y0 = 4 * (bit % 8), 4 * (bit // 8)
            for y in range(y0, y0 + 4):
                row = (y * w + x0) * 3
                pixels[row:row + 12] = bytes([value]) * 12
        name = "P%05d-%02d.jpg" % (i, i % len(bases))
        with open(os.path.join(folder, name), "wb") as f:
            f.write(tj.encode(w, h, pixels, 80))


def evict(folder):
    for entry in os.scandir(folder):
        if entry.is_file(follow_symlinks=False):
            fd = os.open(entry.path, os.O_RDONLY)
            try:
                os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            finally:
                os.close(fd)


def read_bytes():
    for line in open("/proc/self/io"):
        if line.startswith("read_bytes:"):
            return int(line.split()[1])
    return 0


def run(cmd):
    """Runs cmd; returns (wall s, cpu s, peak MiB, disk bytes read, stdout)."""
    before = read_bytes()
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    wall = time.monotonic() - start
    got = read_bytes() - before
    if p.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(cmd), p.returncode, out))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, got, out.strip()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--batch", required=True)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--work", default=None)
    ap.add_argument("--count", type=int, default=20000)
    ap.add_argument("--rounds", type=int, default=3)
    args = ap.parse_args()

    work = args.work or os.path.join(os.path.dirname(os.path.abspath(args.corpus)), "bench-work")
    folder = os.path.join(work, "republish-%d" % args.count)
    ready = folder + ".published"
    cmd = [args.batch] + COMMAND_OPTIONS + [folder]
    if not os.path.exists(ready):
        print("making %d photos in %s and publishing them once ..." % (args.count, folder),
              flush=True)
        make_folder(args.corpus, folder, args.count)
        first = run(cmd)
        print("  first publish  %.1f s wall, %.1f s cpu, peak %.1f MiB" %
              (first[0], first[1], first[2]))
        open(ready, "w").close()
    names = sorted(n for n in os.listdir(folder) if n.startswith("P") and n.endswith(".jpg"))
    count = len(names)
    unchanged = "0 of %d thumbnail(s) written, %d already up to date" % (count, count)
    touched = names[::100]
    redone = "%d of %d thumbnail(s) written, %d already up to date" % (
        len(touched), count, count - len(touched))

    warm, cold, one = [], [], []
    for _ in range(args.rounds):
        run(cmd)  # whatever an earlier round left, the page cache holds the folder now
        w = run(cmd)
        if unchanged not in w[4]:
            sys.exit("the unchanged folder wrote something: %s" % w[4])
        warm.append(w)
        evict(folder)
        c = run(cmd)
        if unchanged not in c[4]:
            sys.exit("the unchanged folder wrote something: %s" % c[4])
        cold.append(c)
        now = time.time()
        for n in touched:
            os.utime(os.path.join(folder, n), (now, now))
        o = run(cmd)
        if redone not in o[4]:
            sys.exit("touching one in 100 did not redo exactly those: %s" % o[4])
        one.append(o)

    def med(rows, k):
        return statistics.median(r[k] for r in rows)

    # What making the touched thumbnails costs on its own: those pictures published by name
    # with --force (their pages not written), measured once.
    redo = run([args.batch, "--force", "--no-html", folder] +
               [os.path.join(folder, n) for n in touched])
    wall_w, wall_c, wall_1 = med(warm, 0), med(cold, 0), med(one, 0)
    read_c = med(cold, 3) / (1 << 20)
    peak = max(r[2] for r in warm + cold + one)
    goals = [
        ("again, nothing changed, warm (wall s)", wall_w, "<= 1.0", wall_w <= 1.0),
        ("again, cold page cache, read from disk (MiB)", read_c, "<= 250", read_c <= 250),
        ("again, cold / warm (wall)", wall_c / wall_w, "<= 1.5", wall_c <= 1.5 * wall_w),
        ("peak memory of any run (MiB)", peak, "<= 40", peak <= 40),
        ("one in 100 touched (wall s); bar 1.5 x warm + %.2f s redone" % redo[0], wall_1,
         "<= %.2f" % (1.5 * wall_w + redo[0]), wall_1 <= 1.5 * wall_w + redo[0]),
    ]
    print("%d photos published again, %d rounds (medians); load average %.2f" %
          (count, args.rounds, os.getloadavg()[0]))
    print("  warm  wall %.2f s  cpu %.2f s      cold  wall %.2f s  cpu %.2f s  read %.1f MiB" %
          (wall_w, med(warm, 1), wall_c, med(cold, 1), read_c))
    print("  one in 100 touched: wall %.2f s  cpu %.2f s; those %d made alone: %.2f s" %
          (wall_1, med(one, 1), len(touched), redo[0]))
    ok = True
    for label, value, goal, met in goals:
        print("  %-58s %8.2f   goal %s  %s" % (label, value, goal, "met" if met else "NOT MET"))
        ok = ok and met
    print("GOALS " + ("MET" if ok else "NOT MET"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
