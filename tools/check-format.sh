#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Fails when a C++ source does not match .clang-format, and names the files; `make format`
# (clang-format -i) mends them.
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else # an unpacked source archive
    mapfile -t sources < <(find app engine ui tests tools bench -name '*.cpp' -o -name '*.h')
fi
report=$(clang-format --dry-run "${sources[@]}" 2>&1)
if [ -n "$report" ]; then
    echo "$report" | head -n 30 >&2
    echo "deskcalc: these files do not match .clang-format (make format mends them):" >&2
    echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning.*/  \1/p' | sort -u >&2
    exit 1
fi
echo "deskcalc: ${#sources[@]} C++ files match .clang-format"
