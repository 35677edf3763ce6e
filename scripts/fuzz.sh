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

here=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for harness in jpeg qt_formats page; do
    corpus=$build/corpus/$harness
    mkdir -p "$corpus"
    extra=()
    case $harness in
        jpeg) mapfile -t from < <(seeds jpeg fuzzed/jpeg); max_len=1048576 ;;
        qt_formats) mapfile -t from < <(seeds gif bmp fuzzed/gif fuzzed/bmp); max_len=1048576 ;;
        page)
            # Names with the characters that matter to a page, as seeds, and names as long as a
            # file name may be (255 bytes), plain and of three-byte characters: mutations seldom
            # grow a name that far by themselves.
            printf '\003th_a b.jpg\000<i>&amp;"q"\000caf\303\251 %%41\000..\000' >"$corpus/seed-names"
            {
                printf '\003th_'
                head -c 251 /dev/zero | tr '\0' a
                printf '\000'
                for _ in $(seq 83); do printf '\346\227\245'; done
                printf '.x\000'
            } >"$corpus/seed-long-names"
            from=(); max_len=4096; extra=(-dict="$here/../fuzz/page.dict") ;;
    esac
    log=$build/fuzz-$harness.log
    echo "fuzz: $harness for ${seconds}s"
    # Each harness traps an input that takes more than its CPU budget (fuzz/CpuBudget.h), which
    # the machine's load does not change; -timeout counts wall time, so it is only the guard
    # against an input that hangs: at the load of a shared runner (10 and more on two cores) a
    # budget of 10 s of CPU can take 60 s and more of wall time.
    if ! "$build/fuzz/${harness}_fuzzer" -max_total_time="$seconds" -timeout=300 -rss_limit_mb=4096 -malloc_limit_mb=2048 \
        -max_len=$max_len -artifact_prefix="$build/crash-$harness-" "${extra[@]}" "$corpus" "${from[@]}" \
        >"$log" 2>&1; then
        echo "fuzz: $harness found a fault:" >&2
        tail -n 40 "$log" >&2
        status=1
    else
        grep -E '^(#[0-9]+|Done)' "$log" | tail -n 1 || true
    fi
done
exit $status
