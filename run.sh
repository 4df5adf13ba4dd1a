#!/usr/bin/env bash
# Installs what is missing, builds an optimised deskcalc and starts it.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
cmake --preset release >/dev/null

# Until the program target exists in this tree, show the engine at work instead.
if ! cmake --build --preset release --target help 2>/dev/null | grep -q '^deskcalc:'; then
    cmake --build --preset release --target deskcalc-engine
    echo "deskcalc engine: 7 + 3 =, then 1 / 3 ="
    build/release/tools/engine_tool/deskcalc-engine keys 7 + 3 = 1 / 3 =
    exit 0
fi

cmake --build --preset release --target deskcalc
program=build/release/app/deskcalc

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

# No display: run the calculator on a private virtual X display, save a picture of its window,
# and keep it running until Ctrl+C (or until the calculator ends by itself).
echo "deskcalc: no display (DISPLAY and WAYLAND_DISPLAY are unset); starting a private Xvfb display"

screenshot="$PWD/build/deskcalc.png"
workdir=$(mktemp -d "${TMPDIR:-/tmp}/deskcalc-run.XXXXXX")
xvfb_pid=""
bus_pid=""
calc_pid=""

stop_all() {
    trap - INT TERM EXIT
    if [ -n "$calc_pid" ] && kill -0 "$calc_pid" 2>/dev/null; then
        kill -TERM "$calc_pid" 2>/dev/null || true
        wait "$calc_pid" 2>/dev/null || true
    fi
    local pid
    for pid in "$bus_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$workdir"
}
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM
trap stop_all EXIT

# -displayfd: the server picks a free display number itself and writes it once it accepts
# clients, so there is neither a guess nor a race with other servers on this machine.
# setsid: Ctrl+C reaches this script and the calculator, not the display and the bus, which are
# stopped after the calculator has ended, so it never sees its display vanish.
setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$workdir/display" </dev/null \
    >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$workdir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if ! [ -s "$workdir/display" ]; then
    echo "deskcalc: Xvfb did not start:" >&2
    cat "$workdir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$workdir/display")"
# A private session bus for the toolkit (accessibility, opening the maker's page), ended with
# the display, so that nothing starts a bus of its own that would outlive this script.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-daemon >/dev/null; then
    setsid dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$workdir/bus" </dev/null \
        >/dev/null 2>&1 &
    bus_pid=$!
    for _ in $(seq 50); do
        [ -s "$workdir/bus" ] && break
        sleep 0.1
    done
    if [ -s "$workdir/bus" ]; then
        export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$workdir/bus")"
    fi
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
