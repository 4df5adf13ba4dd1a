#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

"""Checks the layering of deskcalc's sources.

The layers, lowest first: engine/ (no Qt), ui/, app/platform/, the rest of app/, then tools/ and
bench/. A file may include headers of its own layer and of the layers below, never of a layer
above; and no two parts (a header with its source file) include each other, directly or through
others. Tests are outside the layers. Prints each fault; the status is 1 when there is one.

    tools/check/layers.py
"""

import pathlib
import re
import subprocess
import sys

LAYERS = [("engine/", 0), ("ui/", 1), ("app/platform/", 2), ("app/", 3), ("tools/", 4),
          ("bench/", 4)]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path):
    for prefix, rank in LAYERS:
        if path.startswith(prefix):
            return rank
    return None


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    git = subprocess.run(["git", "-C", str(root), "ls-files", "*.h", "*.cpp"],
                         capture_output=True, text=True, check=False)
    if git.returncode == 0:
        listed = git.stdout.split()
    else:  # an unpacked source archive
        listed = [str(p.relative_to(root)) for top in ("engine", "ui", "app", "tools", "bench")
                  for p in (root / top).rglob("*") if p.suffix in (".h", ".cpp")]
    sources = [p for p in listed if layer_of(p) is not None and (root / p).is_file()]
    headers = {}
    for path in sources:
        if path.endswith(".h"):
            headers.setdefault(pathlib.PurePath(path).name, []).append(path)

    faults = []
    knows = {}  # part (path without extension) -> parts it includes
    for path in sources:
        part = path.rsplit(".", 1)[0]
        text = (root / path).read_text(encoding="utf-8")
        for name in INCLUDE.findall(text):
            found = headers.get(pathlib.PurePath(name).name, [])
            if len(found) != 1:
                continue  # generated, or a Qt or system header
            header = found[0]
            if layer_of(header) > layer_of(path):
                faults.append(f"{path}: includes {header}, a header of a layer above its own")
            other = header.rsplit(".", 1)[0]
            if other != part:
                knows.setdefault(part, set()).add(other)

    # Parts that know each other: a cycle in the include graph of parts.
    state = {}
    def visit(part, trail):
        state[part] = "open"
        for other in sorted(knows.get(part, ())):
            if state.get(other) == "open":
                cycle = trail[trail.index(other):] + [other]
                faults.append("parts that know each other: " + " -> ".join(cycle))
            elif other not in state:
                visit(other, trail + [other])
        state[part] = "done"
    for part in sorted(knows):
        if part not in state:
            visit(part, [part])

    for fault in faults:
        print("deskcalc: " + fault, file=sys.stderr)
    if faults:
        return 1
    print(f"deskcalc: {len(sources)} sources keep to their layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
