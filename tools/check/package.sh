#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Checks deskcalc as a distribution would take it (tools/check/format.sh checks that every file
# carries its licence and copyright):
#   - the package preset builds, and cpack makes build/package/deskcalc_<version>_<arch>.deb;
#   - its control fields, copyright file, changelog and files are the expected ones
#     (tests/e2e/check_installed.sh deb, the checks of the debian_package test);
#   - lintian finds no error and no warning in it (info tags are shown, and allowed);
#   - the installed AppStream metainfo validates with no note at all, even pedantic ones
#     (tests/e2e/check_installed.sh metainfo);
#   - the packaged program carries Debian's hardening (hardening-check);
#   - the package is reproducible: the same sources, copied to another folder and built again
#     later, give a byte-identical .deb (diffoscope shows the difference when they do not).
# SOURCE_DATE_EPOCH is the last commit's time unless it is set already, as Debian's builders set
# it (outside a git checkout: the newest source file's time). Needs no display and no input;
# leaves nothing behind but build/package.
#
#   tools/check/package.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD

step() { printf '\n== %s\n' "$*"; }
die() {
    echo "check-package: $*" >&2
    exit 1
}
for tool in lintian appstreamcli hardening-check dpkg-deb cpack; do
    command -v "$tool" >/dev/null || die "$tool is missing; tools/setup/install-deps.sh installs it"
done

in_git=false
git rev-parse --is-inside-work-tree >/dev/null 2>&1 && in_git=true
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if $in_git; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    else
        SOURCE_DATE_EPOCH=$(find . -path ./build -prune -o -type f -printf '%T@\n' |
            sort -n | tail -n1 | cut -d. -f1)
    fi
fi
[[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]] || die "SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not seconds"
export SOURCE_DATE_EPOCH

work=$(mktemp -d "${TMPDIR:-/tmp}/deskcalc-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# build_package SOURCE LOG: configures, builds and packages SOURCE with the package preset; prints
# the .deb's path. The output goes to LOG, shown when something fails.
build_package() {
    local source=$1 log=$2
    if ! (cd "$source" && cmake --preset package && nice -n 5 cmake --build --preset package &&
        cd build/package && cpack -G DEB) >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        die "building the package in $source failed"
    fi
    local debs=("$source"/build/package/deskcalc_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
        die "expected one deskcalc_*.deb in $source/build/package, found: ${debs[*]}"
    echo "${debs[0]}"
}

step "package (cmake --preset package, cmake --build --preset package, cpack -G DEB)"
rm -f build/package/deskcalc_*.deb
deb=$(build_package "$source_dir" "$work/build.log")
echo "${deb#"$source_dir"/}"
dpkg-deb -I "$deb" | sed -n 's/^ \([A-Z][A-Za-z-]*:\)/\1/p'

step "control fields, copyright, changelog and files (tests/e2e/check_installed.sh deb)"
tests/e2e/check_installed.sh deb "$deb" "$source_dir" >"$work/contents.txt" 2>&1 ||
    { cat "$work/contents.txt"; die "the package is not as expected"; }
grep -v '^      ' "$work/contents.txt"

step "lintian"
if ! lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1; then
    cat "$work/lintian.txt"
    die "lintian reports errors or warnings"
fi
if [ -s "$work/lintian.txt" ]; then cat "$work/lintian.txt"; else echo "no tags"; fi

dpkg-deb -x "$deb" "$work/root"

step "appstreamcli validate --pedantic (tests/e2e/check_installed.sh metainfo)"
tests/e2e/check_installed.sh metainfo "$work/root/usr" ||
    die "appstreamcli has notes on the metainfo, or it names what the package lacks"

step "hardening-check"
# Control flow integrity is not asked for: the C start files of Debian 12 and 13 (Scrt1.o, crti.o)
# carry no CET note, so no program linked there has one (/usr/bin/ls neither), though deskcalc's
# own objects have it (-fcf-protection). Branch protection (BTI and PAC, -mbranch-protection) is
# an arm64 feature, which hardening-check from Debian 13 on asks for on every processor.
hardening_options=(--nocfprotection)
hardening_help=$(hardening-check --help 2>&1 || true)
if [ "$(dpkg --print-architecture)" != arm64 ] && grep -q -- --nobranchprotection <<<"$hardening_help"; then
    hardening_options+=(--nobranchprotection)
fi
program="$work/root/usr/bin/deskcalc"
hardening-check "${hardening_options[@]}" "$program" | tee "$work/hardening.txt" ||
    # The fortify test passes when the program calls a checked function (__memcpy_chk ...). One
    # whose every call has a length the compiler proved safe, or a destination of unknown size,
    # calls none; hardening-check's manual calls that a false alarm. Then the flag is checked
    # where it is used: every compile of the package build had it.
    if grep -q '^ Fortify Source functions: no, only unprotected functions found' \
        "$work/hardening.txt" &&
        hardening-check --quiet "${hardening_options[@]}" --nofortify "$program" >/dev/null; then
        unfortified=$(grep '"command"' build/package/compile_commands.json |
            grep -v -e '-D_FORTIFY_SOURCE=2.* -O[1-3s] ' -e ' -O[1-3s] .*-D_FORTIFY_SOURCE=2' ||
            true)
        [ -z "$unfortified" ] || die "compiled without -D_FORTIFY_SOURCE=2: $unfortified"
        echo "every compile had -O2 or more and -D_FORTIFY_SOURCE=2; no call needs a run-time check"
    else
        die "the packaged program lacks hardening"
    fi

step "reproducibility (the same sources in another folder, built again)"
# The sources as they are, committed or not, but nothing the build or git ignores.
mkdir "$work/copy"
if $in_git; then
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do if [ -e "$file" ]; then printf '%s\0' "$file"; fi; done |
        tar --null -T - -cf - | tar -xf - -C "$work/copy"
else
    tar --exclude=./build -cf - . | tar -xf - -C "$work/copy"
fi
again=$(build_package "$work/copy" "$work/build-again.log")
if cmp -s "$deb" "$again"; then
    echo "identical: $(sha256sum <"$deb" | cut -d' ' -f1)  $(basename "$deb")"
else
    echo "the two builds differ:" >&2
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "$deb" "$again" | head -n 200 >&2 || true
    else
        cmp "$deb" "$again" >&2 || true
    fi
    die "the package is not reproducible"
fi
