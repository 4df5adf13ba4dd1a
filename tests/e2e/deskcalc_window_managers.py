#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""The installed deskcalc under real window managers.

Each manager named runs on a private Xvfb of its own, 2560 x 800, first split into two monitors
of 1280 x 800 (the right one primary), then as one. Under each the window must be at its centred
place on the primary monitor, 283 x 485, without a frame and without a name that the manager
made up; the manager's stock bindings to move it (Alt or Super and a drag, the keyboard move),
requests to make it fullscreen or maximised (_NET_WM_STATE, the manager's own keys) and a forged
ConfigureNotify must leave it where it was, at its size, with its memory and its keys as they
were; Esc and the manager's close key end it with status 0. Every check is printed; the exit
status is 0 when all pass, 1 when one fails, 77 when a tool or none of the managers is there.

Usage: deskcalc_window_managers.py PROGRAM WINDOW_REQUEST MANAGER...
where WINDOW_REQUEST is the tests' window_request helper and each MANAGER is one of
openbox, xfwm4, mutter, marco, icewm, i3, kwin, fluxbox.
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import (BODY_POINT, KEYS, Failed, environment, read_region, run, stop,  # noqa: E402
                     wait_for)

ROOT = (2560, 800)
SIZE = (283, 485)
# The monitors of the split layout: (name, left, top, width, height); the one starting with *
# is primary.
TWO_MONITORS = [("*right", 1280, 0, 1280, 800), ("left", 0, 0, 1280, 800)]
DISPLAY_RECT = (14, 46, 255, 56)
DEADLINE_SECONDS = 180  # the whole run (about 55 s a manager); ctest's own limit is above it

# i3's stock bindings for a floating window (those of its default configuration), and nothing
# that starts other programs or a bar.
I3_CONFIG = """\
font pango:monospace 8
floating_modifier Mod1
bindsym Mod1+Shift+Left move left
bindsym Mod1+Shift+Right move right
bindsym Mod1+Shift+Up move up
bindsym Mod1+Shift+Down move down
bindsym Mod1+f fullscreen toggle
bindsym Mod1+Shift+q kill
bindsym Mod1+Shift+space floating toggle
"""


class Manager:
    def __init__(self, command, drag="alt", move_keys=(), window_keys=(), close="alt+F4"):
        self.command = command
        self.drag = drag  # the modifier held for a drag that moves a window
        self.move_keys = list(move_keys)  # the keyboard move, step by step
        self.window_keys = list(window_keys)  # keys that make a window fullscreen or maximised
        self.close = close  # the manager's close key


KEYBOARD_MOVE = ["alt+F7"] + ["Right"] * 6 + ["Down"] * 4 + ["Return"]
MANAGERS = {
    "openbox": Manager(["openbox", "--sm-disable"]),
    "xfwm4": Manager(["xfwm4", "--compositor=off", "--sm-client-disable"],
                     move_keys=KEYBOARD_MOVE, window_keys=["alt+F11", "alt+F10"]),
    "mutter": Manager(["mutter", "--x11", "--replace", "--sm-disable"], drag="super",
                      move_keys=KEYBOARD_MOVE, window_keys=["alt+F10", "super+Up"]),
    "marco": Manager(["marco", "--no-composite", "--sm-disable"], move_keys=KEYBOARD_MOVE,
                     window_keys=["alt+F10"]),
    "icewm": Manager(["icewm", "--replace"], move_keys=KEYBOARD_MOVE,
                     window_keys=["alt+F11", "alt+F10"]),
    "i3": Manager(["i3", "-c", "{i3_config}"],
                  move_keys=["alt+shift+Right"] * 3 + ["alt+shift+Down"] * 3,
                  window_keys=["alt+f"], close="alt+shift+q"),
    "kwin": Manager(["kwin_x11", "--replace"], drag="super", move_keys=KEYBOARD_MOVE),
    "fluxbox": Manager(["fluxbox"], window_keys=["alt+F11", "alt+F10"]),
}


def primary_place(monitors):
    """The centred place on the primary monitor: (width - 283) / 2, (height - 485) / 2 from its
    corner."""
    name, left, top, width, height = next(m for m in monitors if m[0].startswith("*"))
    return left + (width - SIZE[0]) // 2, top + (height - SIZE[1]) // 2


class Server:
    """A private Xvfb, its monitors, a window manager on it and the programs started there."""

    def __init__(self, workdir, name):
        self.workdir = workdir
        self.name = name
        self.xvfb = None
        self.manager = None
        self.env = None
        self.programs = []

    def start(self, manager, monitors):
        self.xvfb, display = harness.start_xvfb(ROOT)
        home = os.path.join(self.workdir, f"home-{self.name}")
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, 0o700, exist_ok=True)
        env = environment(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_", "LC_", "LANG"),
                          DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8",
                          QT_QPA_PLATFORM="xcb", NO_AT_BRIDGE="1")
        self.env = env
        for name, left, top, width, height in monitors:
            output = "screen" if name.startswith("*") else "none"
            run(["xrandr", "--setmonitor", name, f"{width}/340x{height}/210+{left}+{top}",
                 output], env=env)
        config = os.path.join(home, "i3.config")
        with open(config, "w") as file:
            file.write(I3_CONFIG)
        command = [part.format(i3_config=config) for part in manager.command]
        log = open(os.path.join(self.workdir, f"{self.name}-manager.log"), "w")
        self.manager = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        ready = wait_for(lambda: self.manager.poll() is not None or self.root_property(
            "_NET_SUPPORTING_WM_CHECK"), 20, 0.1)
        if self.manager.poll() is not None or not ready:
            raise Failed(f"{command[0]} did not start within 20 s")

    def root_property(self, name):
        out = run(["xprop", "-root", name], env=self.env, check=False).stdout
        return out.split("#", 1)[1].strip() if "#" in out else None

    def launch(self, program, what):
        log = open(os.path.join(self.workdir, f"{self.name}-{what}.log"), "w")
        process = subprocess.Popen([program], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT)
        self.programs.append(process)
        return process

    def stop(self):
        for process in self.programs:
            stop(process)
        for process in (self.manager, self.xvfb):
            if process:
                stop(process)


class Window:
    """The program's window on a server, read with xwininfo and xprop, worked with xdotool."""

    def __init__(self, server, process, request):
        self.server = server
        self.process = process
        self.request = request
        found = harness.windows_of(process.pid, self.server.env)
        if not found:
            raise Failed("the window was not mapped within 20 s")
        self.id = found[0]

    def run(self, args, timeout=20, check=True):
        return run(args, timeout=timeout, env=self.server.env, check=check)

    def info(self, window=None):
        fields = {}
        for line in self.run(["xwininfo", "-id", window or self.id]).stdout.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return fields

    def geometry(self, window=None):
        fields = self.info(window)
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def settled(self, timeout=6, calm=0.6):
        """The geometry once it has not changed for `calm` seconds (at most `timeout` s)."""
        last, since = self.geometry(), time.monotonic()
        end = since + timeout
        while time.monotonic() < end:
            time.sleep(0.05)
            now = self.geometry()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= calm:
                break
        return last

    def outermost(self):
        """The window's ancestor that is a child of the root: the manager's frame, if any."""
        window = self.id
        while True:
            out = self.run(["xwininfo", "-tree", "-id", window]).stdout
            parent = next(line.split()[3] for line in out.splitlines()
                          if "Parent window id:" in line)
            if "(the root window)" in out.split("Parent window id:", 1)[1].splitlines()[0]:
                return window
            window = parent

    def property(self, name):
        out = self.run(["xprop", "-id", self.id, name], check=False).stdout.strip()
        return out.split("=", 1)[1].strip() if "=" in out else None

    def key(self, name):
        self.run(["xdotool", "key", "--clearmodifiers", name])

    def drag(self, modifier, dx, dy):
        x, y = self.point(*BODY_POINT)
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "keydown", modifier,
                  "mousedown", "1", "mousemove", "--sync", str(x + dx // 2), str(y + dy // 2),
                  "mousemove", "--sync", str(x + dx), str(y + dy), "mouseup", "1",
                  "keyup", modifier])

    def point(self, x, y):
        left, top = self.geometry()[:2]
        return left + x, top + y

    def click_key(self, face):
        left, top, width, height = KEYS[face][1]
        x, y = self.point(left + width // 2, top + height // 2)
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"])

    def display_ink(self):
        """How many dark pixels the display line shows now."""
        shot = os.path.join(self.server.workdir, f"{self.server.name}-shot.png")
        self.run(["import", "-window", "root", shot])
        left, top = self.point(*DISPLAY_RECT[:2])
        return sum(1 for row in read_region(shot, (left, top) + DISPLAY_RECT[2:])
                   for level in row if level < 110)

    def resident_peak(self):
        """The process's peak resident memory, in kB."""
        with open(f"/proc/{self.process.pid}/status") as status:
            return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))

    def send(self, *args):
        self.run([self.request, *args])

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None


def keys_work(window, report, when):
    """Clicks 7 and C: the display shows ink after 7 and none after C."""
    window.focus_ok = True
    window.click_key("C")
    wait_for(lambda: window.display_ink() == 0, 5, 0.1)
    window.click_key("7")
    shown = wait_for(window.display_ink, 5, 0.1)
    window.click_key("C")
    cleared = wait_for(lambda: window.display_ink() == 0, 5, 0.1)
    report.check(bool(shown) and cleared, f"{window.server.name}: the keys work {when}",
                 f"{shown} dark pixels after 7, cleared after C: {cleared}")


def main_session(name, manager, server, program, request, report):
    """Two monitors: place, frame, name, moves, fullscreen and maximise, a forged configure
    event, and Esc."""
    place = primary_place(TWO_MONITORS)
    process = server.launch(program, "main")
    window = Window(server, process, request)
    home = place + SIZE
    geometry = wait_for(lambda: (lambda g: g if g == home else None)(window.geometry()), 5)
    geometry = geometry or window.geometry()
    report.check(geometry == home, f"{name}: on two monitors the window is 283x485 at "
                 f"{place}, centred on the primary", f"xwininfo: {geometry}")

    frame = window.outermost()
    report.check(window.geometry(frame) == geometry,
                 f"{name}: no frame (the outermost window is the window's own size and place)",
                 f"{frame}: {window.geometry(frame)}")
    extents = window.property("_NET_FRAME_EXTENTS")
    report.check(extents in (None, "0, 0, 0, 0"), f"{name}: frame extents none",
                 f"_NET_FRAME_EXTENTS {extents}")
    for atom in ("_NET_WM_VISIBLE_NAME", "_NET_WM_VISIBLE_ICON_NAME", "_NET_WM_NAME", "WM_NAME"):
        value = window.property(atom)
        report.check(value in (None, "", '""'), f"{name}: {atom} empty or absent", f"{value!r}")
    allowed = window.property("_NET_WM_ALLOWED_ACTIONS") or ""
    # Some offer fullscreen whatever the window asks (xfwm4, icewm, openbox): the requests
    # below show that it does not take.
    for action in ("RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"):
        report.check(f"_NET_WM_ACTION_{action}" not in allowed,
                     f"{name}: the manager does not offer {action.lower()}",
                     allowed.replace("_NET_WM_ACTION_", "") or "not published")

    def stays(what):
        now = window.settled()
        report.check(now == home, f"{name}: {what} leaves the window at {place}, 283x485",
                     f"xwininfo: {now}")

    window.drag(manager.drag, 150, 90)
    stays(f"{manager.drag.capitalize()}+drag")
    if manager.move_keys:
        for key in manager.move_keys:
            window.key(key)
        stays("the keyboard move " + " ".join(dict.fromkeys(manager.move_keys)))
    for states in (["_NET_WM_STATE_FULLSCREEN"],
                   ["_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"]):
        window.send("state", window.id, "add", *states)
        stays("a request to add " + " and ".join(s[len("_NET_WM_STATE_"):].lower()
                                                 for s in states))
        state = window.property("_NET_WM_STATE") or ""
        report.check(not any(s in state for s in states),
                     f"{name}: the window's state does not keep it", f"_NET_WM_STATE {state}")
    for key in manager.window_keys:
        window.key(key)
        stays(f"the key {key}")

    keys_work(window, report, f"under {name}")
    peak = window.resident_peak()
    for width, height in ((65535, 65535), (1, 1), (32767, 32767)):
        window.send("configure", window.id, str(place[0]), str(place[1]), str(width),
                    str(height))
        keys_work(window, report, f"after a forged ConfigureNotify of {width}x{height}")
    grown = window.resident_peak() - peak
    report.check(grown < 50_000, f"{name}: the forged ConfigureNotify events leave its memory",
                 f"peak resident memory grew by {grown} kB")
    stays("the forged ConfigureNotify events")

    window.key("Escape")
    status = window.wait_exit(10)
    report.check(status == 0, f"{name}: Esc ends the program with status 0", f"status {status}")


def one_monitor_session(name, manager, server, program, request, report):
    """One monitor: the place, and the manager's close key."""
    process = server.launch(program, "close")
    window = Window(server, process, request)
    place = ((ROOT[0] - SIZE[0]) // 2, (ROOT[1] - SIZE[1]) // 2)
    home = place + SIZE
    geometry = wait_for(lambda: (lambda g: g if g == home else None)(window.geometry()), 5)
    geometry = geometry or window.geometry()
    report.check(geometry == home, f"{name}: on one monitor the window is 283x485 at {place}",
                 f"xwininfo: {geometry}")
    run(["xdotool", "windowfocus", "--sync", window.id], env=server.env, check=False)
    # A manager just started may not have taken its key bindings yet, on a loaded machine:
    # the key is pressed again each second until the program ends.
    status = None
    for _ in range(15):
        window.key(manager.close)
        status = window.wait_exit(1)
        if status is not None:
            break
    report.check(status == 0, f"{name}: the close key {manager.close} ends the program with "
                 "status 0", f"status {status}")


def main():
    if len(sys.argv) < 4 or any(name not in MANAGERS for name in sys.argv[3:]):
        print(__doc__.split("Usage:", 1)[1].strip(), file=sys.stderr)
        return 2
    program, request, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    absent = [name for name in names if shutil.which(MANAGERS[name].command[0]) is None]

    def sessions(report, workdir):
        for name in absent:
            report.check(False, f"{name} is not installed ({MANAGERS[name].command[0]})")
        for name in names:
            if name in absent:
                continue
            for layout, session in ((TWO_MONITORS, main_session),
                                    ([("*one", 0, 0) + ROOT], one_monitor_session)):
                server = Server(workdir, name)
                try:
                    server.start(MANAGERS[name], layout)
                    session(name, MANAGERS[name], server, program, request, report)
                except Failed as failure:
                    report.check(False, f"{name}: {failure}")
                except (subprocess.SubprocessError, OSError, StopIteration) as error:
                    report.check(False, f"{name}: the session ran to its end "
                                 f"({type(error).__name__}: {error})")
                finally:
                    server.stop()

    def logs(report, workdir):
        if report.failures:
            for log in sorted(os.listdir(workdir)):
                path = os.path.join(workdir, log)
                if log.endswith(".log") and os.path.getsize(path):
                    print(f"--- {log}:")
                    print(open(path, errors="replace").read()[-2000:])

    return harness.main(sessions, "wm", ["Xvfb", "xrandr", "xdotool", "xprop", "xwininfo",
                                         "import", "convert"], programs=[program, request],
                        display=False, deadline=DEADLINE_SECONDS,
                        missing=absent if len(absent) == len(names) else [], after=logs)


if __name__ == "__main__":
    sys.exit(main())
