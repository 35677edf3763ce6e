#!/usr/bin/env bash
# Builds the Debian package and checks it without installing it: the same files as make install
# under /usr, the control fields with the dependencies dpkg-shlibdeps found, no lintian error, and
# the unpacked galvista-batch publishing a small folder.
set -euo pipefail
build=$(cd "$1" && pwd)
fail() { echo "check-deb: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$("$build/src/galvista-batch" --version | cut -d' ' -f2)
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/out/galvista_${version}_amd64.deb
[ -f "$deb" ] || fail "no galvista_${version}_amd64.deb: $(ls "$work/out")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = galvista ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libturbojpeg0 libjpeg62-turbo liblcms2-2 libexiv2-27; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] ||
        fail "Depends lacks $lib: $depends"
done

# The same files as make install, under /usr.
cmake --install "$build" --prefix "$work/installed/usr" >/dev/null
(cd "$work/installed" && find . ! -type d | sort) >"$work/installed.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/packaged.txt"
diff -u "$work/installed.txt" "$work/packaged.txt" >&2 || fail "the package lays out other files than make install"
for f in ./usr/bin/galvista ./usr/bin/galvista-batch ./usr/share/applications/galvista.desktop \
    ./usr/share/metainfo/org.example.galvista.metainfo.xml ./usr/share/man/man1/galvista-batch.1.gz \
    ./usr/share/man/man1/galvista.1.gz ./usr/share/bash-completion/completions/galvista-batch \
    ./usr/share/doc/galvista/copyright; do
    grep -qx -- "$f" "$work/packaged.txt" || fail "the package lacks $f"
done

# lintian: no error; the rest is shown.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
    fail "lintian: $(cat "$work/lintian.txt")"
[ -s "$work/lintian.txt" ] && sed 's/^/lintian: /' "$work/lintian.txt"

# The unpacked batch tool on a folder of two 2 x 2 BMP pictures.
dpkg-deb -x "$deb" "$work/root"
mkdir "$work/pics"
bmp='BMF\0\0\0\0\0\0\0\066\0\0\0\050\0\0\0\02\0\0\0\02\0\0\0\01\0\030\0\0\0\0\0\020\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0'
pixels='\0\0\377\0\377\0\0\0\377\0\0\377\377\377\0\0'
printf "$bmp$pixels" >"$work/pics/one.bmp"
printf "$bmp$pixels" >"$work/pics/two.bmp"
out=$("$work/root/usr/bin/galvista-batch" --columns 2 "$work/pics") || fail "galvista-batch failed: $out"
[[ $out == "2 of 2 thumbnail(s) written, 0 already up to date; 1 page(s) written, 0 unchanged" ]] || fail "galvista-batch said: $out"
for f in th_one.jpg th_two.jpg Thumb001.html; do
    [ -s "$work/pics/$f" ] || fail "the unpacked galvista-batch wrote no $f"
done
echo "package $(basename "$deb"): files, fields, lintian and the unpacked galvista-batch as expected"
