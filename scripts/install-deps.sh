#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing, running and benchmarking Galvista need.
# Idempotent: asks apt only for what is missing, and refreshes the package lists only then.
set -euo pipefail

PACKAGES=(
    # build
    cmake make g++ pkg-config
    qt6-base-dev libgl-dev
    libturbojpeg0-dev libjpeg62-turbo-dev liblcms2-dev
    # tests
    libgtest-dev xvfb xauth fonts-dejavu-core fonts-liberation
    # fuzzing: clang's libFuzzer and sanitizer runtimes
    clang libclang-rt-14-dev libfuzzer-14-dev
    # benchmarks and the peers they are measured against
    libbenchmark-dev libvips-tools python3-pil python3-numpy imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    SUDO=sudo
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
