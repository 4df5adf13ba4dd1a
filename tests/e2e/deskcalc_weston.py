#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""The installed deskcalc under a real Wayland compositor (weston, headless).

With --xwayland the compositor also runs an X server, and the program must choose X11 there:
its window then lies centred on the X screen as on any X server. Without it the program must run
natively on Wayland. Either way the window shows its eighteen named keys to the screen reader,
7 + 3 = computes 10 through the keys' AT-SPI actions (the headless compositor has no input
devices, and XWayland fails on simulated pointer motion there), and a termination request ends
the program with status 0. Exit status 0 when every check passes, 1 when one fails, 77 when a
tool is missing.

Usage: deskcalc_weston.py PROGRAM (--xwayland | --wayland) [--artifacts DIR]
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import (DISPLAY_RECT, KEYS, WINDOW_PLACE, WINDOW_SIZE, Desktop, Failed,  # noqa: E402
                     ScreenReader, Window, environment, expect_display, run, stop, wait_for)

SOCKET = "deskcalc-test"
DEADLINE_SECONDS = 120


class Compositor(Desktop):
    """weston's headless backend, 1920 x 1080, with XWayland or without, and a session bus."""

    def __init__(self, workdir, xwayland):
        super().__init__(workdir)
        self.xwayland = xwayland
        self.weston = None

    def start(self):
        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(runtime, 0o700)
        log = os.path.join(self.workdir, "weston.log")
        env = environment(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_", "DISPLAY"),
                          XDG_RUNTIME_DIR=runtime, HOME=self.workdir)
        # XWayland puts its socket where every X server does; a machine that has never run one
        # may not have the folder yet (desktop systems make it at boot).
        if self.xwayland and not os.path.isdir("/tmp/.X11-unix"):
            os.mkdir("/tmp/.X11-unix")
            os.chmod("/tmp/.X11-unix", 0o1777)
        command = ["weston", "--backend=headless-backend.so", f"--socket={SOCKET}",
                   "--width=1920", "--height=1080", "--idle-time=0", f"--log={log}"]
        if self.xwayland:
            command.append("--xwayland")
        self.weston = subprocess.Popen(command, env=env, start_new_session=True,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        if not wait_for(lambda: os.path.exists(os.path.join(runtime, SOCKET)), 20, 0.1):
            raise Failed("weston did not open its socket within 20 s")
        env["WAYLAND_DISPLAY"] = SOCKET
        if self.xwayland:
            def x_display():
                found = re.search(r"xserver listening on display (:\d+)",
                                  open(log, errors="replace").read())
                return found.group(1) if found else None
            display = wait_for(x_display, 20, 0.1)
            if not display:
                raise Failed("weston's X server did not start within 20 s")
            env["DISPLAY"] = display

            # A desktop's window manager is up before its programs start. weston starts XWayland
            # and its window manager only when the first X client connects; a window mapped
            # before the manager has taken over is adopted later and placed where weston likes.
            def window_manager():
                found = subprocess.run(["xprop", "-display", display, "-root",
                                        "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                                       text=True, stdin=subprocess.DEVNULL, timeout=10)
                return "window id" in found.stdout
            if not wait_for(window_manager, 20, 0.1):
                raise Failed("weston's X window manager did not start within 20 s")

        self.bus, env["DBUS_SESSION_BUS_ADDRESS"] = harness.start_bus(env)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env = env
        os.environ.update(DBUS_SESSION_BUS_ADDRESS=env["DBUS_SESSION_BUS_ADDRESS"],
                          XDG_RUNTIME_DIR=runtime)
        if "DISPLAY" in env:
            os.environ["DISPLAY"] = env["DISPLAY"]
        print(f"weston on {SOCKET}" + (f", XWayland on {env['DISPLAY']}" if self.xwayland else
                                       ", no X server"), flush=True)

    def stop(self):
        super().stop()
        if self.weston:
            stop(self.weston)
            try:
                os.killpg(self.weston.pid, signal.SIGTERM)  # its clients and XWayland
            except ProcessLookupError:
                pass


def platform_plugin(pid):
    """The Qt platform plugin the process has loaded: xcb, wayland or None."""
    try:
        maps = open(f"/proc/{pid}/maps").read()
    except OSError:
        return None
    if "libqxcb.so" in maps:
        return "xcb"
    if "libqwayland" in maps:
        return "wayland"
    return None


def find_display(reader):
    """The accessible over the display line, found by its place relative to the window, which
    holds even where the compositor does not tell a client where its window is."""
    Atspi = reader.Atspi
    window = reader.app.get_child_at_index(0)
    if window is None:
        return None
    left, top = reader.extents(window)[:2]
    for _, child in reader.descendants(window):
        x, y, width, height = reader.extents(child)
        # The display is a label; its news for screen readers lie over it too.
        if child.get_role() == Atspi.Role.LABEL and \
                (x - left, y - top, width, height) == DISPLAY_RECT:
            return child
    return None


def session(compositor, program, report, artifacts):
    process = compositor.launch(program, "program")
    expected = "xcb" if compositor.xwayland else "wayland"
    plugin = wait_for(lambda: platform_plugin(process.pid), 20, 0.1)
    report.require(plugin == expected, f"the program runs on {expected}",
                   f"loaded platform plugin: {plugin}")

    if compositor.xwayland:
        window = Window(compositor, process)
        # weston maps the X window inside a frame of its own at the screen's corner and moves
        # the frame to the window's place once the first picture of the window has reached the
        # compositor, so the window is seen on the screen only there: wait for that move.
        seen = []
        wait_for(lambda: seen.append(window.geometry()) or
                 seen[-1] == WINDOW_PLACE + WINDOW_SIZE, 10, 0.05)
        geometry = seen[-1]
        report.check(geometry == WINDOW_PLACE + WINDOW_SIZE,
                     "the window is 283x485 at the centred place (818, 297) on XWayland",
                     f"xwininfo: {geometry[2]}x{geometry[3]} at ({geometry[0]}, {geometry[1]})")
        hints = window.property("_MOTIF_WM_HINTS")
        words = [int(w, 16) for w in hints.split(",")] if hints else []
        report.check(len(words) >= 3 and words[0] & 0x2 and words[2] == 0,
                     "_MOTIF_WM_HINTS asks for no decoration", f"xprop: {hints}")

    reader = ScreenReader(process.pid, report)
    wait_for(lambda: len(reader.collect()) >= 18, 20, 0.2)
    expected_names = sorted(name for name, _ in KEYS.values())
    report.check(sorted(reader.keys) == expected_names,
                 "AT-SPI lists the eighteen keys by name", " ".join(sorted(reader.keys)))
    reader.display = wait_for(lambda: find_display(reader), 10, 0.2)
    report.require(reader.display is not None, "AT-SPI shows an object over the display line")
    for key, shown in (("7", "7"), ("plus", "7"), ("3", "3"), ("equals", "10")):
        report.check(reader.press(key), f"AT-SPI presses the key named {key!r}")
        expect_display(reader, report, shown, f"after {key!r} the display reads {shown!r}")

    if compositor.xwayland and artifacts:
        # A rootless X server has no picture of its root window: the picture is of the window.
        shot = os.path.join(artifacts, "weston-xwayland-window.png")
        taken = run(["import", "-display", compositor.env["DISPLAY"], "-window", window.id, shot],
                    check=False)
        report.check(taken.returncode == 0, "a picture of the window was taken",
                     shot if taken.returncode == 0 else taken.stderr.strip())

    # A session that ends sends its programs SIGTERM: the window's close request.
    process.send_signal(signal.SIGTERM)
    try:
        status = process.wait(20)
    except subprocess.TimeoutExpired:
        status = None
    report.check(status == 0, "a termination request ends the program with status 0",
                 f"status {status}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the installed deskcalc")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--xwayland", action="store_true", help="weston with its X server")
    mode.add_argument("--wayland", action="store_true", help="weston alone")
    parser.add_argument("--artifacts", help="folder for the screenshot and the logs")
    args = parser.parse_args()

    tools = ["weston", "dbus-daemon"]
    if args.xwayland:
        tools += ["Xwayland", "xdotool", "xprop", "xwininfo", "import"]

    def checks(report, workdir):
        artifacts = args.artifacts
        if artifacts:
            os.makedirs(artifacts, exist_ok=True)
        compositor = Compositor(workdir, args.xwayland)
        try:
            compositor.start()
            session(compositor, args.program, report, artifacts)
        finally:
            compositor.stop()

    def logs(report, workdir):
        name = "xwayland" if args.xwayland else "wayland"
        for log in ("program.log", "weston.log"):
            path = os.path.join(workdir, log)
            if report.failures and os.path.exists(path) and os.path.getsize(path):
                print(f"--- {log}:")
                print(open(path, errors="replace").read()[-4000:])
            if args.artifacts and os.path.exists(path):
                shutil.copy(path, os.path.join(args.artifacts, f"weston-{name}-{log}"))

    return harness.main(checks, "weston", tools, atspi=True, programs=[args.program],
                        display=False, deadline=DEADLINE_SECONDS, after=logs)


if __name__ == "__main__":
    sys.exit(main())
