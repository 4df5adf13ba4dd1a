#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""The installed deskcalc on an X display under a scan of address-space limits (prlimit --as).

At each limit the program either starts (its window appears, and a termination request ends it
with status 0) or it cannot, and then it ends with status 255 (-1) after writing the fatal text:
"分配 N 字节内存失败!" for a request for memory that could not be met, or "载入启动窗口失败"
where the window system's libraries could not even be mapped. Where the fatal box shows, the
test presses its OK; where the window system's libraries could not be mapped, the cause named
is memory. Never an abort, a crash or a hang: `timeout` ends a program that does not end, and
that counts as a failure. Below the scan the dynamic loader cannot map the program's libraries
at all, before any of its code runs.

A session reserves only the address space it uses: at rest, without a limit, the program maps
less than ROOMY_MB, and every start under a limit of ROOMY_MB or more works, also at the limits
where arenas or stacks reserved for nothing used to run out later (250 and 375 MB). Exit status 0 when every check passes, 1 when
one fails, 77 when a tool is missing.

Usage: deskcalc_out_of_memory.py PROGRAM [FIRST_MB LAST_MB STEP_MB]
"""

import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Failed, environment, run, wait_for, windows  # noqa: E402

GUARD_SECONDS = 30  # timeout's limit for one start; a program still there then hangs
HEAD = "运行时出错!\r\n\r\n错误信息："
OUT_OF_MEMORY = re.compile(re.escape(HEAD) + r"分配 (\d+) 字节内存失败!\r\n")
NO_WINDOW = HEAD + "载入启动窗口失败\r\n"
# The address space a session needs, with a clear margin: at rest the program maps about 95 MB
# (Qt 6.4 and 6.8, 15 processors or 2), where malloc's arenas and 8 MiB thread stacks took
# 388 MB for the same 34 MB resident.
ROOMY_MB = 160
EXTRA_LIMITS = (250, 375)  # once 2 of 3 starts failed there, for an arena or a stack


def one_start(limit_mb, program, env, workdir):
    """Starts the program under the limit; returns (outcome, status, detail)."""
    error_path = os.path.join(workdir, f"stderr-{limit_mb}")
    with open(error_path, "w") as error:
        # --foreground: a termination request reaches the program once, not again through
        # timeout's process group.
        guard = subprocess.Popen(["timeout", "--foreground", "-s", "KILL", str(GUARD_SECONDS),
                                  "prlimit",
                                  f"--as={limit_mb << 20}", program],
                                 env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=error)
    outcome = None

    def settled():
        if guard.poll() is not None:
            return "ended"
        shown = windows(env)
        if "错误" in shown.values():
            return "box"
        return "started" if shown else None

    def press_ok():
        # A press that reaches the box before it takes keys is lost, as a click on a window that
        # is still coming up would be: pressed again, until the program has ended.
        def pressed():
            if guard.poll() is not None:
                return True
            box = next((w for w, name in windows(env).items() if name == "错误"), None)
            if box:
                run(["xdotool", "key", "--window", box, "Return"], env=env, check=False)
            return False
        wait_for(pressed, GUARD_SECONDS, 0.5)

    state = wait_for(settled, GUARD_SECONDS + 5, 0.1)
    if state == "box":
        press_ok()
        outcome = "box"
    elif state == "started":
        outcome = "started"
        guard.send_signal(signal.SIGTERM)  # timeout passes it on: the window's close request
        # A request that failed just after the window showed (its first paint's) brings up the
        # box now: the termination request was answered before it, and the program waits for
        # the box's OK (a new request would end it, with 255 as OK does).
        if wait_for(lambda: "ended" if guard.poll() is not None else settled() == "box" and "box",
                    GUARD_SECONDS, 0.1) == "box":
            press_ok()
    status = guard.wait(GUARD_SECONDS + 5)
    text = open(error_path, encoding="utf-8", errors="replace", newline="").read()
    return outcome or "ended", status, text


def resting_address_space(program, env):
    """The address space (VmSize, in kB) of the program at rest, started without a limit."""
    started = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not wait_for(lambda: windows(env) or started.poll() is not None, GUARD_SECONDS, 0.1) \
                or started.poll() is not None:
            raise Failed("the program did not start without a limit")
        time.sleep(1)  # the start's work done, its pooled threads idle
        with open(f"/proc/{started.pid}/status") as status:
            fields = dict(line.split(":", 1) for line in status)
        return int(fields["VmSize"].split()[0]), int(fields["VmRSS"].split()[0])
    finally:
        started.send_signal(signal.SIGTERM)
        started.wait(GUARD_SECONDS)


def main():
    args = harness.arguments(__doc__, 1, 4)
    program = args[0]
    first, last, step = (int(a) for a in args[1:]) if len(args) == 4 else (80, 240, 8)

    def checks(report, workdir):
        outcomes = []
        env = environment(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_"),
                          DISPLAY=harness.private_display(), HOME=workdir, LC_ALL="C.UTF-8")

        size, resident = resting_address_space(program, env)
        report.check(size < ROOMY_MB << 10,
                     f"at rest the program maps less than {ROOMY_MB} MB of address space",
                     f"{size} kB mapped, {resident} kB resident")

        for limit in [*range(first, last + 1, step), *EXTRA_LIMITS]:
            outcome, status, text = one_start(limit, program, env, workdir)
            shown = OUT_OF_MEMORY.search(text)
            what = f"{limit} MB: "
            if limit >= ROOMY_MB:
                report.check(outcome == "started" and status == 0,
                             what + "room enough: started; a termination request ends it with 0",
                             f"{outcome}, status {status}, {text[-300:]!r}")
            elif outcome == "started" and status == 0:
                report.check(True, what + "started; a termination request ends it with 0")
            elif outcome == "started":
                # Started, and then a later request (the first paint's, a thread's) failed.
                report.check(status == 255 and shown is not None,
                             what + "started, then the fatal text for a failed request and 255",
                             f"status {status}, {shown.group(0).strip() if shown else text!r}")
            elif status == 127 and "error while loading shared libraries" in text:
                report.check(True, what + "the loader cannot map the program (below the scan)",
                             text.strip().splitlines()[-1])
            elif outcome == "box":
                report.check(status == 255 and shown is not None,
                             what + "the fatal box for the failed request, then 255",
                             f"status {status}, {shown.group(0).strip() if shown else text!r}")
            elif NO_WINDOW in text:
                # The libraries of the window system could not be mapped: the cause, on the
                # line after the fatal text, is memory.
                cause = text[text.index(NO_WINDOW) + len(NO_WINDOW):].strip()
                report.check(status == 255 and "out of memory" in cause,
                             what + "cannot start: the fatal text, memory named as the cause, "
                             "then 255", f"status {status}, {cause!r}")
            else:
                report.check(status == 255 and shown is not None,
                             what + "cannot start: the fatal text on standard error, then 255",
                             f"status {status}, {shown.group(0).strip() if shown else text[-300:]!r}")
            outcomes.append(outcome if status in (0, 255) else "other")
            time.sleep(0.2)  # the X server forgets the last windows
        report.check("started" in outcomes, "the scan reaches limits where the program starts")
        report.check(any(o in ("ended", "box") for o in outcomes),
                     "the scan reaches limits where it cannot start")

    return harness.main(checks, "oom", ["Xvfb", "xdotool", "prlimit", "timeout"],
                        programs=[program])


if __name__ == "__main__":
    sys.exit(main())
