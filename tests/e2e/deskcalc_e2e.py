#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""End-to-end test of an installed deskcalc on a real X server.

Runs on a private Xvfb display (1920 x 1080; tools/setup/private_display.sh starts it, and the test
runs itself under that helper when it has no display of its own) and starts a private session
bus with the accessibility bus, runs the installed program there and works it as a user and a screen reader would:
xdotool moves and clicks the pointer and types keys, xprop and xwininfo read the window's
place and hints, AT-SPI (gi.repository.Atspi) reads the key names and the display line, and an
X screenshot shows the skin. Every check is printed; the exit status is 0 when all pass, 1 when
one fails, 77 when a tool it needs is missing.

Usage: deskcalc_e2e.py PROGRAM [--artifacts DIR]
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (BODY_POINT, DISPLAY_RECT, EXIT_RECT, KEYS, WINDOW_PLACE,  # noqa: E402
                     WINDOW_SIZE, Desktop, Failed, ScreenReader, Window, expect_display,
                     read_pixels, read_region, run, stop, wait_for)
from harness import main as harness_main  # noqa: E402

# Clicks and the display line after each one, worked out by hand.
CLICK_RUNS = [
    ("7+3=", ["7", "7", "3", "10"]),
    ("*2=", ["10", "2", "20"]),
    ("-5.5=", ["20", "5", "5.", "5.5", "14.5"]),
    ("/4=", ["14.5", "4", "3.625"]),
    ("C", [""]),
    ("10869", ["1", "10", "108", "1086", "10869"]),
    ("D", ["1086"]),
    ("+.=", ["1086", "0.", "1086"]),
    ("1/3=", ["1", "1", "3", "0.3333333333333"]),
]

DEADLINE_SECONDS = 200  # the whole run; ctest's own limit is above it


def strokes(path, window):
    """The display line's dark strokes in the screenshot: their mean width across, in the
    window's own pixels, and how many device pixels are dark."""
    left, top = window.point(*DISPLAY_RECT[:2])
    box = (left, top, DISPLAY_RECT[2] * window.scale, DISPLAY_RECT[3] * window.scale)
    runs, dark = [], 0
    for row in read_region(path, box):
        length = 0
        for level in list(row) + [255]:
            if level < 110:
                length += 1
                dark += 1
            elif length:
                runs.append(length)
                length = 0
    width = sum(runs) / len(runs) / window.scale if runs else 0.0
    return width, dark


def first_session(desktop, program, report, artifacts):
    """Geometry, hints, names, clicks, keys, drags, pixels, and EXIT."""
    process = desktop.launch(program, "first")
    window = Window(desktop, process)
    wm_class = window.property("WM_CLASS")
    report.check(len(window.ids) == 1 and wm_class == '"deskcalc", "deskcalc"',
                 "the program maps one window, of class deskcalc",
                 f"windows {window.ids}, WM_CLASS {wm_class}")

    geometry = window.geometry()
    report.check(geometry == WINDOW_PLACE + WINDOW_SIZE,
                 "the window is 283x485 at the centred place (818, 297)",
                 f"xwininfo: {geometry[2]}x{geometry[3]} at ({geometry[0]}, {geometry[1]})")
    # Task lists and switchers show _NET_WM_NAME, else WM_NAME: neither may hold a name.
    window.untitled(report, "after start-up")
    hints = window.property("_MOTIF_WM_HINTS")
    words = [int(w, 16) for w in hints.split(",")] if hints else []
    report.check(len(words) >= 3 and words[0] & 0x2 and words[2] == 0,
                 "_MOTIF_WM_HINTS asks for no decoration", f"xprop: {hints}")
    wm_class = window.property("WM_CLASS")
    report.check(wm_class is not None and '"deskcalc"' in wm_class.split(", ")[-1],
                 "WM_CLASS names the desktop entry deskcalc", f"xprop: {wm_class}")
    # The icon follows the window's first frame.
    def icon_property():
        found = run(["xprop", "-len", "1000000", "-id", window.id, "-notype",
                     "_NET_WM_ICON"]).stdout
        return found if "Icon (" in found else None
    icon = wait_for(icon_property, 10, 0.1) or ""
    sizes = [line.strip().rstrip(":") for line in icon.splitlines() if "Icon (" in line]
    report.check(all(f"Icon ({n} x {n})" in icon for n in (64, 128, 256)),
                 "the window icon holds 64, 128 and 256 pixel pictures (_NET_WM_ICON)",
                 ", ".join(sizes) or "none")

    reader = ScreenReader(process.pid, report)
    buttons = wait_for(lambda: len(reader.collect()) >= 18 and reader.display, 10, 0.2)
    expected_names = sorted(name for name, _ in KEYS.values())
    report.check(sorted(reader.keys) == expected_names,
                 "AT-SPI lists the eighteen keys by name", " ".join(sorted(reader.keys)))
    role = reader.window.get_role_name() if reader.window else None
    name = reader.window.get_name() if reader.window else None
    report.check(role == "frame" and name == "deskcalc",
                 "AT-SPI shows the window as a frame named deskcalc", f"{role} {name!r}")
    for face, (name, (left, top, width, height)) in KEYS.items():
        if name in reader.keys:
            box = reader.extents(reader.keys[name])
            sx, sy = window.point(left, top)
            report.check(box == (sx, sy, width, height),
                         f"the key named {name!r} lies where the {face} key is drawn",
                         f"AT-SPI extents {box}")
    report.require(reader.display is not None, "AT-SPI shows an object over the display line")
    expect_display(reader, report, "", "at start the display line is empty")
    report.check(reader.focused_keys() == [], "at start no key has the keyboard focus",
                 ", ".join(reader.focused_keys()))
    del buttons

    for faces, shown in CLICK_RUNS:
        for face, expected in zip(faces, shown):
            window.click_key(face)
            expect_display(reader, report, expected, f"click {face!r} in {faces!r}")

    # The result drawn bold; the 2x session compares its strokes with these.
    for face, expected in zip("C7+6=", ["", "7", "7", "6", "13"]):
        window.click_key(face)
        expect_display(reader, report, expected, f"click {face!r} in 'C7+6='")
    bold = os.path.join(artifacts, "e2e-13-1x.png")
    window.screenshot(bold)
    strokes_1x = strokes(bold, window)
    report.check(strokes_1x[1] > 0, "7 + 6 = draws 13 on the display at 1x",
                 f"stroke {strokes_1x[0]:.2f} px, {strokes_1x[1]} dark pixels, screenshot {bold}")

    # The skin: a picture of the whole screen after the clicks.
    shot = os.path.join(artifacts, "e2e-screen.png")
    window.screenshot(shot)
    left, top, width, height = KEYS["="][1]
    probes = {
        "equals key centre": window.point(left + width // 2, top + height // 2),
        "body": window.point(*BODY_POINT),
        "display glass": window.point(30, 20),
    }
    colours = dict(zip(probes, read_pixels(shot, probes.values())))
    r, g, b = colours["equals key centre"]
    report.check(r >= 200 and 60 <= g <= 170 and b <= 90, "the = key is orange at its centre",
                 f"RGB {colours['equals key centre']}, screenshot {shot}")
    r, g, b = colours["body"]
    report.check(all(160 <= c <= 235 for c in (r, g, b)) and max(r, g, b) - min(r, g, b) <= 20,
                 "the body between display and EXIT is light grey", f"RGB {colours['body']}")
    r, g, b = colours["display glass"]
    report.check(all(150 <= c <= 230 for c in (r, g, b)) and b >= r,
                 "the display glass is blue-grey", f"RGB {colours['display glass']}")

    # The keyboard: Enter presses the focused key, Tab and Shift+Tab walk the keys, Space
    # presses too; modified Enter and Esc do nothing.
    window.focus()
    window.click_key("C")
    expect_display(reader, report, "", "click 'C' clears the entry")
    window.click_key("7")
    expect_display(reader, report, "7", "click '7'")
    report.check(reader.focused_keys() == ["7"], "the clicked key 7 has the keyboard focus",
                 ", ".join(reader.focused_keys()))
    steps = [
        ("Return", "77", "7", "Enter presses the focused key 7"),
        ("Tab", "77", "8", "Tab moves the focus to the next key, 8"),
        ("Return", "778", "8", "Enter presses the focused key 8"),
        ("shift+Tab", "778", "7", "Shift+Tab moves the focus back to 7"),
        ("shift+Tab", "778", "6", "Shift+Tab again moves it to 6"),
        ("space", "7786", "6", "Space presses the focused key 6"),
        ("ctrl+Return", "7786", "6", "Ctrl+Enter does nothing"),
        ("alt+Return", "7786", "6", "Alt+Enter does nothing"),
        ("shift+Escape", "7786", "6", "Shift+Esc does nothing"),
    ]
    for key, shown, focused, what in steps:
        window.key(key)
        time.sleep(0.1)
        ok = expect_display(reader, report, shown, what)
        now = wait_for(lambda: (lambda f: f if f == [focused] else None)(reader.focused_keys()), 2)
        report.check(ok and now == [focused], f"{what}: focus on {focused!r}",
                     f"focused: {reader.focused_keys()}")
    report.check(process.poll() is None, "the program still runs after Shift+Esc")
    window.click_key("C")
    window.key("Tab")
    now = wait_for(lambda: (lambda f: f if f == ["0"] else None)(reader.focused_keys()), 2)
    report.check(now == ["0"], "Tab after the clear key wraps round to the 0 key",
                 f"focused: {reader.focused_keys()}")
    window.key("Return")
    expect_display(reader, report, "0", "Enter then presses the 0 key")

    # Presses and drags on the body and on the display do nothing.
    before = reader.display_text()
    for what, (x, y) in (("the body", BODY_POINT), ("the display line", (40, 70))):
        window.drag(x, y, 120, 90)
        time.sleep(0.2)
        report.check(window.geometry() == WINDOW_PLACE + WINDOW_SIZE,
                     f"a drag on {what} does not move the window",
                     f"xwininfo: {window.geometry()}")
        expect_display(reader, report, before, f"a drag on {what} leaves the display as it was")

    window.untitled(report, "after the window was worked")

    # EXIT ends the program with status 0.
    left, top, width, height = EXIT_RECT
    window.click(left + width // 2, top + height // 2)
    status = window.wait_exit(10)
    report.check(status == 0, "a click on EXIT ends the program with status 0",
                 f"status {status}")
    return strokes_1x


# Toolkit options on the command line: the program reads no command line, so none may act.
TOOLKIT_OPTIONS = ["-reverse", "-qwindowgeometry", "400x300+10+10", "-qwindowtitle", "Hello"]

# Names a screen reader announces under a Simplified Chinese locale.
CHINESE_NAMES = {"+": "加", "=": "等于", "C": "清除"}


class BusyMachine:
    """Two busy loops, each ended by `timeout` after `seconds` at the latest."""

    def __init__(self, seconds):
        self.loops = [subprocess.Popen(["timeout", str(seconds), "sh", "-c", "while :; do :; done"],
                                       stdin=subprocess.DEVNULL) for _ in range(2)]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for loop in self.loops:
            stop(loop)


def second_session(desktop, program, report, artifacts):
    """Toolkit options and a Chinese locale; right and middle presses, start-up focus, a key
    pressed by the screen reader, Enter on the label, Shift+Tab and Tab from the label, held
    Space and Enter on a busy machine, and Esc."""
    process = desktop.launch(program, "second", TOOLKIT_OPTIONS, lang="zh_CN.UTF-8")
    window = Window(desktop, process)
    geometry = window.geometry()
    report.check(geometry == WINDOW_PLACE + WINDOW_SIZE,
                 f"with {' '.join(TOOLKIT_OPTIONS)} the window is still 283x485 at (818, 297)",
                 f"xwininfo: {geometry[2]}x{geometry[3]} at ({geometry[0]}, {geometry[1]})")
    window.untitled(report, "with -qwindowtitle Hello on the command line")
    window.focus()
    reader = ScreenReader(process.pid, report)
    wait_for(lambda: len(reader.collect()) >= 18 and reader.display, 10, 0.2)
    report.require(reader.display is not None and "7" in reader.keys,
                   "AT-SPI shows the display line and the keys again")
    for face, name in CHINESE_NAMES.items():
        report.check(name in reader.keys, f"under zh_CN the {face} key is named {name!r}",
                     " ".join(sorted(reader.keys)))

    # Only the left button gives a key the focus: after a right and a middle press on 5,
    # Enter still presses the clear key.
    for button, what in ((3, "right"), (2, "middle")):
        window.press_with(button, "5")
        time.sleep(0.1)
        report.check(reader.focused_keys() == [], f"a {what} press on 5 leaves the focus off it",
                     ", ".join(reader.focused_keys()))
    window.key("Return")
    time.sleep(0.2)
    expect_display(reader, report, "", "Enter after those presses clears, it does not type 5")

    report.check(reader.press("7"), "AT-SPI offers a press action on the key named '7'")
    expect_display(reader, report, "7", "a key pressed through AT-SPI computes: display 7")
    # -reverse would mirror the display line: its text must still end at the right edge.
    shot = os.path.join(artifacts, "e2e-options.png")
    window.screenshot(shot)
    columns = [x for row in read_region(shot, (window.point(*DISPLAY_RECT[:2]) +
                                                DISPLAY_RECT[2:]))
               for x, level in enumerate(row) if level < 110]
    report.check(bool(columns) and min(columns) > DISPLAY_RECT[2] // 2,
                 "with -reverse the display's text still sits at the right edge",
                 f"dark columns {min(columns, default=None)}..{max(columns, default=None)}")
    report.check(reader.focused_keys() == [], "pressing through AT-SPI leaves the focus off the keys",
                 ", ".join(reader.focused_keys()))
    window.key("Return")
    expect_display(reader, report, "", "Enter with the focus on the display presses C")
    window.key("shift+Tab")
    time.sleep(0.2)
    report.check(reader.focused_keys() == [], "Shift+Tab from the display leaves the focus there",
                 ", ".join(reader.focused_keys()))
    window.key("Tab")
    now = wait_for(lambda: (lambda f: f if f == ["0"] else None)(reader.focused_keys()), 2)
    report.check(now == ["0"], "Tab from the display moves the focus to the 0 key",
                 f"focused: {reader.focused_keys()}")

    # Held keys on a busy machine: Space held on the focused 8 is one click; Enter held
    # repeats. The busy loops end by themselves after a few seconds in any case.
    window.click_key("8")
    expect_display(reader, report, "8", "click '8' gives it the focus")
    with BusyMachine(8):
        window.hold("space", 1.2)
        time.sleep(0.5)
        expect_display(reader, report, "88", "Space held 1.2 s on a busy machine clicks 8 once")
        window.hold("Return", 1.2)
        time.sleep(0.5)
    held = wait_for(lambda: (lambda t: t if len(t) >= 5 else None)(reader.display_text()), 3)
    held = held or reader.display_text()
    report.check(len(held) >= 5 and set(held) == {"8"},
                 "Enter held 1.2 s on the focused 8 repeats it", f"display reads {held!r}")
    window.key("Escape")
    status = window.wait_exit(10)
    report.check(status == 0, "Esc ends the program with status 0", f"status {status}")


def double_density_session(desktop, program, report, artifacts, strokes_1x):
    """At two device pixels per pixel the result is as bold as at one."""
    process = desktop.launch(program, "double", extra_env={"QT_SCALE_FACTOR": "2"})
    window = Window(desktop, process, scale=2)
    geometry = window.geometry()
    report.check(geometry[2:] == (566, 970), "at QT_SCALE_FACTOR=2 the window is 566x970",
                 f"xwininfo: {geometry[2]}x{geometry[3]}")
    window.focus()
    for face in "7+6=":
        window.click_key(face)
        time.sleep(0.2)
    shot = os.path.join(artifacts, "e2e-13-2x.png")
    time.sleep(0.5)
    window.screenshot(shot)
    width, dark = strokes(shot, window)
    report.check(dark > 0, "7 + 6 = draws 13 on the display at 2x",
                 f"{dark} dark pixels, screenshot {shot}")
    if strokes_1x and strokes_1x[0] > 0:
        share = width / strokes_1x[0]
        report.check(0.9 <= share <= 1.12, "the bold strokes of 13 are as wide at 2x as at 1x",
                     f"{width:.2f} px at 2x, {strokes_1x[0]:.2f} px at 1x (in window pixels)")
    window.key("Escape")
    status = window.wait_exit(10)
    report.check(status == 0, "Esc ends the double-density program with status 0",
                 f"status {status}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the installed deskcalc")
    parser.add_argument("--artifacts", help="folder for the screenshot and the logs")
    args = parser.parse_args()

    def sessions(report, workdir):
        artifacts = args.artifacts or workdir
        os.makedirs(artifacts, exist_ok=True)
        desktop = Desktop(workdir)
        try:
            desktop.start()
            strokes_1x = []
            for session in (lambda: strokes_1x.extend(
                                first_session(desktop, args.program, report, artifacts) or []),
                            lambda: second_session(desktop, args.program, report, artifacts),
                            lambda: double_density_session(desktop, args.program, report,
                                                           artifacts, strokes_1x)):
                try:
                    session()
                except Failed as failure:
                    print(f"stopped this session: {failure}", flush=True)
                    report.failures += 1
                except Exception as error:  # a tool or library misbehaving: report and go on
                    report.check(False, "the session ran to its end "
                                 f"({type(error).__name__}: {error})")
        finally:
            desktop.stop()

    def logs(report, workdir):
        for name in ("first", "second", "double"):
            log = os.path.join(workdir, f"{name}.log")
            if report.failures and os.path.exists(log) and os.path.getsize(log):
                print(f"--- output of the {name} program run:")
                print(open(log, errors="replace").read()[-4000:])
            if args.artifacts and os.path.exists(log):
                shutil.copy(log, os.path.join(args.artifacts, f"e2e-{name}.log"))

    return harness_main(sessions, "e2e", ["Xvfb", "dbus-daemon", "xdotool", "xprop", "xwininfo",
                                          "import", "convert"], atspi=True,
                        programs=[args.program], deadline=DEADLINE_SECONDS, after=logs)


if __name__ == "__main__":
    sys.exit(main())
