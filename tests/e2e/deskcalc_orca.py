#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""End-to-end test of an installed deskcalc with the Orca screen reader.

For each language (English, and Simplified Chinese under zh_CN.UTF-8) it starts a private Xvfb
display, a private session bus with the accessibility bus, speech-dispatcher speaking into
libao's silent "null" driver, and Orca with its debug log on; then it runs the program, works it
with real keys and pointer clicks (xdotool), and checks what Orca said: every utterance is a
"SPEECH OUTPUT: '...'" line of Orca's debug log. Every check is printed; the exit status is 0
when all pass, 1 when one fails, 77 when a tool it needs is missing.

Orca is Debian's /usr/bin/orca, run through its own main() with two differences, both about the
machine rather than the screen reader: its check for another Orca of the same user looks at the
whole machine (and --replace would kill that one), so it is skipped, the test's session being
private; and its debug log is opened line-buffered, so that each utterance can be read as soon as
Orca has said it.

Usage: deskcalc_orca.py PROGRAM [--artifacts DIR] [--lang LANG]
"""

import argparse
import gettext
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import KEYS, SCREEN, WINDOW_SIZE, Failed, run, stop, wait_for  # noqa: E402

ORCA = "/usr/bin/orca"
PLACE = ((SCREEN[0] - WINDOW_SIZE[0]) // 2, (SCREEN[1] - WINDOW_SIZE[1]) // 2)

# What each language calls the display, an empty display, the clear key, the keys clicked where
# their names are not the English ones of KEYS, and the Enter key (Qt's name for it, which Orca 51
# says as a key's shortcut). The digit keys are named by their digits in both.
LANGUAGES = {
    "C.UTF-8": {"display": "display", "empty": "empty", "clear": "clear", "keys": {},
                "enter": "Enter"},
    "zh_CN.UTF-8": {"display": "显示", "empty": "空", "clear": "清除",
                    "keys": {"C": "清除", "+": "加", "/": "除", "=": "等于"}, "enter": "回车"},
}

SECONDS_PER_LANGUAGE = 120  # the whole run of one language, on a busy machine; ctest allows both

# Runs Orca's own front door (/usr/bin/orca) as the module docstring says.
ORCA_LAUNCHER = r"""
import sys
path, log = sys.argv[1], sys.argv[2]
sys.argv = [path] + sys.argv[3:]
front = {"__name__": "orca_front_door", "__file__": path}
exec(compile(open(path).read(), path, "exec"), front)
front["otherOrcas"] = lambda: []
from orca import debug
debug.debugLevel = debug.LEVEL_INFO
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(log, "w", buffering=1)
sys.exit(front["main"]())
"""

SPEECHD_CONF = """\
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
"""


class Speech:
    """Orca's utterances as its debug log records them, read as they come."""

    # A record of the log starts with its time, "18:57:52.543699 - "; Orca 51 continues a long
    # record on lines of its own, indented. An utterance's record is the text in quotes, then in
    # Orca 43 at most a voice name and the voice's settings, glued to the quote; in Orca 48 a
    # space and the settings; in Orca 51 the settings glued again, spread over several lines.
    RECORD = re.compile(r"\d\d:\d\d:\d\d\.\d+ - ")
    UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?\s*(?:\{.*\})?\s*", re.DOTALL)

    def __init__(self, path):
        self.path = path
        self.lines = []  # every utterance so far, in order
        self._seen = 0  # utterances already looked at by expect()
        self._offset = 0
        self._partial = b""  # the end of the log after its last full line
        self._record = None  # the lines of the last record begun, which more lines may continue

    def _read(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self._offset)
                data = log.read()
        except FileNotFoundError:
            return
        self._offset += len(data)
        complete, newline, self._partial = (self._partial + data).rpartition(b"\n")
        if newline:
            self.take(complete.decode("utf-8", errors="replace").split("\n"))

    def take(self, lines):
        """Adds the utterances of these full lines of the log. A record is taken when a line
        that does not continue it comes: until then more of its lines may come."""
        for line in lines:
            if line[:1].isspace() and self._record is not None:
                self._record.append(line.strip())
                continue
            self._finish()
            start = self.RECORD.match(line)
            if start:
                self._record = [line[start.end():]]

    def _finish(self):
        if self._record is not None:
            said = self.UTTERANCE.fullmatch(" ".join(self._record))
            if said:
                self.lines.append(said.group(1))
        self._record = None

    def mark(self):
        """From now on expect() looks only at what is said after this call."""
        self._read()
        self._seen = len(self.lines)

    def expect(self, predicate, timeout, alive=None):
        """Waits until an utterance said since the last mark satisfies predicate; returns it,
        or None after timeout seconds or when the process `alive` has ended."""
        end = time.monotonic() + timeout
        while True:
            if alive is not None and alive.poll() is not None:
                end = 0  # one more look at the log, then give up
            self._read()
            for said in self.lines[self._seen:]:
                if predicate(said):
                    return said
            if time.monotonic() >= end:
                return None
            time.sleep(0.05)

    def since_mark(self):
        self._read()
        return self.lines[self._seen:]


class Session:
    """A private X display, session bus, speech server and Orca; torn down however it ends."""

    def __init__(self, workdir, lang):
        self.workdir = workdir
        self.lang = lang
        self.groups = []  # processes that lead a process group of their own, last first
        self.logs = []
        self.env = None
        self.speech = None

    def spawn(self, args, name, env=None, **kwargs):
        """Starts a process in a process group of its own, its output in NAME.log."""
        log = open(os.path.join(self.workdir, f"{name}.log"), "w")
        self.logs.append(log)
        process = subprocess.Popen(args, env=env or self.env, stdin=subprocess.DEVNULL,
                                   stdout=kwargs.pop("stdout", log), stderr=log,
                                   start_new_session=True, **kwargs)
        self.groups.insert(0, process)
        return process

    def start(self, report):
        home = os.path.join(self.workdir, "home")
        runtime = os.path.join(self.workdir, "runtime")
        for folder in (home, runtime):
            os.mkdir(folder, 0o700)
        # libao reads its default driver from ~/.libao: "null" plays nothing, needs no device.
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        speechd_conf = os.path.join(self.workdir, "speechd")
        os.mkdir(speechd_conf)
        with open(os.path.join(speechd_conf, "speechd.conf"), "w") as conf:
            conf.write(SPEECHD_CONF)

        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_", "LC_",
                                    "SPEECHD_", "GTK_", "GSETTINGS_"))
               and k not in ("LANG", "LANGUAGE", "DISPLAY")}
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, LANG=self.lang,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
        self.env = env

        _, env["DISPLAY"] = harness.start_xvfb(
            spawn=lambda args, **kwargs: self.spawn(args, "xvfb", **kwargs))

        # The accessibility bus and its registry are started by the session bus on demand, in
        # the bus's process group.
        _, env["DBUS_SESSION_BUS_ADDRESS"] = harness.start_bus(
            env, spawn=lambda args, **kwargs: self.spawn(args, "dbus", **kwargs))

        socket = os.path.join(runtime, "speechd.sock")
        self.spawn(["speech-dispatcher", "--run-single", "--timeout", "0", "--log-level", "2",
                     "--config-dir", speechd_conf, "--socket-path", socket,
                     "--log-dir", self.workdir], "speechd", stdout=subprocess.DEVNULL,
                    env=dict(env, LANG="C.UTF-8"))  # a service: needs no generated locale
        env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        report.require(wait_for(lambda: os.path.exists(socket), 20),
                       "speech-dispatcher listens on its private socket")

        log = os.path.join(self.workdir, "orca-debug.log")
        self.speech = Speech(log)
        with open(ORCA) as front_door:  # Orca's own interpreter, with its modules
            python = front_door.readline()[2:].strip() or "/usr/bin/python3"
        orca = self.spawn([python, "-c", ORCA_LAUNCHER, ORCA, log,
                            "--user-prefs", os.path.join(home, "orca"),
                            "--disable", "braille"], "orca")
        started = _translate("Screen reader on.", self.lang)
        said = self.speech.expect(lambda s: s == started, 40, alive=orca)
        report.require(said is not None, f"Orca starts and says {started!r}",
                       "; ".join(self.speech.since_mark()[-5:]))

    def stop(self):
        for process in self.groups:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except (ProcessLookupError, PermissionError):
                pass
        for process in self.groups:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                pass
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            stop(process)
        for log in self.logs:
            log.close()


def _translate(text, lang):
    """Orca's own translation of one of its messages."""
    language = lang.split(".")[0]
    return gettext.translation("orca", "/usr/share/locale", languages=[language],
                               fallback=True).gettext(text)


def click(env, face):
    left, top, width, height = KEYS[face][1]
    x, y = PLACE[0] + left + width // 2, PLACE[1] + top + height // 2
    run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], env=env)


def key(env, name):
    run(["xdotool", "key", "--clearmodifiers", name], env=env)


def named(name):
    """Does an utterance announce a control named `name` (its name, then its role)?"""
    return lambda said: said.split(" ", 1)[0] == name and said not in (name, name + ".")


def spoken(content):
    """Does an utterance read exactly `content`? Orca ends a message with a full stop."""
    return lambda said: said in (content, content + ".")


def echoed(before):
    """A key typed: Orca echoes it, once, before the display's news (Orca 43 "space ", 51
    "space"). Nothing else may come between, a word for the news' kind above all."""
    return len(before) == 1


def focused(before, name, shortcut):
    """A key clicked: Orca may name the key the click focuses, and Orca 51 may say the key's
    shortcut after it (also alone, for a key that had the focus already), before the display's
    news; nothing else may come between."""
    rest = before[1:] if before and named(name)(before[0]) else before
    return len(rest) <= 1 and all(spoken(shortcut)(said) for said in rest)


def work(session, program, report):
    """Starts the program under Orca, works it by keyboard and pointer, and checks what Orca
    said after each step."""
    words = LANGUAGES[session.lang]
    speech, env = session.speech, session.env
    speech.mark()
    process = session.spawn([program], "deskcalc", env=dict(env))
    display = words["display"]
    said = speech.expect(lambda s: s.split(" ", 1)[0] == display, 30, alive=process)
    report.check(said is not None and not any(c.isdigit() for c in said),
                 f"at start Orca announces the focused display by its name {display!r}",
                 f"said {speech.since_mark()}")

    # (what the user does, what Orca must say after it, what the step checks, and for a key
    # pressed what else Orca may say in the step before the display's news)
    steps = [(lambda: key(env, "Tab"), named("0"), "Tab moves to the 0 key: Orca names it", None),
             (lambda: key(env, "Tab"), named("1"), "Tab moves to the 1 key: Orca names it", None),
             (lambda: key(env, "space"), spoken("1"), "Space presses 1: Orca says 1", echoed),
             (lambda: key(env, "Tab"), named("2"), "Tab moves to the 2 key: Orca names it", None),
             (lambda: key(env, "space"), spoken("12"), "Space presses 2: Orca says 12", echoed),
             (lambda: key(env, "shift+Tab"), named("1"),
              "Shift+Tab moves back to the 1 key: Orca names it", None),
             (lambda: key(env, "shift+Tab"), named("0"),
              "Shift+Tab moves back to the 0 key: Orca names it", None),
             (lambda: key(env, "shift+Tab"), named(words["clear"]),
              f"Shift+Tab wraps round to the clear key: Orca names it {words['clear']!r}", None)]
    # Clicks: whether Orca names a key that a click focuses depends on its own handling of the
    # press and the focus event; the display's content is checked.
    results = []
    for faces, shown in (("C", [words["empty"]]), ("7+3=", ["7", "7", "3", "10"]),
                         ("1/0=", ["1", "1", "0", "1.#INF"])):
        for face, content in zip(faces, shown):
            name = words["keys"].get(face, KEYS[face][0])
            steps.append((lambda face=face: click(env, face), spoken(content),
                          f"click {face!r} in {faces!r}: Orca says {content}",
                          lambda before, name=name: focused(before, name, words["enter"])))
            results.append(content)
    contents = {"1", "12", *results}
    for action, expected, what, alone in steps:
        speech.mark()
        action()
        said = speech.expect(expected, 10, alive=process)
        report.check(said is not None, what, f"said {speech.since_mark()}")
        if said is not None and alone is not None:
            step = speech.since_mark()
            before = step[:step.index(said)]
            report.check(alone(before), f"{what} bare, with nothing before it but the key",
                         f"said {step}")
    # Each key action's content is said once: the contents Orca said in all, in order.
    said = [s.rstrip(".") for s in speech.lines if s.rstrip(".") in contents]
    report.check(said == ["1", "12", *results], "Orca says each new display content once",
                 f"said {said}")
    key(env, "Escape")
    try:
        status = process.wait(10)
    except subprocess.TimeoutExpired:
        status = None
    report.check(status == 0, "Esc ends the program with status 0", f"status {status}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the installed deskcalc")
    parser.add_argument("--artifacts", help="folder for Orca's debug log and the other logs")
    parser.add_argument("--lang", action="append", choices=list(LANGUAGES),
                        help="the language(s) to run; all when not given")
    args = parser.parse_args()

    def languages(report, workdir):
        for lang in args.lang or list(LANGUAGES):
            print(f"--- {lang}", flush=True)
            folder = os.path.join(workdir, lang)
            os.mkdir(folder)
            session = Session(folder, lang)
            harness.set_deadline(SECONDS_PER_LANGUAGE, f"the {lang} run")
            try:
                session.start(report)
                work(session, args.program, report)
            except Failed as failure:
                print(f"stopped the {lang} run: {failure}", flush=True)
                report.failures += 1
            finally:
                signal.alarm(0)
                session.stop()
                if args.artifacts:
                    os.makedirs(args.artifacts, exist_ok=True)
                    for name in os.listdir(folder):
                        if name.endswith(".log"):
                            shutil.copy(os.path.join(folder, name),
                                        os.path.join(args.artifacts, f"orca-{lang}-{name}"))

    return harness.main(languages, "orca", ["Xvfb", "dbus-daemon", "xdotool", "speech-dispatcher"],
                        programs=[args.program], display=False,
                        missing=[] if os.path.exists(ORCA) else ["orca"])


if __name__ == "__main__":
    sys.exit(main())
