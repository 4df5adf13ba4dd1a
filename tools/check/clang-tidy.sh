#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Runs clang-tidy with the checks of .clang-tidy over deskcalc's sources, as the dev build
# compiles them (its compile_commands.json: configuring that build is enough, since none of these
# sources includes a generated file), and fails on any finding. ./test.sh runs it alongside the dev
# build.
# Usage: tools/check/clang-tidy.sh [--all] [build folder, default build/dev]
#
# What it covers: every .cpp of app/, engine/, ui/ and tools/ (the program and the
# programs that build and measure it), each analysed once even when several targets compile it, and
# through them every header of those folders (HeaderFilterRegex in .clang-tidy). tests/ and bench/
# are left out unless --all is given: with Qt Test and GoogleTest a test source costs two to four
# times a program source, and together they more than triple the run (over twelve minutes on two
# cores, where the default takes under four), too long for every ./test.sh; run --all by hand after
# changing tests (bench/ only when the build folder has the benchmarks, as build/release does). Qt's
# generated moc and resource sources in the build folder are never ours.
set -euo pipefail
cd "$(dirname "$0")/../.."

folders='app|engine|tools|ui'
if [ "${1:-}" = --all ]; then
    folders='app|bench|engine|tests|tools|ui'
    shift
fi
build=${1:-build/dev}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "deskcalc: no $build/compile_commands.json; build first: cmake --workflow --preset dev" >&2
    exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A compilation database of the covered sources alone, one command per source: clang-tidy
# analyses a source once for every command the database lists for it.
python3 - "$build/compile_commands.json" "$PWD" "$folders" "$work/compile_commands.json" <<'EOF'
import json, os, re, sys
database, root, folders, trimmed = sys.argv[1:]
covered = re.compile(re.escape(os.path.realpath(root)) + '/(' + folders + r')/.*\.cpp$')
# GCC's precompiled header of the engine tests is not for clang; each source includes what it
# uses.
precompiled = re.compile(r' -Winvalid-pch| -include \S*cmake_pch\.hxx')
chosen = {}
for entry in json.load(open(database)):
    source = os.path.realpath(os.path.join(entry['directory'], entry['file']))
    if covered.match(source) and source not in chosen:
        chosen[source] = dict(entry, file=source)
        if 'command' in entry:
            chosen[source]['command'] = precompiled.sub('', entry['command'])
json.dump(list(chosen.values()), open(trimmed, 'w'), indent=1)
EOF
sources=$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))))' \
    "$work/compile_commands.json")
if [ "$sources" -eq 0 ]; then
    echo "deskcalc: $build/compile_commands.json lists none of our sources" >&2
    exit 1
fi

started=$SECONDS
if ! run-clang-tidy -quiet -p "$work" -j "$jobs" >"$work/report" 2>&1; then
    if ! grep -qE 'warning:|error:' "$work/report"; then
        tail -n 30 "$work/report" >&2
        echo "deskcalc: clang-tidy failed without a finding; its last lines are above" >&2
        exit 1
    fi
    grep -E -A4 'warning:|error:' "$work/report" | head -n 60 >&2 || true
    echo "deskcalc: clang-tidy found problems, the first of them above; by check:" >&2
    # (the check's name ends a finding's line, before the colour's reset; the quoted code and the
    # progress lines of later run-clang-tidy releases carry brackets of their own)
    sed 's/\x1b\[[0-9;]*m//g' "$work/report" | grep -E 'warning:|error:' |
        grep -oE '\[[a-z][a-z0-9.-]*(,-warnings-as-errors)?\]$' |
        sed 's/,-warnings-as-errors//' | sort | uniq -c | sort -rn >&2 || true
    exit 1
fi
echo "deskcalc: clang-tidy passed on $sources sources in $((SECONDS - started)) s"
