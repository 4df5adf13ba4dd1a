#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Fails when a C++ source does not match .clang-format, and names the files; `make format`
# (clang-format -i) mends them. Files still in the git index but gone from the work tree are
# skipped, with a note naming them.
set -euo pipefail
cd "$(dirname "$0")/.."

sources=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t listed < <(git ls-files '*.cpp' '*.h')
    gone=()
    for file in "${listed[@]}"; do
        if [ -f "$file" ]; then
            sources+=("$file")
        else
            gone+=("$file")
        fi
    done
    if [ ${#gone[@]} -gt 0 ]; then
        echo "deskcalc: not checking these files, which git lists but the work tree lacks" \
            "(git rm --cached them if they are meant to go):" >&2
        printf '  %s\n' "${gone[@]}" >&2
    fi
else # an unpacked source archive
    mapfile -t sources < <(find app engine ui xsettings tests tools bench -name '*.cpp' -o -name '*.h')
fi
if [ ${#sources[@]} -eq 0 ]; then
    echo "deskcalc: found no C++ files to check" >&2
    exit 1
fi
status=0
report=$(clang-format --dry-run "${sources[@]}" 2>&1) || status=$?
if [ -n "$report" ] || [ "$status" -ne 0 ]; then
    echo "$report" | head -n 30 >&2
    if [ "$status" -ne 0 ]; then
        echo "deskcalc: clang-format failed (exit status $status); see its messages above" >&2
        exit 1
    fi
    echo "deskcalc: these files do not match .clang-format (make format mends them):" >&2
    echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning.*/  \1/p' | sort -u >&2
    exit 1
fi
echo "deskcalc: ${#sources[@]} C++ files match .clang-format"
