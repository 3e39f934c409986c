#!/usr/bin/env bash
# Soak: monkey sessions (tests/play/monkey_test.cpp) under ASan and UBSan, one after another with
# new seeds, until the given wall time is spent; then a report of sessions, frames, peak memory and
# any sanitizer output.
#
#   tools/soak.sh SECONDS [GAME_SECONDS_PER_SESSION]     e.g. tools/soak.sh 3600
#
# Uses build-asan (configured as scripts/test.sh does). Output of failing sessions is kept in
# build-asan/soak/. Exit status 1 when any session failed or a sanitizer spoke.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:?usage: tools/soak.sh SECONDS [GAME_SECONDS_PER_SESSION]}
per=${2:-120}
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFM_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
nice -n 10 cmake --build build-asan -j "${SOAK_JOBS:-4}" --target fm_tests five-mornings
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp:print_suppressions=0
out=build-asan/soak
rm -rf "$out"
mkdir -p "$out"

start=$(date +%s)
sessions=0 frames=0 peak=0 failed=0 reports=0 seed=${SOAK_SEED:-$start}
while [ $(( $(date +%s) - start )) -lt "$total" ]; do
    log="$out/session-$seed.log"
    if FM_MONKEY_SEED=$seed FM_MONKEY_SECONDS=$per build-asan/fm_tests --gtest_filter='MonkeyTest.*' >"$log" 2>&1; then ok=1; else ok=0; fi
    while read -r line; do
        sessions=$((sessions + 1))
        f=$(sed -n 's/.* \([0-9]*\) frames.*/\1/p' <<<"$line")
        m=$(sed -n 's/.*peak memory \([0-9]*\) kB.*/\1/p' <<<"$line")
        frames=$((frames + ${f:-0}))
        [ "${m:-0}" -gt "$peak" ] && peak=$m
    done < <(grep '^monkey:' "$log" || true)
    if grep -qE 'Sanitizer|runtime error' "$log"; then reports=$((reports + 1)); ok=0; fi
    if [ "$ok" -eq 1 ]; then rm -f "$log"; else failed=$((failed + 1)); echo "soak: seed $seed failed, see $log"; fi
    seed=$((seed + 2))
done
elapsed=$(( $(date +%s) - start ))
echo "soak: ${elapsed} s, ${sessions} sessions of ${per} s game time, ${frames} frames ($(( frames / 60 )) s of game time), peak memory ${peak} kB, ${failed} failed runs, ${reports} with sanitizer output"
[ "$failed" -eq 0 ]
