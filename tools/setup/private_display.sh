#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# A private Xvfb display (and, on request, a session bus): the one way every script and test of
# deskcalc starts a virtual X server. The server picks a free display number itself
# (-displayfd), so that any number of them run side by side without a guess or a race, and keeps
# running between clients (-noreset), as a test starts and ends the program many times.
#
# Run, it starts them, runs a command there and stops them again; its status is the command's
# (77, a test's "skipped", when Xvfb is not installed):
#
#   tools/setup/private_display.sh [--bus] -- COMMAND [ARG]...
#
# with DISPLAY (and DESKCALC_PRIVATE_DISPLAY, the same, so that a test can tell it has its own
# display) and with --bus DBUS_SESSION_BUS_ADDRESS set. Sourced (by run.sh and
# tools/startup/measure.sh), it defines:
#
#   private_display_start DIR   starts Xvfb, exports DISPLAY and DESKCALC_PRIVATE_DISPLAY; 1
#                               (with Xvfb's log on standard error) when the server does not
#                               start within 10 s
#   private_bus_start DIR       starts a session bus, exports DBUS_SESSION_BUS_ADDRESS; 1 when
#                               it does not start within 5 s
#   private_display_stop        stops the bus and the display, whichever were started
#
# DIR is a private folder of the caller's; the files written there are the caller's to remove.
# Both servers run in sessions of their own, so a Ctrl+C meant for the script and its program
# does not reach them: the caller stops them after its program has ended.

private_xvfb_pid=""
private_bus_pid=""

# private_wait_for_file FILE PID TENTHS: whether FILE has content before PID ends or TENTHS tenths
# of a second have passed.
private_wait_for_file() {
    local _
    for _ in $(seq "$3"); do
        [ -s "$1" ] && return 0
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$1" ]
}

private_display_start() {
    # The server writes the display number it chose once it accepts clients.
    setsid Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1920x1080x24 3>"$1/display" \
        </dev/null >"$1/xvfb.log" 2>&1 &
    private_xvfb_pid=$!
    if ! private_wait_for_file "$1/display" "$private_xvfb_pid" 100; then
        cat "$1/xvfb.log" >&2
        return 1
    fi
    DISPLAY=":$(head -n1 "$1/display")"
    export DISPLAY DESKCALC_PRIVATE_DISPLAY=$DISPLAY
}

private_bus_start() {
    setsid dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$1/bus" </dev/null \
        >/dev/null 2>&1 &
    private_bus_pid=$!
    private_wait_for_file "$1/bus" "$private_bus_pid" 50 || return 1
    DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$1/bus")"
    export DBUS_SESSION_BUS_ADDRESS
}

private_display_stop() {
    local pid
    for pid in "$private_bus_pid" "$private_xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    private_bus_pid=""
    private_xvfb_pid=""
}

# Run rather than sourced: start, run the command, stop.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -uo pipefail
    with_bus=false
    if [ "${1:-}" = --bus ]; then
        with_bus=true
        shift
    fi
    if [ "${1:-}" != -- ] || [ $# -lt 2 ]; then
        echo "usage: tools/setup/private_display.sh [--bus] -- COMMAND [ARG]..." >&2
        exit 2
    fi
    shift
    if ! command -v Xvfb >/dev/null; then
        echo "skipped: Xvfb (package xvfb) is missing"
        exit 77
    fi
    private_dir=$(mktemp -d "${TMPDIR:-/tmp}/deskcalc-display.XXXXXX")
    trap 'private_display_stop; rm -rf "$private_dir"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    private_display_start "$private_dir" || { echo "private_display.sh: Xvfb did not start" >&2; exit 1; }
    if $with_bus; then
        private_bus_start "$private_dir" ||
            { echo "private_display.sh: dbus-daemon did not start" >&2; exit 1; }
    fi
    status=0
    "$@" || status=$?
    exit "$status"
fi
