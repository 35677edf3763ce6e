#!/usr/bin/env bash
# Builds the Debian packages (galvista and galvista-dbgsym) with debhelper, as Debian builds them:
# dpkg-buildpackage -b -us -uc on a copy of the sources in OUT/source, so that neither debhelper's
# build tree nor the packages land in the checkout. The packages, the .changes and .buildinfo and
# the build's log go into OUT; the .deb files are listed at the end.
# Usage: scripts/build-deb.sh OUT [JOBS]
set -euo pipefail
out=${1:?usage: build-deb.sh OUT [JOBS]}
jobs=${2:-$(nproc)}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
for tool in dpkg-buildpackage dh fakeroot; do
    command -v "$tool" >/dev/null || {
        echo "build-deb: $tool is missing (scripts/install-deps.sh release installs it)" >&2
        exit 1
    }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/source" "$out"/galvista*_*
mkdir "$out/source"
# The files git knows of (committed or not, less those it ignores, such as build trees); a copy
# that is no git checkout is taken whole, less its build trees.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$out/source"
else
    (cd "$source_dir" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$out/source"
fi
log=$out/build.log
if ! (cd "$out/source" && dpkg-buildpackage -b -us -uc -j"$jobs") >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "build-deb: dpkg-buildpackage failed; the whole log is $log" >&2
    exit 1
fi
ls -1 "$out"/galvista*_*.deb
