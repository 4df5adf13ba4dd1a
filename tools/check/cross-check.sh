#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Builds the engine, its tests and deskcalc-engine for other processors with Debian's cross
# compilers, runs the tests under qemu-user, and checks that the engine tool answers a fixed batch
# of conversion and arithmetic lines byte for byte as the build for this machine does. The
# XSETTINGS reader goes the same way: its tests, and its fuzz checks over the seed corpus
# (xsettings_replay), where 32-bit sizes would show an overflow that 64-bit ones hide.
#   tools/check/cross-check.sh [arm64|armhf|i386]...     (all three when none is named)
# Build folders build/cross-ARCH are kept between runs, GoogleTest (gtest and gtest_main, all the
# engine tests use) built there once for each processor. Under emulation the differential test of
# the arithmetic checks DESKCALC_DIFFERENTIAL_PAIRS (default 65536) of its general random pairs;
# the pairs built to land near halfway points are checked in full.
set -euo pipefail
cd "$(dirname "$0")/../.."

declare -A triplet=([arm64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf [i386]=i686-linux-gnu)
declare -A emulator=([arm64]=qemu-aarch64 [armhf]=qemu-arm [i386]=qemu-i386)
arches=("$@")
[ ${#arches[@]} -eq 0 ] && arches=(arm64 armhf i386)
export DESKCALC_DIFFERENTIAL_PAIRS=${DESKCALC_DIFFERENTIAL_PAIRS:-65536}

# The batch: fixed lines first (specials, halfway cases, subnormals, the cases where rounding
# twice differs from rounding once), then seeded random ones.
batch() {
    local texts=(
        0 -0 0.1 0.2 0.3 1 7 10 123.456 3.14159 -2.5 1e-5 0.0001 1.2.3 - . "  -7" 1d10 1E+3 e5
        9007199254740993 9007199254740995 9007199254740993.000000000000000000001
        1.7976931348623157e308 1.7976931348623158e308 1.797693134862315807e308 1e309 0e99999
        2.2250738585072011e-308 2.2250738585072014e-308 4.9406564584124654e-324
        2.4703282292062327e-324 2.4703282292062328e-324 1e-400 0.30000000000000004
        1234567890122.5 0.99999999999999 5e-324 123456789012345678901234567890 1.#INF
        0.004567091846962018 615.9139184 0.00005112627 0.077754242841 # x87 division misreads
    )
    local text
    for text in "${texts[@]}"; do
        printf 't2n %s\n' "$(printf '%s' "$text" | od -An -tx1 | tr -d ' \n')"
    done
    local bits=(
        0000000000000000 8000000000000000 3ff0000000000000 7fefffffffffffff 0010000000000000
        000fffffffffffff 0000000000000001 8000000000000001 7ff0000000000000 fff0000000000000
        fff8000000000000 7ff8000000000000 7fffffffffffffff fff8000000000001 3fb999999999999a
        4271f71fb04cb74a 3f1a36e2eb1c432d 42d6bcc41e900000 3fefffffffffffff 3ff0000000000001
    )
    local b
    for b in "${bits[@]}"; do
        printf 'n2t %s\n' "$b"
    done
    # Operand pairs whose results round differently once and twice, then overflow, underflow,
    # invalid operations and the choice between two NaNs.
    cat <<'EOF'
op 3ff0000000000000 + 3ca0000002000000
op 3ff0000000000001 + 3c9ffffffc000000
op 3ff0000000000002 - 3ca0000002000000
op 3ff0000000001000 * 3fefffffffffe003
op 3ff0000000000000 / 3fefffffffffffff
op 1a880000000c0000 * 223ffffffff00000
op 7fefffffffffffff + 7c8fffffffffffff
op 7fefffffffffffff + 7c90000000000000
op 7e37e43c8800759c * 4024000000000000
op 0010000000000000 / 4000000000000000
op 0000000000000001 * 3fe0000000000000
op 0000000000000003 * 3fe0000000000000
op 000fffffffffffff + 0000000000000001
op 0000000000000003 / 0000000000000002
op 3ff0000000000000 / 0000000000000000
op 0000000000000000 / 0000000000000000
op 7ff0000000000000 - 7ff0000000000000
op 8000000000000000 + 8000000000000000
op 4004000000000000 - 4004000000000000
op 7ff8000000000001 + fff8000000000002
op fff8000000000005 - 7ff8000000000005
op 3fb999999999999a + 3fc999999999999a
op 3ff0000000000000 / 4008000000000000
EOF
    # Seeded random lines: any bits, and short decimals of every scale.
    awk 'BEGIN {
        srand(20261216)
        split("+ - * /", signs, " ")
        for (d = 0; d < 10; ++d) code[d ""] = 48 + d
        code["."] = 46; code["e"] = 101; code["-"] = 45
        for (i = 0; i < 3000; ++i) {
            a = ""; b = ""
            for (j = 0; j < 16; ++j) {
                a = a sprintf("%x", int(rand() * 16))
                b = b sprintf("%x", int(rand() * 16))
            }
            print "op " a " " signs[1 + int(rand() * 4)] " " b
            print "n2t " a
            digits = ""
            n = 1 + int(rand() * 19)
            for (j = 0; j < n; ++j) digits = digits int(rand() * 10)
            text = digits "e" (int(rand() * 700) - 350)
            if (rand() < 0.5) # the division fast path where doubles round once
                text = substr(digits, 1, 1) "." substr(digits, 2) "e-" int(rand() * 23)
            hex = ""
            for (j = 1; j <= length(text); ++j) hex = hex sprintf("%02x", code[substr(text, j, 1)])
            print "t2n " hex
        }
    }'
}

# The reference answers come from the engine tool built for this machine by the dev preset.
[ -f build/dev/build.ninja ] || cmake --preset dev >/dev/null
cmake --build --preset dev --target deskcalc-engine >/dev/null
native_tool=build/dev/tools/engine_tool/deskcalc-engine
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
batch >"$work/batch"
"$native_tool" batch <"$work/batch" >"$work/expected"

# check_arch ARCH DIR: runs the tests and the batch of ARCH's build in DIR under its emulator;
# prints one line of results (and what failed, on standard error); 1 when something failed.
check_arch() {
    local arch=$1 dir=$2 started=$SECONDS result=0
    # Each test program once (not a process per test, which is slow under emulation).
    local passed=0 skipped=0 failed=0 program ran left out=$work/$arch.out
    for program in "$dir"/tests/engine/*_test "$dir"/tests/engine/conversions_fuzz \
        "$dir"/tests/app/platform/xsettings/xsettings_test "$dir"/tests/app/platform/xsettings/xsettings_replay; do
        if "${emulator[$arch]}" "$program" >"$out" 2>&1; then
            ran=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$out")
            left=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, .*/\1/p' "$out")
            passed=$((passed + ${ran:-1})) # a fuzz driver or corpus replay is one test
            skipped=$((skipped + ${left:-0}))
        else
            failed=$((failed + 1))
            echo "cross-check: $arch: $(basename "$program") failed:" >&2
            grep -E -A6 '^\[  FAILED|Failure|error' "$out" | head -n 40 >&2 ||
                tail -n 20 "$out" >&2
        fi
    done

    local tool=$dir/tools/engine_tool/deskcalc-engine same
    "${emulator[$arch]}" "$tool" batch <"$work/batch" >"$work/$arch"
    if cmp -s "$work/expected" "$work/$arch"; then
        same="byte-identical to this machine's ($(wc -l <"$work/expected") lines)"
    else
        same="DIFFERENT from this machine's"
        diff "$work/expected" "$work/$arch" | head -n 20 >&2
        result=1
    fi
    [ "$failed" -eq 0 ] || result=1
    echo "cross-check: $arch: $passed tests passed, $skipped skipped, $failed programs failed;" \
        "engine tool batch $same; tests $((SECONDS - started)) s"
    return $result
}

# The builds one after another (each uses every processor); each processor's tests, which run
# in one emulated thread, start as soon as its build is there, alongside the next build.
status=0
checks=()
for arch in "${arches[@]}"; do
    [ -n "${triplet[$arch]:-}" ] || { echo "cross-check: unknown processor $arch" >&2; exit 2; }
    started=$SECONDS
    dir=build/cross-$arch
    cmake -S . -B "$dir" -G Ninja --toolchain "cmake/toolchain-${triplet[$arch]}.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DDESKCALC_BUILD_UI=OFF \
        -DDESKCALC_BUILD_BENCH=OFF -DDESKCALC_GTEST_SOURCE=/usr/src/googletest >"$work/configure" ||
        { cat "$work/configure" >&2; status=1; continue; }
    # Shown only when it fails: static glibc warns about getaddrinfo in GoogleTest, which the tests
    # never call.
    if ! nice -n 5 cmake --build "$dir" >"$work/build" 2>&1; then
        grep -v getaddrinfo "$work/build" | tail -n 40 >&2
        echo "cross-check: $arch: build failed" >&2
        status=1
        continue
    fi
    echo "cross-check: $arch: built in $((SECONDS - started)) s"
    check_arch "$arch" "$dir" >"$work/$arch.report" 2>&1 &
    checks+=("$arch:$!")
done
for check in "${checks[@]}"; do
    wait "${check#*:}" || status=1
    cat "$work/${check%%:*}.report"
done
exit $status
