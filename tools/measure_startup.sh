#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Measures deskcalc's start-up against a baseline: a minimal Qt 6 Widgets program of the same
# shape (tools/minimal_qt). Both run on one private Xvfb display with a private session bus,
# alternately, RUNS times each after one warm-up run each (fonts and caches). For every run
# deskcalc-map-watch reports the time from starting the program to its window being mapped
# (the server's MapNotify) and the program's VmRSS one second after that.
# Prints the medians (with the lowest and highest value) and the ratios deskcalc / baseline.
#
# Usage: tools/measure_startup.sh [RUNS]     RUNS: 1 to 1000, default 20
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: tools/measure_startup.sh [RUNS]     RUNS: 1 to 1000, default 20" >&2
    exit 2
}
runs=${1:-20}
[ $# -le 1 ] || usage
[[ "$runs" =~ ^[0-9]+$ ]] && [ "$runs" -ge 1 ] && [ "$runs" -le 1000 ] || usage

cmake --preset release >/dev/null
cmake --build --preset release --target deskcalc deskcalc-minimal-qt deskcalc-map-watch >/dev/null
watch=build/release/tools/minimal_qt/deskcalc-map-watch
deskcalc=build/release/app/deskcalc
baseline=build/release/tools/minimal_qt/deskcalc-minimal-qt

workdir=$(mktemp -d "${TMPDIR:-/tmp}/deskcalc-startup.XXXXXX")
. tools/private_display.sh
stop_all() {
    private_display_stop
    rm -rf "$workdir"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

private_display_start "$workdir" || { echo "Xvfb did not start" >&2; exit 1; }
# Without a session bus the toolkit would start one of its own for every run and leave it behind.
private_bus_start "$workdir" || { echo "dbus-daemon did not start" >&2; exit 1; }
export XDG_RUNTIME_DIR="$workdir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# measure NAME PROGRAM: one run; appends its two figures to $workdir/NAME.
measure() {
    local line
    line=$("$watch" "$2" 2>>"$workdir/$1.log") || {
        echo "measuring $2 failed:" >&2
        tail -n 20 "$workdir/$1.log" >&2
        exit 1
    }
    echo "$line" | sed -E 's/mapped_ms=([0-9.]+) rss_kib=(-?[0-9]+)/\1 \2/' >>"$workdir/$1"
}

measure warmup "$baseline"
measure warmup "$deskcalc"
for i in $(seq "$runs"); do
    # Alternate which program goes first, so that neither always follows the other.
    if [ $((i % 2)) -eq 1 ]; then
        measure baseline "$baseline"
        measure deskcalc "$deskcalc"
    else
        measure deskcalc "$deskcalc"
        measure baseline "$baseline"
    fi
done

# stats FILE COLUMN: median, lowest and highest of one column.
stats() {
    cut -d' ' -f"$2" "$1" | sort -g | awk '
        { v[NR] = $1 }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              print m, v[1], v[NR] }'
}
read -r bt_med bt_min bt_max < <(stats "$workdir/baseline" 1)
read -r dt_med dt_min dt_max < <(stats "$workdir/deskcalc" 1)
read -r bm_med bm_min bm_max < <(stats "$workdir/baseline" 2)
read -r dm_med dm_min dm_max < <(stats "$workdir/deskcalc" 2)

qt_version=$(dpkg-query -W -f='${Version}' libqt6widgets6 2>/dev/null || echo unknown)
echo "start-up on Xvfb $DISPLAY, $runs runs each, Qt $qt_version, $(nproc) cores"
awk -v runs="$runs" \
    -v bt="$bt_med" -v btl="$bt_min" -v bth="$bt_max" \
    -v dt="$dt_med" -v dtl="$dt_min" -v dth="$dt_max" \
    -v bm="$bm_med" -v bml="$bm_min" -v bmh="$bm_max" \
    -v dm="$dm_med" -v dml="$dm_min" -v dmh="$dm_max" 'BEGIN {
    printf "%-22s %28s %30s\n", "", "start to window mapped (ms)", "resident 1 s later (MiB)"
    printf "%-22s %10s %17s %12s %17s\n", "", "median", "range", "median", "range"
    printf "%-22s %10.1f %8.1f-%-8.1f %12.1f %8.1f-%-8.1f\n", "minimal Qt Widgets", bt, btl, bth, bm / 1024, bml / 1024, bmh / 1024
    printf "%-22s %10.1f %8.1f-%-8.1f %12.1f %8.1f-%-8.1f\n", "deskcalc", dt, dtl, dth, dm / 1024, dml / 1024, dmh / 1024
    printf "%-22s %10.2f %17s %12.2f\n", "ratio deskcalc/minimal", dt / bt, "", dm / bm
}'
