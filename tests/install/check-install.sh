#!/usr/bin/env bash
# Installs the build into a scratch folder and checks that a desktop finds everything: the program
# on the PATH with its help file beside the real executable, the batch tool, the desktop entry and
# Dolphin's service menu, the icons at every size, the AppStream data, the manual pages and the
# completion; then that uninstalling removes it all again.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr

cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "check-install: $*" >&2; exit 1; }
[ -x "$prefix/bin/galvista-batch" ] || fail "no galvista-batch"
[ -L "$prefix/bin/galvista" ] || fail "no galvista link in bin"
real=$(readlink -f "$prefix/bin/galvista")
[ -x "$real" ] || fail "the galvista link leads nowhere"
[ -f "$(dirname "$real")/Galvista.hlp" ] || fail "no help file beside the program"
[ -f "$(dirname "$real")/Galvista_de.hlp" ] || fail "no German help file beside the program"
# The program looks for its translations two folders up from its own, under share.
[ -s "$(dirname "$real")/../../share/galvista/translations/galvista_de.qm" ] ||
    fail "no German translation where the program looks for it"
desktop=$prefix/share/applications/galvista.desktop
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Exec=galvista %f' "$desktop" || fail "the desktop entry does not start galvista"
grep -qx 'Icon=galvista' "$desktop" || fail "the desktop entry names no icon"
for size in 16 32 48 64 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/galvista.png" ] || fail "no ${size}px icon"
    [ "$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/galvista.png" | cut -d, -f2)" = " $size x $size" ] ||
        fail "the ${size}px icon is $(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/galvista.png")"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/galvista.svg" || fail "no scalable icon"
grep -qx 'Exec=galvista %f' "$prefix/share/kio/servicemenus/galvista-open-folder.desktop" ||
    fail "no Dolphin service menu that opens a folder"
for f in share/metainfo/org.example.galvista.metainfo.xml share/man/man1/galvista.1.gz \
    share/man/man1/galvista-batch.1.gz share/bash-completion/completions/galvista-batch \
    share/doc/galvista/copyright; do
    [ -s "$prefix/$f" ] || fail "no $f"
done
"$prefix/bin/galvista-batch" --version >/dev/null || fail "galvista-batch does not run"
german_help=$(LANGUAGE=de "$prefix/bin/galvista-batch" --help)
[[ $german_help == "Aufruf: galvista-batch "* ]] ||
    fail "the installed galvista-batch does not find its German translation"
# Both programs find the metadata module (opened on first use) in the window's program folder.
[ -f "$(dirname "$real")/libgalvista-exiv2.so" ] || fail "no metadata module beside the program"
mkdir "$root/pictures"
# A picture of one pixel, whose capture date the run asks for.
printf 'BM:\0\0\0\0\0\0\0006\0\0\0(\0\0\0\001\0\0\0\001\0\0\0\001\0\030\0\0\0\0\0\004\0\0\0\023\013\0\0\023\013\0\0\0\0\0\0\0\0\0\0\377\0\0\0' \
    >"$root/pictures/a.bmp"
said=$("$prefix/bin/galvista-batch" --order date "$root/pictures" 2>&1 >/dev/null) ||
    fail "galvista-batch --order date failed: $said"
[[ $said != *libgalvista-exiv2* ]] || fail "the installed galvista-batch lacks its metadata module: $said"
# Neither program loads Exiv2 as it starts; the module does, the first time a run needs it.
for program in "$prefix/bin/galvista-batch" "$real"; do
    if LC_ALL=C readelf -d "$program" | grep -q 'NEEDED.*libexiv2'; then
        fail "$program is linked with Exiv2, which every start then loads"
    fi
done

make -s -C "$(dirname "$0")/../.." uninstall PREFIX="$prefix" >/dev/null
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "left after uninstall: $left"
echo "install and uninstall: all in place, all removed"
