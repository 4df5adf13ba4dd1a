#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Runs one stage of ./test.sh from the source folder: its output goes to
# build/test-logs/NAME.log, and NAME.time there gets the stage's start (in seconds since
# DESKCALC_CHECK_STARTED, the run's start; now when unset), its time and its status. On failure it
# prints the end of the log; with --show it prints the whole output as it comes. Its status is
# the command's.
#
#   tools/check/stage.sh [--show] NAME COMMAND [ARG]...
set -uo pipefail
cd "$(dirname "$0")/../.."

show=false
if [ "${1:-}" = --show ]; then
    show=true
    shift
fi
if [ $# -lt 2 ]; then
    echo "usage: tools/check/stage.sh [--show] NAME COMMAND [ARG]..." >&2
    exit 2
fi
name=$1
shift
logs=build/test-logs
mkdir -p "$logs"
now=$(date +%s)
started=${DESKCALC_CHECK_STARTED:-$now}
status=0
printf '==== %s (%s)\n' "$name" "$*" >"$logs/$name.log"
if $show; then
    "$@" 2>&1 </dev/null | tee -a "$logs/$name.log"
    status=${PIPESTATUS[0]}
else
    "$@" >>"$logs/$name.log" 2>&1 </dev/null || status=$?
fi
echo "$((now - started)) $(($(date +%s) - now)) $status" >"$logs/$name.time"
if [ "$status" -ne 0 ] && ! $show; then
    echo "==== $name FAILED (status $status); the end of $logs/$name.log:"
    tail -n 60 "$logs/$name.log"
fi
exit "$status"
