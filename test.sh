#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Installs what is missing, builds, and runs every test: the house style and the licence marks
# (tools/check-format.sh), the Debian package (tools/check-package.sh), the debug build and its
# tests, clang-tidy over the program's sources as that build compiles them
# (tools/run-clang-tidy.sh), the same tests built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, 25 s of libFuzzer on the XSETTINGS reader (tools/fuzz-xsettings.sh),
# and the engine and the reader cross-built for arm64, armhf and i386 under qemu
# (tools/cross-check.sh). Needs no display and no input.
#
# The stages run in two lanes at once, each lane one stage after another, so that one lane's
# waits (tests that wait for a window, single-threaded emulation) leave the processors to the
# other:
#   main lane (shown as it runs):  dev build, dev tests, asan build, asan tests
#   side lane (in build/test-logs, shown when a stage fails): fuzz, package, clang-tidy (once the
#                                  dev build is configured: it reads the compile commands), then,
#                                  once the dev build is there, the cross-check
# The side lane runs at a lower priority. At the end a table gives each stage's start, time and
# result; the status is non-zero when any stage failed. A failing stage does not stop the other
# lane, so that one run shows every fault; a stage whose input failed is not run.
#
#   ./test.sh
set -uo pipefail
cd "$(dirname "$0")"

logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
started=$SECONDS
jobs=$(nproc 2>/dev/null || echo 2)

# stage NAME COMMAND...: runs the command as the stage NAME, its output in $logs/NAME.log (and on
# the terminal when STAGE_SHOW is 1); records the start, the time and the result in
# $logs/NAME.time and leaves $logs/NAME.ok or $logs/NAME.failed. Returns the command's status.
STAGE_SHOW=1
stage() {
    local name=$1 begin=$SECONDS status=0
    shift
    printf '\n==== %s (%s)\n' "$name" "$*" >>"$logs/$name.log"
    if [ "$STAGE_SHOW" = 1 ]; then
        printf '\n==== %s\n' "$name"
        "$@" 2>&1 | tee -a "$logs/$name.log"
        status=${PIPESTATUS[0]}
    else
        echo "==== $name started (output in $logs/$name.log)"
        "$@" >>"$logs/$name.log" 2>&1 || status=$?
    fi
    echo "$((begin - started)) $((SECONDS - begin)) $status" >"$logs/$name.time"
    if [ "$status" -eq 0 ]; then
        touch "$logs/$name.ok"
        echo "==== $name passed in $((SECONDS - begin)) s"
    else
        touch "$logs/$name.failed"
        if [ "$STAGE_SHOW" != 1 ]; then
            echo "==== $name FAILED (status $status); the end of $logs/$name.log:"
            tail -n 60 "$logs/$name.log" | sed "s/^/$name| /"
        fi
        echo "==== $name FAILED (status $status) after $((SECONDS - begin)) s"
    fi
    return "$status"
}

# skipped NAME WHY: records that the stage NAME did not run.
skipped() {
    echo "$(($SECONDS - started)) 0 skipped" >"$logs/$1.time"
    touch "$logs/$1.failed"
    echo "==== $1 not run: $2"
}

# wait_for_stage NAME [MARK]: waits until the stage NAME has passed (0) or failed (1), or, with
# MARK, until the stage has left $logs/MARK (0).
wait_for_stage() {
    until [ -e "$logs/$1.ok" ] || [ -e "$logs/$1.failed" ] || [ -e "$logs/${2:-$1.ok}" ]; do
        sleep 1
    done
    [ -e "$logs/$1.ok" ] || [ -e "$logs/${2:-$1.ok}" ]
}

# The packages first: every later stage needs them.
if ! stage install tools/install-deps.sh test; then
    echo "test.sh: the packages could not be installed; nothing else was run" >&2
    exit 1
fi
stage format tools/check-format.sh

side_lane() {
    STAGE_SHOW=0
    # A second, background build that the main lane's need not wait for.
    stage fuzz nice -n 10 tools/fuzz-xsettings.sh 25
    stage package nice -n 10 tools/check-package.sh
    if wait_for_stage dev-build dev-configured; then
        stage clang-tidy nice -n 10 tools/run-clang-tidy.sh build/dev
    else
        skipped clang-tidy "the dev build could not be configured"
    fi
    if wait_for_stage dev-build; then
        stage cross-check nice -n 10 tools/cross-check.sh
    else
        skipped cross-check "the dev build failed"
    fi
}
side_lane &
side_pid=$!

# The debian_package test's checks run in the package stage, on the package a user installs.
tests=(--parallel "$jobs" --exclude-regex '^debian_package$')
if stage dev-build bash -c "cmake --preset dev && touch $logs/dev-configured &&
                           cmake --build --preset dev"; then
    stage dev-tests ctest --preset dev "${tests[@]}"
else
    skipped dev-tests "the dev build failed"
fi
if stage asan-build bash -c 'cmake --preset asan && cmake --build --preset asan'; then
    stage asan-tests ctest --preset asan "${tests[@]}"
else
    skipped asan-tests "the asan build failed"
fi

wait "$side_pid"

# The table, in the order the stages started.
printf '\n%-12s %6s %6s  %s\n' stage start time result
status=0
for file in "$logs"/*.time; do
    name=$(basename "$file" .time)
    read -r begin took result <"$file"
    case $result in
    0) what=passed ;;
    skipped) what="not run"; status=1 ;;
    *) what="FAILED ($result), log: $logs/$name.log"; status=1 ;;
    esac
    printf '%-12s %5ss %5ss  %s\n' "$name" "$begin" "$took" "$what"
done | sort -k2 -n
for file in "$logs"/*.time; do
    read -r _ _ result <"$file"
    [ "$result" = 0 ] || status=1
done
echo "total: $((SECONDS - started)) s on $jobs processors"
if [ "$status" -eq 0 ]; then
    echo "test.sh: every stage passed"
else
    echo "test.sh: FAILED: $(cd "$logs" && ls -- *.failed | sed 's/\.failed$//' | tr '\n' ' ')" >&2
fi
exit "$status"
