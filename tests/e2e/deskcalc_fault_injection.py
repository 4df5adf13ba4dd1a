#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""The whole program with one allocation request failed, across its start and a session of key
presses, on an X display.

PROGRAM is the fault-injection build: it fails the request numbered DESKCALC_FAIL_ALLOCATION as if
memory had run out there, and with 0 fails none and counts them. A first run counts the requests
of a whole session; then each run fails one request, numbered from 1 to that count (all of the
first few, then ever wider steps, then a seeded sample of the last quarter, where the window,
its keys and the box live). Each run ends with status 0 (the failure came after the session's end)
or 255 with the fatal text "分配 N 字节内存失败!" last on standard error, N the size of the request
failed (which the build names on standard error as it fails it); where the fatal box shows, the
test presses its OK. Then one of the runs that showed the box again, ended by a termination
request while the box waits: at once, with 255, the box gone with it. Last, such a run with the
process that shows the box stopped from its start: the program gives up on the box after its
wait and ends with 255. Never a signal, never a hang: `timeout` ends a run that does not end, and that counts as a
failure. Exit status 0 when every check passes, 1 when one fails, 77 when a tool is missing.

Usage: deskcalc_fault_injection.py PROGRAM [SEED]
"""

import os
import random
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import environment, run, wait_for, windows  # noqa: E402

GUARD_SECONDS = 30  # timeout's limit for one run; a program still there then hangs
BOX_WAIT_SECONDS = 5  # how long the program waits for its box to paint
OUT_OF_MEMORY = re.compile(re.escape("运行时出错!\r\n\r\n错误信息：") + r"分配 (\d+) 字节内存失败!\r\n")
COUNT = re.compile(r"deskcalc: (\d+) allocation requests")
FAILING = re.compile(r"deskcalc: failing (\d+) × (\d+) bytes\n")
# Through the keys by Tab, pressing some with Space, the default key with Enter; then Esc ends it.
SESSION = ["Tab", "space", "Tab", "Tab", "space", "Return", "Tab", "Tab", "Tab", "space",
           "Return", "Escape"]
FIRST = 6  # every request up to here is failed in turn
STEP = 1.6  # then one request in each such step
SAMPLE = 16  # and this many, at random, from the last quarter


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as listed:
            return [int(child) for child in listed.read().split()]
    except OSError:
        return []


def one_run(program, env, workdir, failing, stop_box=False, end_at_box=False):
    """Runs a session with the request numbered `failing` failed; returns (status, stderr text,
    whether the box showed, seconds taken). With stop_box, the process that would show the box
    is stopped as soon as it is there, so that the box never paints. With end_at_box, the
    program gets a termination request once the box shows, instead of a press on its OK; the
    seconds are then those from the request to the program's end."""
    error_path = os.path.join(workdir, f"stderr-{failing}")
    with open(error_path, "w") as error:
        guard = subprocess.Popen(["timeout", "--foreground", "-s", "KILL", str(GUARD_SECONDS),
                                  program], env={**env, "DESKCALC_FAIL_ALLOCATION": str(failing)},
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=error)
    box_shown = False
    started = time.monotonic()

    def state():
        if guard.poll() is not None:
            return "ended"
        shown = windows(env)
        box = [w for w, name in shown.items() if name == "错误"]
        if box:
            return ("box", box[0])
        return ("window", next(iter(shown))) if shown else None

    stopped = []
    if stop_box:
        # The box process is forked before the toolkit starts, long before a box can be asked
        # for: stopped as soon as it is there, it has never painted, whenever the request fails.
        def box_process():
            if guard.poll() is not None:
                return ["ended"]
            return [pid for program_pid in children(guard.pid)  # timeout's child
                    for pid in children(program_pid)]
        stopped = [pid for pid in wait_for(box_process, GUARD_SECONDS, 0.002) if pid != "ended"]
        for pid in stopped:
            os.kill(pid, signal.SIGSTOP)
    now = wait_for(state, GUARD_SECONDS + 5, 0.05)
    if isinstance(now, tuple) and now[0] == "window":
        run(["xdotool", "windowfocus", "--sync", now[1]], env=env, check=False)
        for key in SESSION:
            if guard.poll() is not None or any(n == "错误" for n in windows(env).values()):
                break
            run(["xdotool", "key", "--clearmodifiers", key], env=env, check=False)
    while guard.poll() is None:
        now = wait_for(state, GUARD_SECONDS + 5, 0.05)
        if isinstance(now, tuple) and now[0] == "box":
            box_shown = True
            if end_at_box:
                started = time.monotonic()
                for pid in children(guard.pid):  # the program, timeout's child
                    os.kill(pid, signal.SIGTERM)
                try:
                    guard.wait(GUARD_SECONDS + 5)
                except subprocess.TimeoutExpired:
                    pass
                break
            run(["xdotool", "key", "--window", now[1], "Return"], env=env, check=False)
        elif now != "ended":
            break  # the guard ends it
    status = guard.wait(GUARD_SECONDS + 5)
    seconds = time.monotonic() - started
    for pid in stopped:  # gone already where the program ended it
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    text = open(error_path, encoding="utf-8", errors="replace", newline="").read()
    return status, text, box_shown, seconds


def requests_to_fail(total, seed):
    """1..FIRST, one in each STEP-wide step up to the total, and SAMPLE from its last quarter."""
    chosen = set(range(1, FIRST + 1))
    at = float(FIRST)
    while at * STEP < total:
        at *= STEP
        chosen.add(int(at))
    picker = random.Random(seed)
    chosen.update(picker.randint(total * 3 // 4, total) for _ in range(SAMPLE))
    return sorted(chosen)


def main():
    args = harness.arguments(__doc__, 1, 2)
    program = args[0]
    seed = int(args[1]) if len(args) == 2 else 15

    def checks(report, workdir):
        env = environment(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_"),
                          DISPLAY=harness.private_display(), HOME=workdir, LC_ALL="C.UTF-8")

        status, text, _, _ = one_run(program, env, workdir, 0)
        counted = COUNT.search(text)
        report.require(status == 0 and counted is not None,
                       "a session without a failed request ends with 0 and counts its requests",
                       f"status {status}, {text[-300:]!r}")
        total = int(counted.group(1))
        chosen = requests_to_fail(total, seed)
        print(f"{total} requests in a session; failing {len(chosen)} of them in turn "
              f"(seed {seed})", flush=True)
        boxes = []
        for failing in chosen:
            status, text, box_shown, _ = one_run(program, env, workdir, failing)
            shown = OUT_OF_MEMORY.search(text)
            told = FAILING.search(text)
            if box_shown:
                boxes.append(failing)
            what = f"request {failing} of {total} failed: "
            if status == 0:
                report.check(shown is None, what + "ended with 0, after the session", repr(text))
            else:
                # The text is the last thing the program writes: nothing of the toolkit's runs
                # on in the failed process (a paint, a timer) once its request has failed.
                asked = int(told.group(1)) * int(told.group(2)) if told else None
                report.check(status == 255 and shown is not None and shown.end() == len(text) and
                             asked is not None and int(shown.group(1)) == asked,
                             what + "the fatal text with the bytes asked for" +
                             (" and box" if box_shown else "") + ", then 255",
                             f"status {status}, asked {asked}, "
                             f"{text[shown.start():] if shown else text!r}")
        report.check(boxes, "the fatal box showed in some of the runs", f"{len(boxes)} boxes")

        # A termination request while the box waits ends the program as its OK would, at once.
        # Which request a session fails varies a little with timing (the window's first paints,
        # the keys), so the runs that showed the box are tried in turn until one shows it again.
        for failing in boxes[:4]:
            status, text, box_shown, seconds = one_run(program, env, workdir, failing,
                                                       end_at_box=True)
            if not box_shown and status == 255 and OUT_OF_MEMORY.search(text) is not None:
                continue  # failed before its box could be asked for: the next is tried
            left = wait_for(lambda: not windows(env), 5) is not True  # the server unmaps it
            report.check(box_shown and status == 255 and OUT_OF_MEMORY.search(text) is not None
                         and seconds < BOX_WAIT_SECONDS and not left,
                         f"request {failing} failed, a termination request while its box "
                         "waits: 255 at once, and the box is gone",
                         f"box shown {box_shown}, status {status} after {seconds:.1f} s, "
                         f"windows {windows(env)}")
            break
        else:
            report.check(not boxes, "a termination request reached a box that waits",
                         f"none of the requests {boxes[:4]} showed the box again")

        # A box that never paints: the program gives up on it after its wait, with 255. A run
        # whose request fails before the box could be asked for ends at once; the next is tried.
        waited = None
        for failing in boxes[:4]:
            status, text, _, seconds = one_run(program, env, workdir, failing, stop_box=True)
            report.check(status == 255 and OUT_OF_MEMORY.search(text) is not None,
                         f"request {failing} failed, its box stopped: the fatal text, then 255",
                         f"status {status} after {seconds:.1f} s, {text[-300:]!r}")
            if seconds >= BOX_WAIT_SECONDS:
                waited = seconds
                break
        report.check(waited is not None and waited < GUARD_SECONDS,
                     "a box that does not paint is given up after its wait",
                     f"{waited:.1f} s" if waited else "no run reached the box")

    return harness.main(checks, "faults", ["Xvfb", "xdotool", "timeout"], programs=[program])


if __name__ == "__main__":
    sys.exit(main())
