#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""The installed deskcalc on an X display without a session bus.

Where no session bus runs, the D-Bus library would start one of its own (dbus-launch and a
dbus-daemon that outlive the program, their address written under ~/.dbus). The program must
start, end with status 0 on a termination request, and leave neither processes nor files behind.
Exit status 0 when every check passes, 1 when one fails, 77 when a tool is missing.

Usage: deskcalc_no_bus.py PROGRAM
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from deskcalc_e2e import SKIP, Failed, Report, _stop, private_display, run  # noqa: E402


def processes_with(marker):
    """The processes whose environment holds marker (NAME=value): the program's descendants,
    wherever they were reparented."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if marker.encode() in environ.read().split(b"\0"):
                    with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                        found.append((int(pid), cmdline.read().replace(b"\0", b" ").decode()))
        except OSError:
            pass
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    program = sys.argv[1]
    missing = [tool for tool in ("Xvfb", "xdotool", "dbus-launch") if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    display = private_display()

    report = Report()
    workdir = tempfile.mkdtemp(prefix="deskcalc-no-bus.")
    home = os.path.join(workdir, "home")
    os.mkdir(home)
    process = None
    try:
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_"))}
        env.update(DISPLAY=display, HOME=home)
        process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                     str(process.pid)], timeout=30, env=env, check=False).stdout.split()
        report.require(bool(found), "the window was mapped")
        process.send_signal(signal.SIGTERM)
        status = process.wait(20)
        report.check(status == 0, "a termination request ends the program with status 0",
                     f"status {status}")
        left = processes_with("HOME=" + home)
        report.check(not left, "no process of the program's is left behind",
                     "; ".join(f"{pid} {command}" for pid, command in left))
        for pid, _ in left:
            os.kill(pid, signal.SIGTERM)
        written = [os.path.relpath(os.path.join(folder, name), home)
                   for folder, folders, files in os.walk(home) for name in folders + files]
        report.check(not written, "nothing was written in the home folder", " ".join(written))
    except (Failed, subprocess.TimeoutExpired) as failure:
        print(f"stopped: {failure}", flush=True)
        report.failures += 1
    finally:
        if process:
            _stop(process)
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"{report.failures} check(s) failed" if report.failures else "all checks passed")
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main())
