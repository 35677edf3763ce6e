#!/usr/bin/python3
"""Times publishing a folder again: the same galvista-batch command over a folder whose pictures
did not change, against the first publish of that folder.

usage: republish.py --batch PATH --corpus DIR [--work DIR] [--copies N] [--rounds N]

The folder holds the corpus photos N times over (copies under distinct names; 62 x 10 = 620
photos). Each round removes every thumbnail and page, times the first publish, then times the
same command again. Both run with the program's defaults (150 x 150, quality 65, HTML pages at
one picture a page) under /usr/bin/time. Prints the medians and the ratio; the bar is 5 %.
"""
import argparse
import os
import shutil
import statistics
import sys

from benchtools import corpus_photos, timed, work_folder


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--batch", required=True)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--work", default=None)
    ap.add_argument("--copies", type=int, default=10)
    ap.add_argument("--rounds", type=int, default=3)
    args = ap.parse_args()

    photos = corpus_photos(args.corpus)
    work = work_folder(args.work, args.corpus)
    folder = os.path.join(work, "republish")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for k in range(args.copies):
        for p in photos:
            shutil.copyfile(p, os.path.join(folder, "%02d-%s" % (k, os.path.basename(p))))
    count = len(photos) * args.copies
    tf = os.path.join(work, "republish-time.txt")
    cmd = [args.batch, folder]

    first, again = [], []
    for _ in range(args.rounds):
        for name in os.listdir(folder):
            if name.startswith("th_") or (name.startswith("Thumb") and name.endswith(".html")):
                os.remove(os.path.join(folder, name))
        wall, _, _, out = timed(cmd, tf, keep_stdout=True)
        first.append(wall)
        wall, _, _, out = timed(cmd, tf, keep_stdout=True)
        again.append(wall)
        expected = "0 of %d thumbnail(s) written, %d already up to date" % (count, count)
        if expected not in out:
            sys.exit("the second run wrote something: %s" % out)

    m1, m2 = statistics.median(first), statistics.median(again)
    print("%d photos, %d rounds; the same command again over the unchanged folder; load average "
          "%.2f" % (count, args.rounds, os.getloadavg()[0]))
    print("  first publish  median %6.2f s  (min %.2f, max %.2f)" % (m1, min(first), max(first)))
    print("  again          median %6.2f s  (min %.2f, max %.2f)" % (m2, min(again), max(again)))
    ratio = m2 / m1
    met = ratio <= 0.05
    print("  %-58s %8.3f   goal <= 0.05  %s" % ("again / first publish (wall)", ratio,
                                               "met" if met else "NOT MET"))
    print("GOALS " + ("MET" if met else "NOT MET"))
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
