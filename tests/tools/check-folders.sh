#!/usr/bin/env bash
# The source folders include each other without a cycle: a folder may use the folders below it
# and is never used by them (the window's folder uses the pages', the pages reach the window only
# through the session folder). Prints the folders of a cycle and the includes that make it.
set -euo pipefail
src=${1:-"$(dirname "$0")/../../src"}
cd "$src"
directive='[[:space:]]*#[[:space:]]*include[[:space:]]*["<]'
include="^$directive"
edges=$(mktemp)
trap 'rm -f "$edges" "$edges.err"' EXIT
for dir in */; do
    from=${dir%/}
    # Every folder is a node, even one that includes no other.
    echo "$from $from" >>"$edges"
    grep -hoE "$include[A-Za-z_]+/" "$from"/*.cpp "$from"/*.h 2>/dev/null |
        sed -E "s|$include||; s|/\$||" | sort -u |
        while read -r to; do
            [[ -d $to && $to != "$from" ]] && echo "$to $from"
        done >>"$edges" || true
done
if ! order=$(tsort <"$edges" 2>"$edges.err"); then
    # tsort names each loop's folders one a line after a "loop" line.
    mapfile -t looped < <(grep -v 'loop' "$edges.err" | sed 's/^tsort: //' | sort -u)
    echo "check-folders: these source folders include each other in a cycle: ${looped[*]}" >&2
    alternatives=$(IFS='|'; echo "${looped[*]}")
    for dir in "${looped[@]}"; do
        grep -HnE "$include($alternatives)/" "$dir"/*.cpp "$dir"/*.h 2>/dev/null |
            grep -vE "^$dir/[^:]*:[0-9]+:$directive$dir/" >&2 || true
    done
    exit 1
fi
echo "folders: no include cycle; from the bottom:" $order
