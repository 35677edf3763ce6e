#!/usr/bin/env bash
# The source folders include each other only in the directions the design document allows (its
# "include-directions" block: a folder, then the folders it may include), and without a cycle.
# Prints each include that breaks a direction, and the folders of a cycle.
set -euo pipefail
src=${1:-"$(dirname "$0")/../../src"}
design=${2:-"$(dirname "$0")/../../docs/DESIGN.md"}
design=$(cd "$(dirname "$design")" && pwd)/$(basename "$design")
cd "$src"
directive='[[:space:]]*#[[:space:]]*include[[:space:]]*["<]'
include="^$directive"
edges=$(mktemp)
trap 'rm -f "$edges" "$edges.err"' EXIT

declare -A allowed
while IFS= read -r line; do
    folder=${line%%:*}
    allowed[$folder]=" ${line#*:} "
done < <(awk '/^```include-directions/{on=1; next} /^```/{on=0} on && /:/' "$design")
if ((${#allowed[@]} == 0)); then
    echo "check-folders: no include-directions block in $design" >&2
    exit 1
fi

broken=0
for dir in */; do
    from=${dir%/}
    if [[ -z ${allowed[$from]+set} ]]; then
        echo "check-folders: src/$from has no line in the include-directions block of the design" >&2
        broken=1
        continue
    fi
    # Every folder is a node, even one that includes no other.
    echo "$from $from" >>"$edges"
    while IFS=: read -r file number text; do
        to=$(sed -E "s|$include||; s|/.*||" <<<"$text")
        [[ -d $to && $to != "$from" ]] || continue
        echo "$to $from" >>"$edges"
        if [[ ${allowed[$from]} != *" $to "* ]]; then
            echo "check-folders: src/$file:$number: $from may not include $to:$text" >&2
            broken=1
        fi
    done < <(grep -HnE "$include[A-Za-z_]+/" "$from"/*.cpp "$from"/*.h 2>/dev/null || true)
done
if ! order=$(tsort <"$edges" 2>"$edges.err"); then
    # tsort names each loop's folders one a line after a "loop" line.
    mapfile -t looped < <(grep -v 'loop' "$edges.err" | sed 's/^tsort: //' | sort -u)
    echo "check-folders: these source folders include each other in a cycle: ${looped[*]}" >&2
    exit 1
fi
((broken == 0)) || exit 1
echo "folders: every include in an allowed direction; from the bottom:" $order
