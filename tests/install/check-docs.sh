#!/usr/bin/env bash
# The manual pages, the desktop entry, the AppStream data and the bash completion: each checked
# with the tool that desktops and Debian check them with, and the completion driven through bash's
# own completion functions.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "check-docs: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing (scripts/install-deps.sh test installs it)"; }
need groff
need desktop-file-validate
need appstreamcli
# The README and the manual pages are English: --help is compared in English, whatever the
# tester's language.
export LANGUAGE=en

# Manual pages: no warning from groff, the sections a user looks for, and every option of --help
# in the page.
for page in galvista galvista-batch; do
    warnings=$(groff -ww -z -man "$build/src/$page.1" 2>&1) || fail "$page.1: groff failed"
    [ -z "$warnings" ] || fail "$page.1: $warnings"
    for section in OPTIONS 'EXIT STATUS' ENVIRONMENT FILES 'SEE ALSO'; do
        grep -qx "\.SH $section" "$build/src/$page.1" || fail "$page.1 has no $section"
    done
    grep -q 'LC_ALL' "$build/src/$page.1" || fail "$page.1 does not say which locale orders the pictures"
    for option in $("$build/src/$page" --help | grep -oE -- '^ +(-[a-zA-Z0-9], )?--[a-z][a-z-]*' |
        grep -oE -- '-[a-zA-Z0-9]\b|--[a-z][a-z-]*'); do
        grep -q -- "$(printf '%s' "$option" | sed 's/-/\\\\-/g')" "$build/src/$page.1" ||
            fail "$page.1 does not describe $option"
    done
done

# The README's list of the batch tool's options is --help's, line for line.
readme_options=$(sed -n '/^<!-- galvista-batch --help options/,/^<!-- end of the options -->/p' \
    "$source_dir/README.md" | sed -e '1d' -e '$d' -e '/^$/d' -e 's/^    //')
help_options=$("$build/src/galvista-batch" --help | sed -n '/^Options/,/^ *--  /p' | sed '1d')
[ -n "$help_options" ] || fail "galvista-batch --help lists no options"
[ "$readme_options" = "$help_options" ] ||
    fail "the README's options are not those of galvista-batch --help:
$(diff <(printf '%s\n' "$readme_options") <(printf '%s\n' "$help_options"))"

# The desktop entry passes a folder dropped on it, but never makes Galvista the folders' opener;
# Dolphin's service menu offers it on a folder instead.
desktop-file-validate "$source_dir/assets/galvista.desktop" || fail "the desktop entry is invalid"
! grep -q '^MimeType=' "$source_dir/assets/galvista.desktop" ||
    fail "the desktop entry claims a type to open: $(grep '^MimeType=' "$source_dir/assets/galvista.desktop")"
grep -qx 'Exec=galvista %f' "$source_dir/assets/galvista.desktop" ||
    fail "the desktop entry does not pass the folder"
menu=$source_dir/assets/galvista-open-folder.desktop
grep -qx 'MimeType=inode/directory;' "$menu" && grep -qx 'Exec=galvista %f' "$menu" &&
    grep -qx 'Name=Open with Galvista' "$menu" || fail "the service menu does not open a folder"
appstreamcli validate --no-net --pedantic "$source_dir/assets/org.example.galvista.metainfo.xml" >/dev/null ||
    fail "the metainfo is invalid: $(appstreamcli validate --no-net --pedantic "$source_dir/assets/org.example.galvista.metainfo.xml")"

# The completion, as bash runs it on TAB.
[ -f /usr/share/bash-completion/bash_completion ] || fail "bash-completion is missing"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pics/sub"
touch "$work/pics/a.jpg" "$work/pics/B.GIF" "$work/pics/c.png" "$work/notes.txt"
cd "$work"
bash --norc --noprofile -s "$build/src/galvista-batch.bash" <<'SCRIPT' || fail "completion"
set -u
source /usr/share/bash-completion/bash_completion
source "$1"
fn=$(complete -p galvista-batch | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$fn" ] || { echo "no completion for galvista-batch" >&2; exit 1; }
# Completes the last word of a command line the way readline hands it to the function.
offers() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_TYPE=9
    COMP_KEY=9
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$fn" galvista-batch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
    local got
    got=$(offers "$1")
    [[ $got == "$2" ]] || { echo "'$1' offers '$got', not '$2'" >&2; exit 1; }
}
expect "galvista-batch --wi" "--width= "
expect "galvista-batch --no" "--no-html "
expect "galvista-batch --quality " "65 "
expect "galvista-batch --quality=" "65 "
expect "galvista-batch --text-color " '\#000000 '
expect "galvista-batch --hover-color=" '\#FFFF00 '
expect "galvista-batch " "pics "
expect "galvista-batch --rows 2 pics/" "pics/sub "
expect "galvista-batch pics pics/" "pics/B.GIF pics/a.jpg pics/sub "
expect "galvista-batch --quiet pics pics/a.jpg pics/" "pics/B.GIF pics/a.jpg pics/sub "
expect "galvista-batch -- pics" "pics "
expect "galvista-batch -q -j 2 pics pics/" "pics/B.GIF pics/a.jpg pics/sub "
expect "galvista-batch --names-from " "notes.txt pics "
all=$(offers "galvista-batch --")
for option in --width= --prefix= --hover-color= --no-html --quiet --help --version --; do
    [[ " $all" == *" $option "* ]] || { echo "-- does not offer $option: $all" >&2; exit 1; }
done
SCRIPT
echo "manual pages, desktop entry, metainfo and completion: all valid"
