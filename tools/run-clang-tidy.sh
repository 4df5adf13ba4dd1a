#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Runs clang-tidy with the checks of .clang-tidy over deskcalc's own sources, as the dev build
# compiles them (its compile_commands.json, so run it after that build), and fails on any
# finding. Usage: tools/run-clang-tidy.sh [build folder, default build/dev]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/dev}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "deskcalc: no $build/compile_commands.json; build first: cmake --workflow --preset dev" >&2
    exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)
# Our sources only: Qt's generated moc and resource files in the build folder are not ours.
sources="^$PWD/(app|bench|engine|tests|tools|ui)/.*\\.cpp\$"
started=$SECONDS
if ! output=$(run-clang-tidy -quiet -p "$build" -j "$jobs" "$sources" 2>&1); then
    report=$(mktemp)
    echo "$output" >"$report"
    grep -E -A4 'warning:|error:' "$report" | head -n 60 >&2 || true
    echo "deskcalc: clang-tidy found problems, the first of them above; by check:" >&2
    grep -oE '\[[a-z0-9.-]+(,-warnings-as-errors)?\]' "$report" | sed 's/,-warnings-as-errors//' |
        sort | uniq -c | sort -rn >&2 || true
    rm -f "$report"
    exit 1
fi
files=$(echo "$output" | grep -c '^clang-tidy' || true)
echo "deskcalc: clang-tidy passed on $files sources in $((SECONDS - started)) s"
