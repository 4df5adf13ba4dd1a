#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Installs what is missing, builds an optimised deskcalc (the package preset: the program alone,
# no tests, so that running needs none of the test tools) and starts it.
set -euo pipefail
cd "$(dirname "$0")"

tools/setup/install-deps.sh run
cmake --preset package >/dev/null

cmake --build --preset package --target deskcalc
program=build/package/app/deskcalc

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

# No display: run the calculator on a private virtual X display, save a picture of its window,
# and keep it running until Ctrl+C (or until the calculator ends by itself).
echo "deskcalc: no display (DISPLAY and WAYLAND_DISPLAY are unset); starting a private Xvfb display"

screenshot="$PWD/build/deskcalc.png"
workdir=$(mktemp -d "${TMPDIR:-/tmp}/deskcalc-run.XXXXXX")
calc_pid=""

. tools/setup/private_display.sh
stop_all() {
    trap - INT TERM EXIT
    if [ -n "$calc_pid" ] && kill -0 "$calc_pid" 2>/dev/null; then
        kill -TERM "$calc_pid" 2>/dev/null || true
        wait "$calc_pid" 2>/dev/null || true
    fi
    private_display_stop
    rm -rf "$workdir"
}
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM
trap stop_all EXIT

if ! private_display_start "$workdir"; then
    echo "deskcalc: Xvfb did not start" >&2
    exit 1
fi
# A private session bus for the toolkit (accessibility, opening the maker's page), ended with
# the display, so that nothing starts a bus of its own that would outlive this script.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-daemon >/dev/null; then
    private_bus_start "$workdir" || true
fi

"$program" </dev/null &
calc_pid=$!

if ! window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$calc_pid" 2>/dev/null |
    head -n1) || [ -z "$window" ]; then
    echo "deskcalc: the window did not appear within 30 seconds" >&2
    exit 1
fi
sleep 0.5 # the first paint follows the map
import -display "$DISPLAY" -window "$window" "$screenshot"
echo "deskcalc: running on display $DISPLAY; picture of the window: $screenshot"
echo "deskcalc: press Ctrl+C to stop"

status=0
wait "$calc_pid" || status=$?
calc_pid=""
exit "$status"
