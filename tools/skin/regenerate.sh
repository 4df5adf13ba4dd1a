#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Rebuilds deskcalc-skin in build/skin and redraws every picture in ui/assets with it.
# Usage: tools/skin/regenerate.sh   (from anywhere; takes no arguments)
# Commit the changed assets together with the change to the generator: the tools tests run
# the generator again and fail when the committed files differ from what it draws.
set -euo pipefail

if [ $# -ne 0 ]; then
    echo "usage: tools/skin/regenerate.sh" >&2
    exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build/skin"

cmake --preset dev -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target deskcalc-skin
"$build/tools/skin/deskcalc-skin" "$root/ui/assets"
echo "deskcalc: redrew the pictures in $root/ui/assets"
