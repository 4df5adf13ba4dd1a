#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Installs what is missing, builds, and runs every test: the debug build first, then the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer. Needs no display and no input.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
tools/check-format.sh
reuse lint --quiet || { reuse lint | tail -n 20 >&2; exit 1; }
cmake --workflow --preset dev
cmake --workflow --preset asan
