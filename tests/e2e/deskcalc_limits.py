#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""The installed deskcalc started in a stingy or broken environment, on an X display.

Under a limit on the user's processes (prlimit --nproc, as an ordinary user made for the test:
root is not held to the limit) and under a limit on open files (prlimit --nofile, with and
without a session bus), every start either works (the window maps and Esc ends the program with
status 0) or ends at once with status 255, the fatal start-up text on standard error and the true
cause named: "too few threads" or "too few file descriptors". Never a hang, a window that does not
answer, or an abort. A soft limit on open files below what a start needs, under a hard one that
leaves room, is raised: that start works. With a session bus that accepts connections and never
answers (a socket nobody serves, a stopped dbus-daemon) the window maps while the bus is still
silent, and a termination request ends the program with status 0.
Exit status 0 when every check passes, 1 when one fails, 77 when a tool is missing.

Usage: deskcalc_limits.py PROGRAM
"""

import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import environment, run, wait_for  # noqa: E402

GUARD_SECONDS = 15  # a start that has neither mapped its window nor ended by then hangs
FATAL_TEXT = "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n"

# Limits on the user's processes: too few for the toolkit's threads, just enough, plenty. The
# program itself and its box process count too.
THREAD_LIMITS = ["1", "2", "4", "5", "6", "8", "16"]
# Limits on open files, soft:hard. The last ones leave room under the hard limit.
FILE_LIMITS = ["4", "5", "6", "8", "10", "13", "16", "32", "10:4096", "8:1024"]


def visible_window(pid, env):
    found = run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                check=False).stdout.split()
    return found[0] if found else None


def outcome(command, env, cause, preexec=None):
    """Starts command (which execs the program, so that its process is the program's) and
    returns (ok, what happened): ok for a start that works or for the fatal end naming cause."""
    with tempfile.TemporaryFile() as error:
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=error, close_fds=True,
                                   preexec_fn=preexec)
        try:
            window = wait_for(lambda: process.poll() is None and visible_window(process.pid, env)
                              or process.poll() is not None and "ended", GUARD_SECONDS)
            if not window:
                return False, f"neither a window nor an end within {GUARD_SECONDS} s"
            if window != "ended":
                run(["xdotool", "windowfocus", "--sync", window], env=env, check=False)
                run(["xdotool", "key", "Escape"], env=env, check=False)
                try:
                    status = process.wait(10)
                except subprocess.TimeoutExpired:
                    return False, "a window that does not answer Esc"
                return status == 0, f"worked, Esc ended it with status {status}"
            status = process.returncode
            error.seek(0)
            text = error.read().decode(errors="replace")
            last = text.rstrip("\n").rpartition("\n")[2]
            fatal = FATAL_TEXT in text and last.startswith("deskcalc: " + cause)
            return status == 255 and fatal, f"status {status}: {last[:160]!r}"
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


def base_environment(display, home):
    return environment(("QT_", "DBUS_", "AT_SPI", "WAYLAND", "XDG_RUNTIME"), DISPLAY=display,
                       HOME=home)


def ordinary_user(workdir):
    """A user of the test's own, with no process of its own (the limit counts them all), or None
    where this test cannot make one."""
    if os.geteuid() != 0 or shutil.which("useradd") is None:
        return None
    name = f"dc-limits-{os.getpid()}"
    made = subprocess.run(["useradd", "--no-create-home", "--shell", "/usr/sbin/nologin", name],
                          capture_output=True, text=True)
    if made.returncode != 0:
        print(f"note: useradd {name}: {made.stderr.strip()}")
        return None
    user = pwd.getpwnam(name)
    home = os.path.join(workdir, name)
    os.mkdir(home, 0o700)
    os.chown(home, user.pw_uid, user.pw_gid)
    return user, home


def check_threads(program, display, workdir, report):
    made = ordinary_user(workdir)
    if made is None:
        print("not run: the limits on processes (needs root to make an ordinary user; root "
              "itself is not held to the limit)")
        return
    user, home = made
    try:
        env = base_environment(display, home)
        for limit in THREAD_LIMITS:
            command = ["prlimit", f"--nproc={limit}", "--", "setpriv", f"--reuid={user.pw_uid}",
                       f"--regid={user.pw_gid}", "--clear-groups", program]
            ok, what = outcome(command, env, "too few threads")
            report.check(ok, f"--nproc={limit}: works, or ends naming too few threads", what)
    finally:
        subprocess.run(["pkill", "-KILL", "-U", str(user.pw_uid)], capture_output=True)
        subprocess.run(["userdel", user.pw_name], capture_output=True)


def check_files(program, display, workdir, report):
    home = os.path.join(workdir, "home")
    os.makedirs(home, exist_ok=True)
    bus, daemon = session_bus(workdir, "bus")
    try:
        check_files_with(program, display, home, bus, report)
    finally:
        stop_bus(daemon)


def check_files_with(program, display, home, bus, report):
    report.require(bus is not None, "the session bus started")
    for with_bus in (False, True):
        env = base_environment(display, home)
        if with_bus:
            env["DBUS_SESSION_BUS_ADDRESS"] = bus
        for limit in FILE_LIMITS:
            ok, what = outcome(["prlimit", f"--nofile={limit}", "--", program], env,
                               "too few file descriptors")
            name = f"--nofile={limit}" + (" with a session bus" if with_bus else "")
            report.check(ok, f"{name}: works, or ends naming too few file descriptors", what)
            if ":" in limit:
                report.check(what.startswith("worked"),
                             f"{name}: the soft limit is raised under the hard one", what)


def silent_socket(workdir):
    """A socket that accepts connections and never says a word; returns its bus address."""
    path = os.path.join(workdir, "silent-bus")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(8)
    held = []

    def accept():
        while True:
            try:
                held.append(listener.accept()[0])
            except OSError:
                return

    threading.Thread(target=accept, daemon=True).start()
    return "unix:path=" + path, listener


def session_bus(workdir, name):
    """A dbus-daemon of the test's own; returns its address (None when it did not start) and its
    process."""
    address_file = os.path.join(workdir, name)
    with open(address_file, "w") as out:
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                   "--print-address=1"], stdout=out, stdin=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
    if not wait_for(lambda: os.path.getsize(address_file) > 0, 10):
        daemon.kill()
        return None, daemon
    with open(address_file) as written:
        return written.readline().strip(), daemon


def stop_bus(daemon):
    if daemon.poll() is None:
        daemon.kill()
        os.kill(daemon.pid, signal.SIGCONT)
    daemon.wait()


def check_frozen_bus(program, display, workdir, report):
    home = os.path.join(workdir, "home")
    os.makedirs(home, exist_ok=True)
    silent_address, listener = silent_socket(workdir)
    stopped_address, daemon = session_bus(workdir, "stopped-bus")
    if stopped_address:
        os.kill(daemon.pid, signal.SIGSTOP)
    try:
        for name, address in (("a socket nobody serves", silent_address),
                              ("a stopped dbus-daemon", stopped_address)):
            if address is None:
                report.check(False, f"{name}: the bus started")
                continue
            env = base_environment(display, home)
            env["DBUS_SESSION_BUS_ADDRESS"] = address
            process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                mapped = wait_for(lambda: visible_window(process.pid, env), GUARD_SECONDS)
                report.check(bool(mapped), f"{name}: the window maps while the bus is silent")
                process.send_signal(signal.SIGTERM)
                try:
                    status = process.wait(10)
                except subprocess.TimeoutExpired:
                    status = "none: the request was ignored"
                report.check(status == 0,
                             f"{name}: a termination request ends the program with status 0",
                             f"status {status}")
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
    finally:
        listener.close()
        stop_bus(daemon)


def main():
    program = harness.arguments(__doc__, 1)[0]

    def checks(report, workdir):
        display = harness.private_display()
        os.chmod(workdir, 0o755)  # the ordinary user's home lies inside
        check_threads(program, display, workdir, report)
        check_files(program, display, workdir, report)
        check_frozen_bus(program, display, workdir, report)

    return harness.main(checks, "limits", ["Xvfb", "xdotool", "prlimit", "setpriv", "dbus-daemon"],
                        programs=[program])


if __name__ == "__main__":
    sys.exit(main())
