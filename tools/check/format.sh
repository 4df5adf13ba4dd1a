#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Fails when a C++ source does not match .clang-format, and names the files; with --fix it first
# mends them (clang-format -i). Files still in the git index but gone from the work tree are
# skipped, with a note naming them. Then checks that no source includes a header of a layer above
# its own and that no two parts include each other (layers.py), and that every file carries its
# licence and copyright (reuse lint): in a git checkout the files git tracks, as they are in the work tree, so that an
# untracked note or log of a contributor's is no fault.
#
#   tools/check/format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/../.."

fix=false
case "${1:-}" in
--fix) fix=true ;;
"") ;;
*)
    echo "usage: tools/check/format.sh [--fix]" >&2
    exit 2
    ;;
esac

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
    mapfile -t sources < <(find app engine ui tests tools bench -name '*.cpp' -o -name '*.h')
fi
if [ ${#sources[@]} -eq 0 ]; then
    echo "deskcalc: found no C++ files to check" >&2
    exit 1
fi
if $fix; then
    clang-format -i "${sources[@]}"
fi
status=0
report=$(clang-format --dry-run "${sources[@]}" 2>&1) || status=$?
if [ -n "$report" ] || [ "$status" -ne 0 ]; then
    echo "$report" | head -n 30 >&2
    if [ "$status" -ne 0 ]; then
        echo "deskcalc: clang-format failed (exit status $status); see its messages above" >&2
        exit 1
    fi
    echo "deskcalc: these files do not match .clang-format (tools/check/format.sh --fix mends them):" >&2
    echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning.*/  \1/p' | sort -u >&2
    exit 1
fi
echo "deskcalc: ${#sources[@]} C++ files match .clang-format"

python3 tools/check/layers.py

if ! command -v reuse >/dev/null; then
    echo "deskcalc: reuse is missing; tools/setup/install-deps.sh test installs it" >&2
    exit 1
fi
# A copy of the project's files: reuse lints every file of a folder git does not manage. In a
# git checkout git's own lists (tracked or not) are exactly the project's files: the tracked ones
# that are there. Elsewhere (an unpacked source archive, or a git work tree whose repository is out
# of reach) every file but what .gitignore names: the builds and Python's caches.
licensed=$(mktemp -d "${TMPDIR:-/tmp}/deskcalc-licences.XXXXXX")
trap 'rm -rf "$licensed"' EXIT
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached |
        while IFS= read -r -d '' file; do if [ -f "$file" ]; then printf '%s\0' "$file"; fi; done |
        tar --null -T - -cf - | tar -xf - -C "$licensed"
else
    tar --exclude=./build --exclude=./compile_commands.json --exclude=.cache \
        --exclude=__pycache__ --exclude=./.git -cf - . | tar -xf - -C "$licensed"
fi
# (Outside git, reuse says that it found no version control; that is meant here.)
if ! (cd "$licensed" && reuse lint --quiet 2>/dev/null); then
    (cd "$licensed" && reuse lint 2>&1) | grep -v "could not find supported VCS" |
        sed "s|$licensed/||" | tail -n 20 >&2
    echo "deskcalc: reuse lint failed: a file lacks its licence or copyright" >&2
    exit 1
fi
echo "deskcalc: every file carries its licence and copyright"
