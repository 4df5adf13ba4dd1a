# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Everyday developer targets; ./run.sh and ./test.sh need none of this.
.PHONY: build test asan bench format skin clean

build:
	cmake --preset dev && cmake --build --preset dev

test:
	cmake --workflow --preset dev

asan:
	cmake --workflow --preset asan

bench:
	cmake --preset release && cmake --build --preset release
	for b in build/release/bench/bench_*; do "$$b"; done

# Files git lists but the work tree lacks (deleted, not yet staged) are left out.
format:
	git ls-files '*.cpp' '*.h' | while read -r f; do [ -f "$$f" ] && echo "$$f"; done | \
		xargs -r clang-format -i

skin:
	tools/skin/regenerate.sh

clean:
	rm -rf build
