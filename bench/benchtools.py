"""What the benchmark scripts share: a command timed as a whole process by /usr/bin/time, the
load average beside it, and the corpus's photos with the folder the work goes to."""
import glob
import os
import subprocess
import sys


def timed(cmd, out, keep_stdout=False):
    """Runs cmd under /usr/bin/time, which writes to the file out; returns (wall seconds, cpu
    seconds, peak MiB), and the command's standard output after them when keep_stdout."""
    p = subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", out] + cmd, check=True,
                       stdout=subprocess.PIPE if keep_stdout else subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, text=True,
                       env=dict(os.environ, VIPS_WARNING="0"))
    wall, user, system, kib = open(out).read().split()[-4:]
    figures = (float(wall), float(user) + float(system), int(kib) / 1024.0)
    return figures + (p.stdout.strip(),) if keep_stdout else figures


def load():
    """The load average of the last minute."""
    return os.getloadavg()[0]


def corpus_photos(corpus):
    """The corpus's photos (photos/*.jpg), sorted; ends the script when there are none."""
    photos = sorted(glob.glob(os.path.join(corpus, "photos", "*.jpg")))
    if not photos:
        sys.exit("no photos under %s/photos" % corpus)
    return photos


def work_folder(work, corpus):
    """Where a run's folders go: work when given, else bench-work beside the corpus."""
    return work or os.path.join(os.path.dirname(os.path.abspath(corpus)), "bench-work")
