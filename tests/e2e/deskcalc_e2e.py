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
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings

SKIP = 77
SCREEN = (1920, 1080)
WINDOW_SIZE = (283, 485)
WINDOW_PLACE = ((SCREEN[0] - 283) // 2, (SCREEN[1] - 485) // 2)  # (818, 297)

# The keys by face, with the name a screen reader announces and the key's rectangle in the
# window (left, top, width, height). Faces as the engine tests write them: D is DEL, C clear.
KEYS = {
    "0": ("0", (10, 421, 129, 55)),
    "1": ("1", (10, 360, 61, 55)),
    "2": ("2", (78, 360, 60, 55)),
    "3": ("3", (145, 361, 60, 54)),
    "4": ("4", (10, 301, 61, 54)),
    "5": ("5", (78, 301, 61, 54)),
    "6": ("6", (144, 301, 61, 54)),
    "7": ("7", (10, 242, 61, 54)),
    "8": ("8", (78, 242, 62, 54)),
    "9": ("9", (144, 242, 61, 54)),
    "=": ("equals", (211, 361, 63, 113)),
    ".": ("point", (145, 421, 60, 55)),
    "+": ("plus", (211, 301, 61, 54)),
    "-": ("minus", (211, 242, 61, 54)),
    "*": ("times", (211, 182, 61, 54)),
    "/": ("divide", (144, 182, 61, 54)),
    "D": ("delete", (78, 182, 62, 54)),
    "C": ("clear", (10, 182, 61, 54)),
}
DISPLAY_RECT = (14, 46, 255, 56)
EXIT_RECT = (112, 115, 160, 56)
BODY_POINT = (100, 110)  # plain body between the display, the circle signs and EXIT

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


class Failed(Exception):
    """A step that the following steps depend on did not work."""


class Report:
    def __init__(self):
        self.failures = 0

    def check(self, ok, what, detail=""):
        print(("ok    " if ok else "FAIL  ") + what + (f"  ({detail})" if detail else ""),
              flush=True)
        if not ok:
            self.failures += 1
        return ok

    def require(self, ok, what, detail=""):
        if not self.check(ok, what, detail):
            raise Failed(what)


def run(args, timeout=20, env=None, check=True):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout, env=env,
                          check=check, stdin=subprocess.DEVNULL)


def wait_for(predicate, timeout, interval=0.05):
    """Polls predicate until it returns something true or timeout seconds pass; returns the
    last value."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= end:
            return value
        time.sleep(interval)


def missing_tools(tools, atspi=False):
    """The tools of `tools` not on PATH, and with atspi AT-SPI's Python binding when it is
    missing."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if atspi:
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi  # noqa: F401
        except (ImportError, ValueError):
            missing.append("python3-gi with Atspi 2.0")
    return missing


def cannot_run(program, missing):
    """Says why a test cannot run: SKIP when something is missing, 1 when program is not an
    installed program; None when it can run."""
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    if not os.access(program, os.X_OK):
        print(f"FAIL  {program} is not an installed program")
        return 1
    return None


def private_display():
    """The private X display tools/setup/private_display.sh started for this test (its name, such as
    ":3"). Without one the test runs itself again under that helper, which ends with 77 when Xvfb
    is missing. Called first thing, before anything is started that would be left behind."""
    display = os.environ.get("DESKCALC_PRIVATE_DISPLAY")
    if display:
        return display
    helper = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                          "tools", "setup", "private_display.sh")
    sys.stdout.flush()
    sys.stderr.flush()
    os.execv("/bin/bash", ["bash", os.path.normpath(helper), "--", sys.executable,
                           os.path.abspath(sys.argv[0]), *sys.argv[1:]])


class Desktop:
    """The private session bus on the private X display, and every process started on them."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.bus = None
        self.programs = []
        self.env = None

    def start(self):
        display = os.environ["DESKCALC_PRIVATE_DISPLAY"]

        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(runtime, 0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_"))}
        env.update(DISPLAY=display, XDG_RUNTIME_DIR=runtime, HOME=self.workdir,
                   QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")

        # The bus runs in a process group of its own, so that the accessibility services it
        # starts on demand are ended with it.
        read_end, write_end = os.pipe()
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             f"--print-address={write_end}"],
            pass_fds=[write_end], env=env, start_new_session=True, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(read_end, 20,
                                                          "dbus-daemon did not start")
        self.env = env
        os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=env["DBUS_SESSION_BUS_ADDRESS"],
                          XDG_RUNTIME_DIR=runtime)
        print(f"Xvfb on {display} {SCREEN[0]}x{SCREEN[1]}, session bus "
              f"{env['DBUS_SESSION_BUS_ADDRESS'].split(',')[0]}", flush=True)

    @staticmethod
    def _read_line(fd, timeout, message):
        data = b""
        end = time.monotonic() + timeout
        try:
            while not data.endswith(b"\n"):
                left = end - time.monotonic()
                if left <= 0 or not select.select([fd], [], [], left)[0]:
                    raise Failed(message)
                chunk = os.read(fd, 256)
                if not chunk:
                    raise Failed(message)
                data += chunk
        finally:
            os.close(fd)
        return data.decode().strip()

    def launch(self, program, name, args=(), lang="C.UTF-8", extra_env=None):
        log = open(os.path.join(self.workdir, f"{name}.log"), "w")
        env = {k: v for k, v in self.env.items()
               if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
        env.update(LANG=lang, **(extra_env or {}))
        process = subprocess.Popen([program, *args], env=env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT)
        self.programs.append(process)
        return process

    def stop(self):
        for process in self.programs:
            _stop(process)
        if self.bus:
            _stop(self.bus)
            try:
                os.killpg(self.bus.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass


def _stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(5)


class Window:
    """The program's top-level window as the X server sees it, at `scale` device pixels per
    pixel: places given to it are in the window's own pixels."""

    def __init__(self, desktop, process, scale=1):
        self.desktop = desktop
        self.process = process
        self.scale = scale
        found = run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible",
                     "--pid", str(process.pid)], timeout=30, check=False)
        ids = found.stdout.split()
        if not ids:
            raise Failed("the window was not mapped within 20 s")
        self.id = ids[0]
        self.ids = ids  # every visible window of the process

    def geometry(self):
        info = run(["xwininfo", "-id", self.id]).stdout
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def property(self, name):
        """The property as xprop prints it after '=' (or ':' when absent), stripped."""
        out = run(["xprop", "-id", self.id, name]).stdout.strip()
        if "=" in out:
            return out.split("=", 1)[1].strip()
        return None  # "not found"

    def place(self):
        width, height = WINDOW_SIZE[0] * self.scale, WINDOW_SIZE[1] * self.scale
        return (SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2

    def point(self, x, y):
        left, top = self.place()
        return left + x * self.scale, top + y * self.scale

    def click(self, x, y):
        sx, sy = self.point(x, y)
        run(["xdotool", "mousemove", "--sync", str(sx), str(sy), "click", "1"])

    def click_key(self, face):
        left, top, width, height = KEYS[face][1]
        self.click(left + width // 2, top + height // 2)

    def drag(self, x, y, dx, dy):
        sx, sy = self.point(x, y)
        run(["xdotool", "mousemove", "--sync", str(sx), str(sy), "mousedown", "1",
             "mousemove", "--sync", str(sx + dx // 2), str(sy + dy // 2),
             "mousemove", "--sync", str(sx + dx), str(sy + dy), "mouseup", "1"])

    def key(self, name):
        run(["xdotool", "key", "--clearmodifiers", name])

    def hold(self, name, seconds):
        run(["xdotool", "keydown", name, "sleep", str(seconds), "keyup", name])

    def press_with(self, button, face):
        """A press and release of a mouse button other than the left one on a key."""
        left, top, width, height = KEYS[face][1]
        sx, sy = self.point(left + width // 2, top + height // 2)
        run(["xdotool", "mousemove", "--sync", str(sx), str(sy), "click", str(button)])

    def untitled(self, report, when):
        for name in ("WM_NAME", "_NET_WM_NAME"):
            value = self.property(name)
            report.check(value in (None, "", '""'), f"{name} is empty or absent {when}",
                         f"xprop: {value if value is not None else 'not set'}")

    def focus(self):
        run(["xdotool", "windowfocus", "--sync", self.id], check=False)

    def screenshot(self, path):
        run(["import", "-display", self.desktop.env["DISPLAY"], "-window", "root", path])

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None


class ScreenReader:
    """What AT-SPI tells about the program: its keys and its display line."""

    def __init__(self, pid, report):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        self.Atspi = Atspi
        Atspi.init()
        self.app = wait_for(lambda: self._find_app(pid), 20, 0.2)
        report.require(self.app is not None, "AT-SPI lists the program's application")
        self.keys = {}  # accessible name -> accessible
        self.display = None
        self.window = None

    def _find_app(self, pid):
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                return app
        return None

    def extents(self, accessible):
        box = accessible.get_extents(self.Atspi.CoordType.SCREEN)
        return (box.x, box.y, box.width, box.height)

    def collect(self):
        """Finds the push buttons and the accessible lying over the display line."""
        Atspi = self.Atspi
        left, top = WINDOW_PLACE
        display_box = (left + DISPLAY_RECT[0], top + DISPLAY_RECT[1]) + DISPLAY_RECT[2:]
        buttons = []
        stack = [self.app]
        while stack:
            node = stack.pop()
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is None:
                    continue
                stack.append(child)
                role = child.get_role()
                if role == Atspi.Role.PUSH_BUTTON:
                    buttons.append(child)
                elif role in (Atspi.Role.FRAME, Atspi.Role.WINDOW, Atspi.Role.FILLER) and \
                        node is self.app:
                    self.window = child
                if role == Atspi.Role.LABEL and self.extents(child) == display_box:
                    self.display = child
        for button in buttons:
            self.keys[button.get_name()] = button
        return buttons

    def display_text(self):
        """The display's accessible name is what it is ("display", "显示") and then, after a
        space, the entry it shows; an entry holds no space."""
        self.display.clear_cache()
        return self.display.get_name().partition(" ")[2]

    def focused_keys(self):
        names = []
        for name, key in self.keys.items():
            key.clear_cache()
            if key.get_state_set().contains(self.Atspi.StateType.FOCUSED):
                names.append(name)
        return names

    def press(self, name):
        """Presses a key through its AT-SPI action, as a screen reader's user would."""
        key = self.keys[name]
        for i in range(self.Atspi.Action.get_n_actions(key)):
            with warnings.catch_warnings():  # the plain name is deprecated, not gone
                warnings.simplefilter("ignore", DeprecationWarning)
                name = self.Atspi.Action.get_action_name(key, i)
            if name in ("Press", "press", "click"):
                return self.Atspi.Action.do_action(key, i)
        return False


def expect_display(reader, report, expected, what):
    seen = wait_for(lambda: (lambda t: t if t == expected else None)(reader.display_text()), 3)
    if seen is None:
        seen = reader.display_text()
    return report.check(seen == expected, what, f"display reads {seen!r}, expected {expected!r}")


def read_ppm(path, *operations):
    """The screenshot after ImageMagick's operations, as (width, height, RGB bytes row by row),
    read from a binary PPM: ImageMagick 6 and 7 write the same one."""
    ppm = subprocess.run(["convert", path, *operations, "-depth", "8", "ppm:-"],
                         capture_output=True, timeout=30, check=True,
                         stdin=subprocess.DEVNULL).stdout
    fields = []
    pos = 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        if ppm[pos:pos + 1] == b"#":
            pos = ppm.index(b"\n", pos) + 1
            continue
        end = pos
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[pos:end])
        pos = end
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    pixels = ppm[pos:pos + 3 * width * height]
    if fields[0] != b"P6" or int(fields[3]) != 255 or len(pixels) != 3 * width * height:
        raise Failed(f"convert wrote no 8-bit binary PPM of {path}")
    return width, height, pixels


def read_pixels(path, points):
    """RGB of the screenshot at the given screen points."""
    width, _, pixels = read_ppm(path)
    result = []
    for x, y in points:
        i = 3 * (y * width + x)
        result.append(tuple(pixels[i:i + 3]))
    return result


def read_region(path, box):
    """Grey levels of a rectangle (left, top, width, height) of the screenshot, row by row."""
    left, top, width, height = box
    raw = subprocess.run(["convert", path, "-crop", f"{width}x{height}+{left}+{top}",
                          "-colorspace", "Gray", "-depth", "8", "gray:-"], capture_output=True,
                         timeout=30, check=True, stdin=subprocess.DEVNULL).stdout
    return [raw[y * width:(y + 1) * width] for y in range(height)]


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
            _stop(loop)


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

    missing = missing_tools(["Xvfb", "dbus-daemon", "xdotool", "xprop", "xwininfo", "import",
                             "convert"], atspi=True)
    if (status := cannot_run(args.program, missing)) is not None:
        return status
    private_display()

    def on_alarm(signum, frame):
        raise Failed(f"the test ran longer than {DEADLINE_SECONDS} s")

    def on_term(signum, frame):
        raise SystemExit(1)

    signal.signal(signal.SIGALRM, on_alarm)
    signal.signal(signal.SIGTERM, on_term)
    signal.alarm(DEADLINE_SECONDS)

    report = Report()
    workdir = tempfile.mkdtemp(prefix="deskcalc-e2e.")
    artifacts = args.artifacts or workdir
    os.makedirs(artifacts, exist_ok=True)
    desktop = Desktop(workdir)
    try:
        desktop.start()
        strokes_1x = []
        for session in (lambda: strokes_1x.extend(
                            first_session(desktop, args.program, report, artifacts) or []),
                        lambda: second_session(desktop, args.program, report, artifacts),
                        lambda: double_density_session(desktop, args.program, report, artifacts,
                                                       strokes_1x)):
            try:
                session()
            except Failed as failure:
                print(f"stopped this session: {failure}", flush=True)
                report.failures += 1
            except Exception as error:  # a tool or library misbehaving: report and go on
                report.check(False, f"the session ran to its end ({type(error).__name__}: {error})")
    except Failed as failure:
        report.check(False, str(failure))
    finally:
        signal.alarm(0)
        desktop.stop()
        for name in ("first", "second", "double"):
            log = os.path.join(workdir, f"{name}.log")
            if report.failures and os.path.exists(log) and os.path.getsize(log):
                print(f"--- output of the {name} program run:")
                print(open(log, errors="replace").read()[-4000:])
            if args.artifacts and os.path.exists(log):
                shutil.copy(log, os.path.join(artifacts, f"e2e-{name}.log"))
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"{report.failures} check(s) failed" if report.failures else "all checks passed")
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main())
