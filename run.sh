#!/usr/bin/env bash
# Installs what is missing, builds an optimised deskcalc and starts it.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target deskcalc-engine

echo "deskcalc engine: 7 + 3 =, then 1 / 3 ="
build/release/tools/engine_tool/deskcalc-engine keys 7 + 3 = 1 / 3 =
