#!/usr/bin/env bash
# Installs the Debian 12 packages that one purpose needs, and nothing more:
#   run     building and running the program (the default)
#   test    run, plus what the tests use
#   release run, plus what make deb and make check-release use: debhelper, lintian, hardening-check,
#           clang-format
#   ci      test, release and fuzz, plus git: the continuous integration
#   fuzz    run, plus clang's libFuzzer and sanitizer runtimes
#   bench   run, plus Google Benchmark and the programs the benchmarks measure against
#   shots   run, plus the virtual X server that takes the README's pictures
# Several purposes may be given. Idempotent: asks apt only for what is missing, and refreshes
# the package lists only then. Needs root or sudo when something is missing.
set -euo pipefail

run=(
    make cmake g++ pkg-config
    qt6-base-dev libgl-dev
    # the translations: lupdate and lrelease (qt6-l10n-tools), their CMake functions
    # (qt6-tools-dev), and Qt's own texts in other languages (qt6-translations-l10n)
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
    libturbojpeg0-dev libjpeg62-turbo-dev liblcms2-dev
    # metadata for captions and capture dates; PNG and WebP through Qt; HEIC (optional in CMake)
    libexiv2-dev qt6-image-formats-plugins libheif-dev
    # the font the window is drawn for, and the one a desktop without it falls back to
    fonts-liberation2 fonts-dejavu-core
)
test=(
    libgtest-dev
    # the shell's conventions, the manual pages, the desktop entry, AppStream and the package
    bsdutils bash-completion groff-base desktop-file-utils appstream file
    # an independent colour conversion that the thumbnails' colours are checked against, and a
    # print (CMYK) profile to separate a picture with (Ghostscript's data files)
    imagemagick libgs-common
    # a HEIC file to read, and a browser that loads the pages as visitors' browsers do
    libheif-examples chromium
)
release=(
    dpkg-dev debhelper fakeroot lintian devscripts desktop-file-utils appstream git clang-format
)
fuzz=(
    clang libclang-rt-14-dev libfuzzer-14-dev
)
ci=(
    git
)
bench=(
    libbenchmark-dev libvips-tools python3-pil python3-numpy imagemagick time
)
shots=(
    xvfb xauth
)

[ $# -eq 0 ] && set -- run
PACKAGES=()
for purpose in "$@"; do
    case $purpose in
        run) PACKAGES+=("${run[@]}") ;;
        test) PACKAGES+=("${run[@]}" "${test[@]}") ;;
        release) PACKAGES+=("${run[@]}" "${release[@]}") ;;
        ci) PACKAGES+=("${run[@]}" "${test[@]}" "${release[@]}" "${fuzz[@]}" "${ci[@]}") ;;
        fuzz) PACKAGES+=("${run[@]}" "${fuzz[@]}") ;;
        bench) PACKAGES+=("${run[@]}" "${bench[@]}") ;;
        shots) PACKAGES+=("${run[@]}" "${shots[@]}") ;;
        *)
            echo "install-deps: unknown purpose \"$purpose\" (run, test, release, ci, fuzz, bench or shots)" >&2
            exit 2
            ;;
    esac
done

# One question to dpkg for all of them: the installed ones it names with their status; a package
# it has never heard of it leaves out (and complains of on stderr).
declare -A installed=()
while read -r name status; do
    [[ $status == "install ok installed" ]] && installed[${name%%:*}]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
    if [[ -z ${installed[$p]+set} ]]; then
        [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || {
        echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
        exit 1
    }
    SUDO=sudo
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
