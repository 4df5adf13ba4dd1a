#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Fuzzes the XSETTINGS reader (app/platform/xsettings/) with clang's libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer for a bounded time, starting from the seed corpus in
# tests/app/platform/xsettings/corpus; the checks are those of tests/app/platform/xsettings/xsettings_fuzz.cpp. Any
# sanitizer report or failed check stops it with the input that caused it, saved in the build
# folder. New inputs it finds stay in build/fuzz/xsettings-corpus between runs; copy an
# interesting one into the seed corpus by hand.
#   tools/check/fuzz-xsettings.sh [SECONDS]     (default 25)
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-25}
if ! [[ "$seconds" =~ ^[1-9][0-9]{0,4}$ ]]; then
    echo "usage: tools/check/fuzz-xsettings.sh [SECONDS]" >&2
    exit 2
fi
build=build/fuzz
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
        -DDESKCALC_SANITIZE=ON -DDESKCALC_BUILD_UI=OFF -DDESKCALC_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target xsettings_libfuzzer >/dev/null
mkdir -p "$build/xsettings-corpus"
cd "$build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    tests/app/platform/xsettings/xsettings_libfuzzer -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 xsettings-corpus ../../tests/app/platform/xsettings/corpus \
    2>"xsettings-fuzz.log" || {
    tail -n 40 xsettings-fuzz.log >&2
    echo "fuzz-xsettings: failed; the input is in $build (crash-*)," \
        "the log in $build/xsettings-fuzz.log" >&2
    exit 1
}
echo "fuzz-xsettings: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' xsettings-fuzz.log |
    grep -o '[0-9]*$') inputs in ${seconds} s, no finding"
