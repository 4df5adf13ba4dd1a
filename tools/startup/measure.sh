#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Measures deskcalc's start-up against two baselines (tools/startup): the ruler, the plainest
# Qt 6 Widgets program of deskcalc's shape (skin, 18 picture push buttons, three labels, a
# one-second timer), and the toolkit's own floor, a plain undecorated window of the same size.
# All run on one private Xvfb display with a private session bus, interleaved (each round takes
# the programs in a different order), RUNS times each after one warm-up run each.
#
# For every run deskcalc-map-watch reports
#   map         the time from starting the program to its window being mapped (the server's
#               MapNotify);
#   last paint  the time from starting the program to its window's last drawing before 200 ms
#               without any: the X DAMAGE extension reports each drawing request on the window
#               as the server executes it, so no polling interval adds to the figure;
#   RSS         the program's VmRSS one second after the map.
# Prints the medians (with the lowest and highest value) and the ratios to the ruler (on the
# GNOME desktop: to the ruler without the desktop's theme).
#
# Desktops:
#   plain   the bare Xvfb session: no desktop named, so Qt takes its generic platform theme.
#   gnome   XDG_CURRENT_DESKTOP=GNOME, as on a GNOME desktop: a Qt program loads the GTK platform
#           theme there when Debian's qt6-gtk-platformtheme is installed (the script requires it;
#           the program and its tests do not). The ruler runs twice: as any Qt program would
#           there, and with no desktop named ("ruler, no theme"), which is the figure deskcalc is
#           held to.
#   both    one table for each, in that order.
# --compare NAME=PROGRAM adds another build of deskcalc, shown as NAME, to the rounds (for
# before/after figures); it may be given more than once.
#
# Usage: tools/startup/measure.sh [--desktop plain|gnome|both] [--compare NAME=PROGRAM]... [RUNS]
#        RUNS: 1 to 1000, default 15
set -euo pipefail
cd "$(dirname "$0")/../.."

usage() {
    echo "usage: tools/startup/measure.sh [--desktop plain|gnome|both] [--compare NAME=PROGRAM]..." \
        "[RUNS]" >&2
    echo "       RUNS: 1 to 1000, default 15" >&2
    exit 2
}
desktops=plain
compared=()
runs=15
while [ $# -gt 0 ]; do
    case "$1" in
    --desktop)
        [ $# -ge 2 ] || usage
        case "$2" in
        plain | gnome) desktops=$2 ;;
        both) desktops="plain gnome" ;;
        *) usage ;;
        esac
        shift 2
        ;;
    --compare)
        [ $# -ge 2 ] && [[ "$2" =~ ^[^=|]{1,21}=(.+)$ ]] && [ -x "${BASH_REMATCH[1]}" ] || usage
        compared+=("${2%%=*}|$(realpath "${BASH_REMATCH[1]}")")
        shift 2
        ;;
    *)
        [ $# -eq 1 ] || usage
        runs=$1
        shift
        ;;
    esac
done
[[ "$runs" =~ ^[0-9]+$ ]] && [ "$runs" -ge 1 ] && [ "$runs" -le 1000 ] || usage

gtk_theme=$(find /usr/lib/*/qt6/plugins/platformthemes -name 'libqgtk3.so' 2>/dev/null | head -n1 || true)
if [[ " $desktops " == *" gnome "* ]] && [ -z "$gtk_theme" ]; then
    echo "measuring on the GNOME desktop needs Qt's GTK platform theme:" \
        "apt-get install qt6-gtk-platformtheme" >&2
    exit 1
fi

cmake --preset release >/dev/null
cmake --build --preset release --target deskcalc deskcalc-minimal-qt deskcalc-map-watch >/dev/null
watch=build/release/tools/startup/deskcalc-map-watch
deskcalc=build/release/app/deskcalc
ruler=build/release/tools/startup/deskcalc-minimal-qt

workdir=$(mktemp -d "${TMPDIR:-/tmp}/deskcalc-startup.XXXXXX")
. tools/setup/private_display.sh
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
# Whatever the calling session says about its desktop, theme or platform, each row sets its own.
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORMTHEME QT_QPA_PLATFORM \
    QT_STYLE_OVERRIDE WAYLAND_DISPLAY

# measure FILE DESKTOP PROGRAM [ARGUMENT...]: one run with XDG_CURRENT_DESKTOP=DESKTOP (none
# when empty); appends its three figures to $workdir/FILE.
measure() {
    local file=$1 desktop=$2 line
    shift 2
    local environment=(env -u XDG_CURRENT_DESKTOP)
    [ -z "$desktop" ] || environment=(env XDG_CURRENT_DESKTOP="$desktop")
    line=$("${environment[@]}" "$watch" "$@" 2>>"$workdir/$file.log") || {
        echo "measuring $* failed:" >&2
        tail -n 20 "$workdir/$file.log" >&2
        if ! kill -0 "$private_xvfb_pid" 2>/dev/null; then
            echo "the private Xvfb server has ended; its log:" >&2
            tail -n 20 "$workdir/xvfb.log" >&2
        fi
        exit 1
    }
    echo "$line" |
        sed -E 's/mapped_ms=([0-9.]+) painted_ms=([0-9.]+) rss_kib=(-?[0-9]+)/\1 \2 \3/' \
            >>"$workdir/$file"
}

# stats FILE COLUMN: median, lowest and highest of one column.
stats() {
    cut -d' ' -f"$2" "$1" | sort -g | awk '
        { v[NR] = $1 }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              print m, v[1], v[NR] }'
}

qt_version=$(dpkg-query -W -f='${Version}' libqt6widgets6 2>/dev/null || echo unknown)
for desktop in $desktops; do
    # Rows: file name, label, desktop name for the run, program and its arguments.
    named=""
    [ "$desktop" = gnome ] && named=GNOME
    rows=("deskcalc|deskcalc|$named|$deskcalc")
    for i in "${!compared[@]}"; do
        rows+=("compared$i|${compared[$i]%%|*}|$named|${compared[$i]#*|}")
    done
    rows+=("ruler|ruler|$named|$ruler")
    # On GNOME the ruler runs a second time as on a bare desktop: deskcalc's yardstick there.
    [ -n "$named" ] && rows+=("ruler_bare|ruler, no theme||$ruler")
    rows+=("plain|plain window|$named|$ruler --plain")
    rm -f "$workdir"/*-"$desktop"*
    run_row() {
        local file label desktop_name program
        IFS='|' read -r file label desktop_name program <<<"$1"
        # shellcheck disable=SC2086 # the program's arguments are split on purpose
        measure "$2-$desktop" "$desktop_name" $program
    }
    for row in "${rows[@]}"; do
        run_row "$row" warmup
    done
    count=${#rows[@]}
    for i in $(seq "$runs"); do
        # Rotate the order, so that no program always follows the same one.
        for j in $(seq 0 $((count - 1))); do
            row=${rows[$(((i + j) % count))]}
            run_row "$row" "${row%%|*}"
        done
    done

    echo "start-up on Xvfb, desktop: $desktop, $runs runs each, Qt $qt_version, $(nproc) cores," \
        "load average $(cut -d' ' -f1-3 /proc/loadavg)"
    # The ratios are to the figure deskcalc is held to: the ruler without the desktop's theme.
    base=ruler base_label="the ruler"
    [ "$desktop" != gnome ] || base=ruler_bare base_label="the ruler, no theme"
    printf "%-21s %22s %22s %22s %17s\n" "" "map (ms)" "last paint (ms)" "RSS 1 s later (MiB)" \
        "ratio to $base_label"
    printf "%-21s %7s %14s %7s %14s %7s %14s %5s %5s %5s\n" "" median range median range median \
        range map paint RSS
    read -r rm _ < <(stats "$workdir/$base-$desktop" 1)
    read -r rp _ < <(stats "$workdir/$base-$desktop" 2)
    read -r rr _ < <(stats "$workdir/$base-$desktop" 3)
    for row in "${rows[@]}"; do
        IFS='|' read -r file label _ _ <<<"$row"
        read -r m ml mh < <(stats "$workdir/$file-$desktop" 1)
        read -r p pl ph < <(stats "$workdir/$file-$desktop" 2)
        read -r r rl rh < <(stats "$workdir/$file-$desktop" 3)
        awk -v label="$label" -v m="$m" -v ml="$ml" -v mh="$mh" -v p="$p" -v pl="$pl" -v ph="$ph" \
            -v r="$r" -v rl="$rl" -v rh="$rh" -v rm="$rm" -v rp="$rp" -v rr="$rr" 'BEGIN {
            printf "%-21s %7.1f %6.1f-%-7.1f %7.1f %6.1f-%-7.1f %7.1f %6.1f-%-7.1f %5.2f %5.2f %5.2f\n",
                label, m, ml, mh, p, pl, ph, r / 1024, rl / 1024, rh / 1024, m / rm, p / rp, r / rr
        }'
    done
    echo
done
