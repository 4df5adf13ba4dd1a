#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""The installed deskcalc takes the desktop's interface font for its EXIT caption.

On a private Xvfb the program runs twice: without a settings manager, and with a stand-in
(xsettings_manager) that publishes Gtk/FontName as GNOME's settings daemon does. The EXIT
caption must be drawn differently in the published font, and nothing else in the window.
Exit status 0 when every check passes, 1 when one fails, 77 when a tool is missing.

Usage: deskcalc_interface_font.py PROGRAM MANAGER
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import EXIT_RECT, Failed, environment, read_ppm, run, stop  # noqa: E402

FONT = "DejaVu Serif 20"  # far from Qt's default sans at its size


def screenshot(program, env, path):
    """The program's window once it has drawn, saved to path."""
    process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = harness.windows_of(process.pid, env)
        if not found:
            raise Failed("the window was not mapped within 20 s")
        run(["sleep", "1"])  # the first drawing done
        run(["import", "-window", found[0], path], env=env)
    finally:
        stop(process)


def differing_pixels(first, second, outside_exit=False):
    """How many pixels differ: in the EXIT caption, or everywhere else."""
    left, top, width, height = EXIT_RECT
    if outside_exit:
        box = ["-fill", "black", "-draw",
               f"rectangle {left},{top} {left + width - 1},{top + height - 1}"]
    else:
        box = ["-crop", f"{width}x{height}+{left}+{top}", "+repage"]
    # Counted here from the pixels: "compare -metric AE" counts whole pixels in ImageMagick 6 and
    # 7.1.1, but from 7.1.2 on adds a fraction for a pixel that differs a little (an edge of a
    # glyph): "0.0196078 (9.80392e-05)" for one pixel 5 levels off.
    one, two = (read_ppm(path, *box) for path in (first, second))
    if one[:2] != two[:2]:
        raise Failed(f"the screenshots differ in size: {one[:2]} and {two[:2]}")
    return sum(one[2][i:i + 3] != two[2][i:i + 3] for i in range(0, len(one[2]), 3))


def main():
    program, manager_program = map(os.path.abspath, harness.arguments(__doc__, 2))

    def checks(report, workdir):
        manager = None
        try:
            env = environment(("QT_", "WAYLAND", "XDG_CURRENT", "SESSION_MANAGER"),
                              DISPLAY=harness.private_display(), HOME=workdir)
            plain = os.path.join(workdir, "plain.png")
            screenshot(program, env, plain)
            manager = subprocess.Popen([manager_program, FONT], env=env, stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, text=True)
            report.require(manager.stdout.readline().strip() == "ready",
                           "the settings manager published " + FONT)
            published = os.path.join(workdir, "published.png")
            screenshot(program, env, published)
            changed = differing_pixels(plain, published)
            report.check(changed > 50, "the EXIT caption is drawn in the published font",
                         f"{changed} pixels differ")
            elsewhere = differing_pixels(plain, published, outside_exit=True)
            report.check(elsewhere == 0, "nothing else in the window changes",
                         f"{elsewhere} pixels differ")
        finally:
            if manager:
                stop(manager)

    return harness.main(checks, "font", ["Xvfb", "xdotool", "import", "convert"],
                        programs=[program, manager_program])


if __name__ == "__main__":
    sys.exit(main())
