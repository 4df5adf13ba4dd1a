#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""The installed deskcalc at a logout, and when the session manager goes away, on an X display
with a session manager of its own.

session_manager_probe starts the program as the session's client; once its window is mapped it
asks the program to save itself for a shutdown, as the desktop does at a logout. The program's
window agrees to close, so the answer must let the logout proceed; the manager then tells the
program to die, and the program must end with status 0. In a second session the manager drops
the connection instead, as one that crashed would: the program goes on, its window stays and it
does not spin, and a termination request ends it with status 0.
Exit status 0 when every check passes, 1 when one fails, 77 when a tool is missing.

Usage: deskcalc_logout.py PROGRAM PROBE
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import environment, run, stop  # noqa: E402


def cpu_seconds(pid):
    """The processor time the process has used so far, or None once it has ended."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    if fields[0] == "Z":
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    program, probe = map(os.path.abspath, harness.arguments(__doc__, 2))

    def checks(report, workdir):
        manager = None
        try:
            env = environment(("QT_", "WAYLAND", "SESSION_MANAGER"),
                              DISPLAY=harness.private_display(), HOME=workdir,
                              ICEAUTHORITY=os.path.join(workdir, "ice"))
            for how in ("logout", "vanish"):
                manager = subprocess.Popen([probe, program], env=env, stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, text=True, cwd=workdir)
                started = manager.stdout.readline().split()
                report.require(started[:1] == ["started"],
                               "the session manager started the program", " ".join(started))
                pid = int(started[1])
                report.require(bool(harness.windows_of(pid, env)), "the window was mapped")
                manager.stdin.write(how + "\n")
                manager.stdin.flush()
                if how == "logout":
                    answers = manager.stdout.read().split("\n")
                    status = manager.wait(60)
                    report.check("saved yes" in answers, "the program lets the logout proceed",
                                 " / ".join(answers))
                    report.check("ended 0" in answers and status == 0,
                                 "told to die, the program ends with status 0", " / ".join(answers))
                else:
                    vanished = manager.stdout.readline().strip()
                    time.sleep(1)  # the program has seen the connection break
                    before = cpu_seconds(pid)
                    time.sleep(2)
                    after = cpu_seconds(pid)
                    spent = after - before if before is not None and after is not None else None
                    still = run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                                check=False).stdout.split()
                    report.check(vanished == "vanished" and spent is not None and bool(still),
                                 "the session manager gone, the program goes on with its window",
                                 f"{vanished}; window {still}; ended: {spent is None}")
                    report.check(spent is not None and spent < 1.0,
                                 "and it waits without spinning on the broken connection",
                                 f"{spent} s of processor time in 2 s")
                    manager.stdin.write("end\n")
                    manager.stdin.flush()
                    answers = manager.stdout.read().split("\n")
                    status = manager.wait(60)
                    report.check("ended 0" in answers and status == 0,
                                 "then a termination request ends it with status 0",
                                 " / ".join(answers))
                manager = None
        finally:
            if manager:
                stop(manager)

    return harness.main(checks, "logout", ["Xvfb", "xdotool"], programs=[program, probe])


if __name__ == "__main__":
    sys.exit(main())
