#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Installs what is missing, builds, and runs every test: the house style, the licence marks and the
# Debian package (tools/check-package.sh), the debug build, clang-tidy over the program's sources
# as that build compiles them (tools/run-clang-tidy.sh), then the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the engine cross-built for arm64, armhf and
# i386 under qemu (tools/cross-check.sh). Needs no display and no input.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh test
tools/check-format.sh
tools/check-package.sh
cmake --workflow --preset dev
tools/run-clang-tidy.sh build/dev
cmake --workflow --preset asan
tools/cross-check.sh
