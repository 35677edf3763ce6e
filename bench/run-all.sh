#!/usr/bin/env bash
# make bench's steps: every benchmark runs to its end whatever the others gave, then every goal's
# figure is listed again beside its goal. Exit status 1 when a goal is not met or a step failed.
#
#   bench/run-all.sh BUILD CORPUS
set -u -o pipefail
build=$1
corpus=$2
here=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()

# step NAME COMMAND...: runs it, its output shown and kept for the summary.
step() {
    local name=$1
    shift
    echo
    echo "== $name"
    if ! "$@" 2>&1 | tee -a "$log"; then
        failed+=("$name")
    fi
}

batch=$build/src/galvista-batch
step "photos, BMP and GIF sets against the floor and the peers" \
    /usr/bin/python3 "$here/compare.py" --batch "$batch" --corpus "$corpus" \
    --floor "$build/bench/jpeg_floor"
step "publishing 620 photos again" \
    /usr/bin/python3 "$here/republish.py" --batch "$batch" --corpus "$corpus"
step "publishing 20,000 photos again" \
    /usr/bin/python3 "$here/republish_at_scale.py" --batch "$batch" --corpus "$corpus"
# The benchmark programs are built only where Google Benchmark was found at configure time (the
# floor too: compare.py names its rows as not measured then).
for b in crafted_files galvista_engine_bench selection_bench; do
    if [ -x "$build/bench/$b" ]; then
        step "$b" "$build/bench/$b"
    else
        echo
        echo "== $b: not built (Google Benchmark not found at configure time), not measured"
    fi
done

echo
echo "Every goal (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
grep -E '(met|NOT MET)$' "$log"
if ((${#failed[@]})); then
    list=$(printf '%s; ' "${failed[@]}")
    echo "NOT MET (or the step failed): ${list%; }"
    exit 1
fi
echo "EVERY GOAL MET"
