#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Installs what is missing, builds, and runs every test: the house style and the licence marks
# (tools/check/format.sh), the Debian package (tools/check/package.sh), the debug build and its
# tests, clang-tidy over the program's sources as that build compiles them
# (tools/check/clang-tidy.sh), the same tests built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, 25 s of libFuzzer on the XSETTINGS reader
# (tools/check/fuzz-xsettings.sh), and the engine and the reader cross-built for arm64, armhf and
# i386 under qemu (tools/check/cross-check.sh). Needs no display and no input.
#
# The packages come first, as nothing else can run without them. The stages are then the tests of
# a small CTest project (tools/check/CMakeLists.txt, configured into build/check), two at a time:
# a main lane and a side lane at a lower priority, each one stage after another; a stage whose
# input failed is not run, and every other one runs, so that one run shows every fault. Each
# stage's output is in build/test-logs/STAGE.log, and the end of it is shown when the stage
# fails. At the end a table gives each stage's start, time and result; the status is non-zero
# when any stage failed or was not run.
#
#   ./test.sh
set -uo pipefail
cd "$(dirname "$0")"

logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
DESKCALC_CHECK_STARTED=$(date +%s)
export DESKCALC_CHECK_STARTED

if ! tools/check/stage.sh --show install tools/setup/install-deps.sh test; then
    echo "test.sh: the packages could not be installed; nothing else was run" >&2
    exit 1
fi

status=0
if ! cmake -S tools/check -B build/check >"$logs/check-configure.log" 2>&1; then
    cat "$logs/check-configure.log" >&2
    echo "test.sh: the stages could not be configured" >&2
    exit 1
fi
ctest --test-dir build/check --parallel 2 --output-on-failure || status=1

# The table, in the order the stages started; a stage without a time did not run.
mapfile -t stages < <(ctest --test-dir build/check --show-only=json-v1 |
    python3 -c 'import json, sys; print("\n".join(t["name"] for t in json.load(sys.stdin)["tests"]))')
rows=() failed=()
for name in install "${stages[@]}"; do
    begin=- took=- result=skipped
    if [ -f "$logs/$name.time" ]; then
        read -r begin took result <"$logs/$name.time"
        begin=${begin}s took=${took}s
    fi
    case $result in
    0) what=passed ;;
    skipped) what="not run" ;;
    *) what="FAILED ($result), log: $logs/$name.log" ;;
    esac
    [ "$result" = 0 ] || failed+=("$name")
    rows+=("$(printf '%s %-13s %6s %6s  %s' "${begin/-/999999s}" "$name" "$begin" "$took" "$what")")
done
printf '\n%-13s %6s %6s  %s\n' stage start time result
printf '%s\n' "${rows[@]}" | sort -n -s -k1,1 | cut -d' ' -f2-
echo "total: $(($(date +%s) - DESKCALC_CHECK_STARTED)) s on $(nproc 2>/dev/null || echo 2) processors"
if [ "$status" -eq 0 ] && [ ${#failed[@]} -eq 0 ]; then
    echo "test.sh: every stage passed"
    exit 0
fi
echo "test.sh: FAILED: ${failed[*]:-ctest (see above)}" >&2
exit 1
