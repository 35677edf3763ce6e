#!/usr/bin/env bash
# Runs each libFuzzer harness of BUILD_DIR for SECONDS, seeded from the shared test pictures in
# TESTDATA. New inputs that reach new code are kept in BUILD_DIR/corpus/<harness>; a finding
# stops the run, prints the harness's report and leaves the input as BUILD_DIR/crash-*.
set -euo pipefail
build=$1 seconds=$2 testdata=$3

if [ ! -d "$testdata" ]; then
    echo "fuzz: no test pictures at $testdata; fuzzing from empty corpora" >&2
fi
seeds() {  # the seed folders of one harness that exist
    for d in "$@"; do [ -d "$testdata/$d" ] && echo "$testdata/$d"; done; return 0
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for harness in jpeg qt_formats page; do
    corpus=$build/corpus/$harness
    mkdir -p "$corpus"
    case $harness in
        jpeg) mapfile -t from < <(seeds jpeg fuzzed/jpeg); max_len=1048576 ;;
        qt_formats) mapfile -t from < <(seeds gif bmp fuzzed/gif fuzzed/bmp); max_len=1048576 ;;
        page)
            # Names with the characters that matter to a page, as seeds.
            printf '\003th_a b.jpg\000<i>&amp;"q"\000caf\303\251 %%41\000..\000' >"$corpus/seed-names"
            from=(); max_len=4096 ;;
    esac
    log=$build/fuzz-$harness.log
    echo "fuzz: $harness for ${seconds}s"
    if ! "$build/fuzz/${harness}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -malloc_limit_mb=2048 \
        -max_len=$max_len -artifact_prefix="$build/crash-$harness-" "$corpus" "${from[@]}" \
        >"$log" 2>&1; then
        echo "fuzz: $harness found a fault:" >&2
        tail -n 40 "$log" >&2
        status=1
    else
        grep -E '^(#[0-9]+|Done)' "$log" | tail -n 1 || true
    fi
done
exit $status
