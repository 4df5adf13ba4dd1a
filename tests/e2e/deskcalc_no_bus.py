#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""The installed deskcalc on an X display without a session bus.

Where no session bus runs, the D-Bus library would start one of its own (dbus-launch and a
dbus-daemon that outlive the program, their address written under ~/.dbus). The program must
start, end with status 0 on a termination request, and leave neither processes nor files behind
(in its home folder or its TMPDIR, where Qt would make a runtime folder for want of
XDG_RUNTIME_DIR) and write nothing to standard error, at every start; a bus socket in another
user's runtime folder is no bus of the user's. Whatever one start leaves behind is gone before the
next: a later start would otherwise find that bus through the display and launch none of its own.
A press on the circle caption opens the maker's page: the opener (a stand-in xdg-open first on
PATH, which records its environment) must receive exactly the environment the program was
started with.
Exit status 0 when every check passes, 1 when one fails, 77 when a tool is missing.

Usage: deskcalc_no_bus.py PROGRAM
"""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import run, stop, wait_for  # noqa: E402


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


# The stand-in for the desktop's opener: it writes the environment it was started with (its
# shell's, as the kernel holds it) to RECORD, then ends.
STAND_IN = """#!/bin/sh
cat /proc/$$/environ > "{record}.part" && mv "{record}.part" "{record}"
"""

# Starts without any bus, one after the other on the same display: the toolkit's first use of
# the bus moves between releases and threads, and each start is one more chance to catch it.
STARTS = 3

# The circle caption, in the window's own pixels.
CIRCLE_CAPTION = (30, 144)


def environment_of(path):
    with open(path, "rb") as recorded:
        return dict(entry.decode().partition("=")[::2]
                    for entry in recorded.read().split(b"\0") if entry)


def another_users_bus(workdir):
    """A runtime folder of another user's (nobody's) with a bus socket in it, as a session of
    that user's leaves it; None where this test cannot hand files to another user."""
    if os.geteuid() != 0:
        return None
    import socket
    runtime = os.path.join(workdir, "runtime-nobody")
    os.mkdir(runtime, 0o700)
    bus = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    bus.bind(os.path.join(runtime, "bus"))
    bus.close()
    for path in (os.path.join(runtime, "bus"), runtime):
        os.chown(path, 65534, 65534)
    return runtime


def session(program, display, workdir, name, runtime, report):
    """One run of the program without a session bus of the user's: the opener's environment,
    the end on a termination request, and what is left behind."""
    home = os.path.join(workdir, "home-" + name)
    tools = os.path.join(workdir, "tools-" + name)
    temporary = os.path.join(workdir, "tmp-" + name)
    record = os.path.join(workdir, "opened-" + name)
    errors = os.path.join(workdir, "stderr-" + name)
    os.mkdir(home)
    os.mkdir(tools)
    os.mkdir(temporary)
    opener = os.path.join(tools, "xdg-open")
    with open(opener, "w") as script:
        script.write(STAND_IN.format(record=record))
    os.chmod(opener, 0o755)

    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_"))}
    env.update(DISPLAY=display, HOME=home, TMPDIR=temporary,
               PATH=tools + os.pathsep + env.get("PATH", ""))
    if runtime:
        env["XDG_RUNTIME_DIR"] = runtime
    with open(errors, "w") as error:
        process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=error)
    try:
        found = harness.windows_of(process.pid, env)
        report.require(bool(found), f"{name}: the window was mapped")
        run(["xdotool", "mousemove", "--window", found[0], *map(str, CIRCLE_CAPTION), "click",
             "1"], env=env)
        opened = wait_for(lambda: os.path.exists(record), 20)
        report.check(opened, f"{name}: a press on the circle caption started the opener")
        if opened:
            received = environment_of(record)
            changed = sorted(key for key in set(env) | set(received)
                             if env.get(key) != received.get(key))
            report.check(not changed, f"{name}: the opener received the program's environment",
                         "; ".join(f"{key}: {env.get(key)!r} -> {received.get(key)!r}"
                                   for key in changed))
        process.send_signal(signal.SIGTERM)
        status = process.wait(20)
        report.check(status == 0, f"{name}: a termination request ends the program with status 0",
                     f"status {status}")
    finally:
        stop(process)
    left = processes_with("HOME=" + home)
    report.check(not left, f"{name}: no process of the program's is left behind",
                 "; ".join(f"{pid} {command}" for pid, command in left))
    # dbus-launch outlives a SIGTERM for a while, and its bus stays announced on the display.
    for pid, _ in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    if left:
        report.require(wait_for(lambda: not processes_with("HOME=" + home), 20),
                       f"{name}: what was left behind has ended before the next start")
    for where, folder in (("the home folder", home), ("TMPDIR", temporary)):
        written = [os.path.relpath(os.path.join(inside, entry), folder)
                   for inside, folders, files in os.walk(folder) for entry in folders + files]
        report.check(not written, f"{name}: nothing was written in {where}", " ".join(written))
    with open(errors, encoding="utf-8", errors="replace") as error:
        said = error.read()
    report.check(not said, f"{name}: nothing was written to standard error", repr(said[-300:]))


def main():
    program = harness.arguments(__doc__, 1)[0]

    def checks(report, workdir):
        display = harness.private_display()
        os.chmod(workdir, 0o755)  # the other user's runtime folder lies inside
        # The D-Bus library needs the machine's id to launch a bus; without one no start could.
        if not any(os.path.exists(path)
                   for path in ("/etc/machine-id", "/var/lib/dbus/machine-id")):
            print("note: no machine id, so the D-Bus library could launch no bus here")
        for start in range(1, STARTS + 1):
            session(program, display, workdir, f"no-bus-{start}", None, report)
        runtime = another_users_bus(workdir)
        if runtime:
            session(program, display, workdir, "another-users-bus", runtime, report)
        else:
            print("not run: a bus of another user's (needs root to hand a socket to nobody)")

    return harness.main(checks, "no-bus", ["Xvfb", "xdotool", "dbus-launch"], programs=[program])


if __name__ == "__main__":
    sys.exit(main())
