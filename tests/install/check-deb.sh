#!/usr/bin/env bash
# Checks the Debian packages that make deb built, without installing them: the control fields with
# the dependencies dpkg-shlibdeps found, the same files as make install from the build tree,
# Debian's hardening on both programs, the debugging symbols of both in galvista-dbgsym, file
# times no later than the changelog's, lintian with no error and no warning, the desktop entry and
# AppStream data as desktops validate them, and the autopkgtest run against the unpacked programs.
# Usage: check-deb.sh BUILD DEB_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
debs=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "check-deb: $*" >&2; exit 1; }
for tool in dpkg-deb dpkg-parsechangelog lintian hardening-check desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh release installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
[ "$("$build/src/galvista-batch" --version | head -n 1 | cut -d' ' -f2)" = "$version" ] ||
    fail "galvista-batch --version is not the changelog's $version"
deb=$debs/galvista_${version}_amd64.deb
dbgsym=$debs/galvista-dbgsym_${version}_amd64.deb
[ -f "$deb" ] || fail "no galvista_${version}_amd64.deb in $debs (make deb builds it)"
[ -f "$dbgsym" ] || fail "no galvista-dbgsym_${version}_amd64.deb in $debs"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = galvista ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libturbojpeg0 libjpeg62-turbo \
    liblcms2-2 libexiv2-27 'fonts-liberation2 | fonts-liberation'; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] ||
        fail "Depends lacks $lib: $depends"
done
[[ ", $(field Recommends)," == *", xdg-utils,"* ]] || fail "Recommends lacks xdg-utils: $(field Recommends)"

# The same files as make install, under /usr.
cmake --install "$build" --prefix "$work/installed/usr" >/dev/null
(cd "$work/installed" && find . ! -type d | sort) >"$work/installed.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/packaged.txt"
diff -u "$work/installed.txt" "$work/packaged.txt" >&2 || fail "the package lays out other files than make install"
for f in ./usr/bin/galvista ./usr/bin/galvista-batch ./usr/libexec/galvista/galvista \
    ./usr/share/applications/galvista.desktop ./usr/share/kio/servicemenus/galvista-open-folder.desktop \
    ./usr/share/metainfo/org.example.galvista.metainfo.xml ./usr/share/man/man1/galvista-batch.1.gz \
    ./usr/share/man/man1/galvista.1.gz ./usr/share/bash-completion/completions/galvista-batch \
    ./usr/share/icons/hicolor/scalable/apps/galvista.svg ./usr/share/doc/galvista/copyright; do
    grep -qx -- "$f" "$work/packaged.txt" || fail "the package lacks $f"
done
for size in 16 32 48 64 128 256; do
    grep -qx -- "./usr/share/icons/hicolor/${size}x${size}/apps/galvista.png" "$work/packaged.txt" ||
        fail "the package lacks the ${size}px icon"
done

# Built with dpkg-buildflags: stack protector, fortified functions, read-only relocations bound
# at start, position-independent. Not control-flow protection: Debian 12's C library start files
# are not marked for it, so no program linked with them is (/usr/bin/ls is not either).
dpkg-deb -x "$deb" "$work/root"
for program in usr/bin/galvista-batch usr/libexec/galvista/galvista; do
    hardening-check --nocfprotection "$work/root/$program" >"$work/hardening.txt" 2>&1 ||
        fail "hardening-check $program: $(cat "$work/hardening.txt")"
done

# Both programs' debugging symbols, found by their build ids.
dpkg-deb -x "$dbgsym" "$work/dbgsym"
for program in usr/bin/galvista-batch usr/libexec/galvista/galvista; do
    id=$(LC_ALL=C readelf -n "$work/root/$program" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
    [ -n "$id" ] || fail "$program has no build id"
    [ -s "$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
        fail "galvista-dbgsym lacks the symbols of $program"
done

# Reproducible: no file is dated later than the changelog's last entry.
epoch=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
limit=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
for package in "$deb" "$dbgsym"; do
    later=$(dpkg-deb --fsys-tarfile "$package" | TZ=UTC tar -tv --full-time |
        awk -v limit="$limit" '$4 " " $5 > limit {print $6}' | head -n 5)
    [ -z "$later" ] || fail "$(basename "$package"): files dated after the changelog ($limit): $later"
done

# lintian: no error and no warning; the notes it still has are shown with the reasons they stay.
# Kept: "spelling-error-in-binary writen written", the wizard's own last-page text "File(s) have
# been writen.", which stays as it stands.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" "$dbgsym" \
    >"$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
grep -v 'running with root privileges' "$work/lintian.txt" | sed 's/^/lintian: /' || true

# The desktop entry and the AppStream data as installed.
desktop-file-validate "$work/root/usr/share/applications/galvista.desktop" ||
    fail "the packaged desktop entry is invalid"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/org.example.galvista.metainfo.xml" \
    >"$work/appstream.txt" 2>&1 || fail "the packaged metainfo is invalid: $(cat "$work/appstream.txt")"

# The autopkgtest, with the unpacked programs first on the PATH.
mkdir "$work/autopkgtest"
PATH=$work/root/usr/bin:$PATH AUTOPKGTEST_TMP=$work/autopkgtest \
    sh "$source_dir/debian/tests/batch-gallery" >"$work/autopkgtest.txt" 2>&1 ||
    fail "the autopkgtest failed: $(cat "$work/autopkgtest.txt")"
echo "packages $(basename "$deb") and $(basename "$dbgsym"): fields, files, hardening, symbols, file times, lintian, desktop entry, metainfo and the autopkgtest as expected"
