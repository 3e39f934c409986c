#!/usr/bin/env bash
# Runs the libFuzzer harnesses (scene loader, settings store, input script, nav cache), each for the
# given time, all at once at low priority, one process each. Needs clang (scripts/setup.sh does not
# install it: apt-get install clang).
#
#   tools/fuzz.sh [SECONDS] [HARNESS...]     default 600 s, every harness
#
# Each harness starts from its kept corpus tests/fuzz/corpus/NAME/ and works in build-fuzz/corpus/NAME/;
# at the end the inputs that reach new code are merged back into the kept corpus (commit them), and
# findings (crashing inputs) are left in build-fuzz/findings/ and listed. Exit status 1 on a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(scene settings input navcache)

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is not installed (apt-get install clang)"; exit 2; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DFM_FUZZ=ON -DFM_BENCH=OFF >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
nice -n 19 cmake --build build-fuzz -j "${FUZZ_JOBS:-4}" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp:print_suppressions=0
# The settings harness writes and flushes a file per input: on tmpfs that costs nothing.
[ -d /dev/shm ] && export TMPDIR=/dev/shm

mkdir -p build-fuzz/findings build-fuzz/logs
pids=()
for h in "${harnesses[@]}"; do
    work=build-fuzz/corpus/$h
    mkdir -p "$work"
    maxlen=4096
    [ "$h" = scene ] && maxlen=200000
    [ "$h" = navcache ] && maxlen=65536
    nice -n 19 "build-fuzz/fuzz/fuzz_$h" -max_total_time="$seconds" -max_len="$maxlen" -timeout=120 -rss_limit_mb=2560 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$h-" "$work" "tests/fuzz/corpus/$h" \
        >"build-fuzz/logs/$h.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then failed=1; fi
done

# The kept corpus grows by at most FUZZ_KEEP inputs a harness a run, the smallest of those that
# reach code the kept ones do not (the test suite runs them all, so they must stay few and quick);
# the whole working corpus stays in build-fuzz/corpus/ for the next run.
keep=${FUZZ_KEEP:-40}
for h in "${harnesses[@]}"; do
    before=$(ls "tests/fuzz/corpus/$h" | wc -l)
    fresh=build-fuzz/merge/$h
    rm -rf "$fresh"
    mkdir -p "$fresh"
    nice -n 19 "build-fuzz/fuzz/fuzz_$h" -merge=1 -timeout=120 -max_len=200000 "$fresh" "tests/fuzz/corpus/$h" \
        >"build-fuzz/logs/$h-merge0.log" 2>&1 || true
    ls "$fresh" | sort >"$fresh.known"
    # What the kept corpus reaches is in $fresh now; a second merge adds only what is new.
    nice -n 19 "build-fuzz/fuzz/fuzz_$h" -merge=1 -timeout=120 -max_len=200000 "$fresh" "build-fuzz/corpus/$h" \
        >"build-fuzz/logs/$h-merge.log" 2>&1 || true
    ls "$fresh" | sort | comm -13 "$fresh.known" - | while read -r f; do echo "$(stat -c %s "$fresh/$f") $f"; done |
        sort -n | head -n "$keep" | while read -r _ f; do cp "$fresh/$f" "tests/fuzz/corpus/$h/$f"; done || true
    after=$(ls "tests/fuzz/corpus/$h" | wc -l)
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/logs/$h.log" | grep -o '[0-9]*$' || echo "?")
    # Slow units are only noted; crashes, timeouts, leaks and running out of memory are findings.
    found=$(ls build-fuzz/findings 2>/dev/null | grep -cE "^$h-(crash|timeout|leak|oom)-" || true)
    echo "fuzz $h: ${runs} runs, kept corpus ${before} -> ${after} files, findings: ${found}"
done
if [ "$failed" -ne 0 ] || ls build-fuzz/findings | grep -qE -- "-(crash|timeout|leak|oom)-"; then
    echo "fuzz.sh: findings in build-fuzz/findings/ (logs in build-fuzz/logs/)"
    exit 1
fi
