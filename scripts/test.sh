#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
# The phone renderer (GLES 3) on the desktop's Mesa: built plainly and run first, so the sanitized
# run below gives the closing lines.
cmake -S . -B build-gles -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFM_GLES=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g0" >/dev/null
cmake --build build-gles -j "$jobs" --target fm_tests
build-gles/fm_tests --gtest_brief=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFM_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp:print_suppressions=0
log=build-asan/ctest-output.txt
if ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600 2>&1 | tee "$log"; then exit 0; fi
# LeakSanitizer's own stop-the-world tracer now and then crashes at exit on a loaded machine
# ("Tracer caught signal 11"), after the test has passed and before any leak is looked at. Only
# then are the failed tests run once more; anything else fails here as it is.
if grep -q "Tracer caught signal" "$log"; then
    echo "test.sh: LeakSanitizer's tracer crashed at exit (a sanitizer fault, not a test result); running the failed tests again"
    exec ctest --test-dir build-asan --rerun-failed --output-on-failure --timeout 600
fi
exit 1
