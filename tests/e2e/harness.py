# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""What the end-to-end tests of deskcalc share: the report of their checks and the frame of their
main (skipped when a tool is missing, a private work folder, a deadline, the summary and the
status), the private X display and session bus, the servers they start, the program's window as
the X server shows it and as a screen reader reads it, and the screenshots' pixels.

A test prints every check as "ok    WHAT" or "FAIL  WHAT (DETAIL)"; its status is 0 when all
pass, 1 when one fails, 77 when a tool it needs is missing, 2 for a wrong command line.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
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


def windows_of(pid, env, timeout=20):
    """The ids of the visible windows of process pid on env's display, as soon as it has one, or
    [] when it has none within timeout seconds. Asked again and again rather than with xdotool's
    --sync, which gives up at the first X error, such as a window that goes while it looks."""
    def search():
        return run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                   check=False).stdout.split()
    return wait_for(search, timeout, 0.1) or []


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


def cannot_run(programs, missing):
    """Says why a test cannot run: SKIP when something is missing, 1 when one of programs is not
    a program; None when it can run."""
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    for program in programs:
        if not os.access(program, os.X_OK):
            print(f"FAIL  {program} is not a program")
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

def arguments(doc, *counts):
    """The command line's arguments when there are as many as one of counts; otherwise prints the
    usage (the last line of doc) and ends the test with status 2."""
    args = sys.argv[1:]
    if len(args) not in counts:
        print(doc.strip().splitlines()[-1])
        sys.exit(2)
    return args


def environment(dropped, **values):
    """This process's environment without the variables whose names start with one of dropped,
    and with values."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(tuple(dropped))}
    env.update(values)
    return env


def set_deadline(seconds, what="the test"):
    """From now, a Failed after seconds (signal.alarm(0) takes it back); a termination request
    (ctest's timeout) ends the test with status 1, through the finally blocks that end every
    process it started."""
    def on_alarm(signum, frame):
        raise Failed(f"{what} ran longer than {seconds} s")

    def on_term(signum, frame):
        raise SystemExit(1)

    signal.signal(signal.SIGALRM, on_alarm)
    signal.signal(signal.SIGTERM, on_term)
    signal.alarm(seconds)


def main(body, name, tools=(), atspi=False, programs=(), display=True, deadline=None,
         missing=(), after=None):
    """The frame of a test's main: skipped (77) when one of tools (with atspi also AT-SPI's Python
    binding) is not there or missing names something, 1 when one of programs is not a program;
    with display the test runs on a private X display (private_display(), first of all). Then
    body(report, workdir) runs with a new private folder, removed afterwards, within deadline
    seconds when given. A Failed that escapes body stops the test, as does any other error (its
    traceback printed); either counts as one failed check. Then after(report, workdir), when
    given, can show or keep the logs in the folder. Returns the test's status."""
    if (status := cannot_run(programs, missing_tools(tools, atspi) + list(missing))) is not None:
        return status
    if display:
        private_display()
    if deadline:
        set_deadline(deadline)
    report = Report()
    workdir = tempfile.mkdtemp(prefix=f"deskcalc-{name}.")
    try:
        body(report, workdir)
    except Failed as failure:
        print(f"stopped: {failure}", flush=True)
        report.failures += 1
    except Exception as error:  # a tool or library misbehaving: report it
        traceback.print_exc()
        print(f"stopped: {type(error).__name__}: {error}", flush=True)
        report.failures += 1
    finally:
        signal.alarm(0)
        try:
            if after:
                after(report, workdir)
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
    print(f"{report.failures} check(s) failed" if report.failures else "all checks passed")
    return 1 if report.failures else 0


def read_line(fd, timeout, message):
    """The first line written into the pipe fd (which it closes), such as a server's display or
    address; Failed(message) when none comes within timeout seconds."""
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


def start_xvfb(size=SCREEN, noreset=True, spawn=None):
    """A new Xvfb on a free display (it picks the number: -displayfd), in a session of its own;
    returns (process, display name such as ":3"). spawn(args, pass_fds=...) starts it instead of
    a plain Popen when given."""
    read_end, write_end = os.pipe()
    args = ["Xvfb", "-displayfd", str(write_end), *(["-noreset"] if noreset else []),
            "-nolisten", "tcp", "-screen", "0", f"{size[0]}x{size[1]}x24"]
    if spawn:
        server = spawn(args, pass_fds=[write_end])
    else:
        server = subprocess.Popen(args, pass_fds=[write_end], start_new_session=True,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        return server, ":" + read_line(read_end, 20, "Xvfb did not start")
    except Failed:
        stop(server)
        raise


def start_bus(env, spawn=None):
    """A private session bus with env, in a process group of its own, so that the accessibility
    services it starts on demand end with it; returns (process, address). spawn(args,
    pass_fds=...) starts it instead of a plain Popen when given."""
    read_end, write_end = os.pipe()
    args = ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_end}"]
    if spawn:
        bus = spawn(args, pass_fds=[write_end])
    else:
        bus = subprocess.Popen(args, pass_fds=[write_end], env=env, start_new_session=True,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        return bus, read_line(read_end, 20, "dbus-daemon did not start")
    except Failed:
        stop(bus)
        raise


def windows(env):
    """The visible windows of the display's program (and of its box), by id: their names."""
    found = run(["xdotool", "search", "--onlyvisible", "--class", "deskcalc"], env=env,
                check=False).stdout.split()
    return {window: run(["xdotool", "getwindowname", window], env=env, check=False).stdout.strip()
            for window in found}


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
        env = environment(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_"), DISPLAY=display,
                          XDG_RUNTIME_DIR=runtime, HOME=self.workdir, QT_QPA_PLATFORM="xcb",
                          QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.bus, env["DBUS_SESSION_BUS_ADDRESS"] = start_bus(env)
        self.env = env
        os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=env["DBUS_SESSION_BUS_ADDRESS"],
                          XDG_RUNTIME_DIR=runtime)
        print(f"Xvfb on {display} {SCREEN[0]}x{SCREEN[1]}, session bus "
              f"{env['DBUS_SESSION_BUS_ADDRESS'].split(',')[0]}", flush=True)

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
            stop(process)
        if self.bus:
            stop(self.bus)
            try:
                os.killpg(self.bus.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass


def stop(process):
    """Ends a process the test started: a termination request, and after 5 s a kill."""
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

    @staticmethod
    def descendants(root):
        """Every accessible below root, each as (its parent, it), parents before children."""
        stack = [root]
        while stack:
            node = stack.pop()
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    stack.append(child)
                    yield node, child

    def extents(self, accessible):
        box = accessible.get_extents(self.Atspi.CoordType.SCREEN)
        return (box.x, box.y, box.width, box.height)

    def collect(self):
        """Finds the push buttons and the accessible lying over the display line."""
        Atspi = self.Atspi
        left, top = WINDOW_PLACE
        display_box = (left + DISPLAY_RECT[0], top + DISPLAY_RECT[1]) + DISPLAY_RECT[2:]
        buttons = []
        for node, child in self.descendants(self.app):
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
