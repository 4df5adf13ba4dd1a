#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""The installed deskcalc when its X server goes away: during the start, and while it runs.

Each run starts an X server of its own (Xvfb) and the program on it, and ends the server: at a
moment of the start (a sweep of moments from the program's start to a little after its window
usually shows), and once with the window on screen. Before the window is on screen, a lost display
is one that cannot be reached: the fatal text ("运行时出错!", an empty line,
"错误信息：载入启动窗口失败") and one line "deskcalc: ..." with the cause. With the window on
screen, one line "deskcalc: the X display :N went away". Both end with status 255, never with a
signal, a hang or another status. Exit status 0 when every check passes, 1 when one fails, 77
when a tool is missing.

Usage: deskcalc_display_lost.py PROGRAM [RUNS]
"""

import os
import random
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import environment  # noqa: E402

FATAL = "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n"
LATEST_MOMENT = 0.15  # seconds after the start: the window is usually up by then


def one_run(program, env, moment):
    """Starts the program on a server of its own and ends the server `moment` seconds later, or
    with moment None once the window is on screen; returns (status, stderr, display, mapped)."""
    server, display = harness.start_xvfb(noreset=False)
    run_env = dict(env, DISPLAY=display)
    program_run = subprocess.Popen([program], env=run_env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    mapped = False
    if moment is None:
        mapped = bool(harness.windows_of(program_run.pid, run_env))
        time.sleep(0.2)  # the first paint is done
    else:
        time.sleep(moment)
    server.kill()
    server.wait()
    try:
        error = program_run.communicate(timeout=20)[1]
    except subprocess.TimeoutExpired:
        program_run.kill()
        error = program_run.communicate()[1]
        return "hang", error.decode("utf-8", "replace"), display, mapped
    status = program_run.returncode if program_run.returncode >= 0 else \
        f"signal {-program_run.returncode}"
    return status, error.decode("utf-8", "replace"), display, mapped


def main():
    args = harness.arguments(__doc__, 1, 2)
    program = args[0]
    runs = int(args[1]) if len(args) == 2 else 30

    def checks(report, workdir):
        runtime = os.path.join(workdir, "runtime")
        os.mkdir(runtime, 0o700)
        env = environment(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_", "DISPLAY",
                           "SESSION_MANAGER"), HOME=workdir, XDG_RUNTIME_DIR=runtime,
                          LC_ALL="C.UTF-8")

        status, error, display, mapped = one_run(program, env, None)
        report.require(mapped, "the window was on screen before its display went away",
                       f"status {status}, {error[-300:]!r}")
        report.check(status == 255 and error == f"deskcalc: the X display {display} went away\n",
                     "the display lost while running: one line, then 255",
                     f"status {status}, {error!r}")

        picker = random.Random(7)  # the same moments on every run of the test
        outcomes = {}
        for _ in range(runs):
            moment = picker.uniform(0, LATEST_MOMENT)
            status, error, display, _ = one_run(program, env, moment)
            lost = error == f"deskcalc: the X display {display} went away\n"
            unreachable = (error.startswith(FATAL) and error.count("\n") == 4 and
                           error.split("\r\n")[-1].startswith("deskcalc: "))
            kind = "running" if lost else "start" if unreachable else "other"
            outcomes[kind] = outcomes.get(kind, 0) + 1
            report.check(status == 255 and kind != "other",
                         f"the display lost {moment * 1000:.0f} ms after the start: " +
                         ("one line" if lost else "the fatal text and its cause") + ", then 255",
                         f"status {status}, {error[-200:]!r}")
        print(f"outcomes: {outcomes}", flush=True)

    return harness.main(checks, "display-lost", ["Xvfb", "xdotool", "timeout"],
                        programs=[program], display=False)


if __name__ == "__main__":
    sys.exit(main())
