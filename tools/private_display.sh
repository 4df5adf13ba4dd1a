# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# A private Xvfb display and session bus for a script; sourced by run.sh and
# tools/measure_startup.sh. Both run in sessions of their own, so a Ctrl+C meant for the script
# and its program does not reach them: the script stops them after its program has ended.
#
#   private_display_start DIR   starts Xvfb, exports DISPLAY; 1 (with Xvfb's log on standard
#                               error) when the server does not start within 10 s
#   private_bus_start DIR       starts a session bus, exports DBUS_SESSION_BUS_ADDRESS; 1 when
#                               it does not start within 5 s
#   private_display_stop        stops the bus and the display, whichever were started
#
# DIR is a private folder of the script's; the files written there are the script's to remove.

private_xvfb_pid=""
private_bus_pid=""

# private_wait_for_file FILE PID TENTHS: whether FILE has content before PID ends or TENTHS tenths of a
# second have passed.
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
    # -displayfd: the server picks a free display number itself and writes it once it accepts
    # clients, so there is neither a guess nor a race with other servers on this machine.
    setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$1/display" </dev/null \
        >"$1/xvfb.log" 2>&1 &
    private_xvfb_pid=$!
    if ! private_wait_for_file "$1/display" "$private_xvfb_pid" 100; then
        cat "$1/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$1/display")"
}

private_bus_start() {
    setsid dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$1/bus" </dev/null \
        >/dev/null 2>&1 &
    private_bus_pid=$!
    private_wait_for_file "$1/bus" "$private_bus_pid" 50 || return 1
    export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$1/bus")"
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
