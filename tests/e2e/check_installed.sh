#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Checks what `cmake --install` put under a prefix, one part per call:
#
#   check_installed.sh desktop-entry PREFIX   the entry validates; its Exec and Icon are installed
#   check_installed.sh metainfo PREFIX        the AppStream file validates with no note at all;
#                                             its launchable exists
#   check_installed.sh manual PREFIX          the compressed manual page renders without a warning
#   check_installed.sh package BUILD_DIR CPACK_CONFIG SOURCE_DIR
#                                             cpack builds a .deb with the expected control
#                                             fields, copyright, changelog and exactly the
#                                             expected files
#   check_installed.sh deb DEB SOURCE_DIR     the same checks of a .deb built already
#                                             (tools/check/package.sh checks its package so)
#
# Prints what it checks. Exit status 0: all good; 1: a check failed; 77: the tool is missing.
set -uo pipefail

failures=0
ok() { echo "ok    $*"; }
fail() {
    echo "FAIL  $*"
    failures=$((failures + 1))
}
skip() {
    echo "skipped: $*"
    exit 77
}
finish() {
    [ "$failures" -eq 0 ] && { echo "all checks passed"; exit 0; }
    echo "$failures check(s) failed"
    exit 1
}

# The files the install rules put under the prefix (relative to it), icons included.
expected_files() {
    cat <<'EOF'
bin/deskcalc
share/applications/deskcalc.desktop
share/icons/hicolor/128x128/apps/deskcalc.png
share/icons/hicolor/256x256/apps/deskcalc.png
share/icons/hicolor/64x64/apps/deskcalc.png
share/doc/deskcalc/changelog.gz
share/doc/deskcalc/copyright
share/man/man1/deskcalc.1.gz
share/metainfo/org.example.deskcalc.metainfo.xml
EOF
}

check_desktop_entry() {
    local prefix=$1 entry=$1/share/applications/deskcalc.desktop
    command -v desktop-file-validate >/dev/null || skip "desktop-file-validate (desktop-file-utils)"
    [ -f "$entry" ] || { fail "$entry is installed"; finish; }
    local out
    if out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ]; then
        ok "desktop-file-validate accepts deskcalc.desktop"
    else
        fail "desktop-file-validate accepts deskcalc.desktop: $out"
    fi
    local exec icon wmclass
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    wmclass=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [ -x "$prefix/bin/$exec" ] && ok "Exec=$exec is the installed bin/$exec" ||
        fail "Exec=$exec is the installed bin/$exec"
    [ "$wmclass" = deskcalc ] && ok "StartupWMClass is the program's window class deskcalc" ||
        fail "StartupWMClass is the program's window class deskcalc (it is '$wmclass')"
    local size file got
    for size in 64 128 256; do
        file=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
        if [ ! -f "$file" ]; then
            fail "Icon=$icon is installed at ${size}x${size}"
            continue
        fi
        got=$(identify -format '%m %wx%h' "$file" 2>&1)
        [ "$got" = "PNG ${size}x${size}" ] && ok "Icon=$icon: a ${size}x${size} PNG" ||
            fail "Icon=$icon: a ${size}x${size} PNG (identify: $got)"
    done
    file=$prefix/share/icons/hicolor/scalable/apps/$icon.svg
    [ -f "$file" ] && { grep -q '<svg' "$file" && ok "Icon=$icon: scalable SVG" ||
        fail "Icon=$icon: scalable SVG is an SVG"; }
    finish
}

check_metainfo() {
    local prefix=$1 file=$1/share/metainfo/org.example.deskcalc.metainfo.xml
    command -v appstreamcli >/dev/null || skip "appstreamcli (appstream)"
    [ -f "$file" ] || { fail "$file is installed"; finish; }
    local out status=0 notes version
    out=$(appstreamcli validate --pedantic --no-net --no-color "$file" 2>&1) || status=$?
    notes=$(grep -E '^[EWIP]: ' <<<"$out")
    version=$(appstreamcli --version | sed -n 's/^AppStream version: *//p')
    # The developer is named in AppStream 1.0's form (<developer id><name>), which validators from
    # 1.0 on ask for; the validator of AppStream 0.16 (Debian 12) does not know that element yet.
    if [[ "$version" == 0.* ]]; then
        notes=$(grep -Ev '^I: [^ ]+: unknown-tag developer$' <<<"$notes")
    fi
    if [ "$status" -eq 0 ] && [ -z "$notes" ]; then
        ok "appstreamcli validate --pedantic --no-net ($version) has no note on the metainfo"
    else
        fail "appstreamcli validate --pedantic --no-net ($version) has no note on the metainfo: $out"
    fi
    grep -q '<release version="[0-9.]*" date="[0-9-]*">' "$file" &&
        ok "it lists the releases" || fail "it lists the releases (made from NEWS.md)"
    local launchable
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$file")
    [ -f "$prefix/share/applications/$launchable" ] &&
        ok "its launchable $launchable is installed" ||
        fail "its launchable '$launchable' is installed"
    grep -q '<binary>deskcalc</binary>' "$file" && [ -x "$prefix/bin/deskcalc" ] &&
        ok "the binary it provides is installed" || fail "the binary it provides is installed"
    finish
}

check_manual() {
    local page=$1/share/man/man1/deskcalc.1.gz
    command -v man >/dev/null || skip "man (man-db)"
    [ -f "$page" ] || { fail "$page is installed"; finish; }
    local out text
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] && ok "man renders deskcalc.1 without a warning" ||
        fail "man renders deskcalc.1 without a warning: $out"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
    local section
    for section in NAME SYNOPSIS DESCRIPTION KEYBOARD "EXIT STATUS" FILES; do
        grep -q "^$section" <<<"$text" && ok "the page has $section" ||
            fail "the page has $section"
    done
    finish
}

check_package() {
    local build=$1 config=$2 source=$3
    command -v dpkg-deb >/dev/null || skip "dpkg-deb (dpkg)"
    command -v cpack >/dev/null || skip "cpack (cmake)"
    local out
    out=$(mktemp -d "${TMPDIR:-/tmp}/deskcalc-deb.XXXXXX")
    trap 'rm -rf "$out"' EXIT
    if ! (cd "$build" && cpack --config "$config" -G DEB -B "$out") >"$out/cpack.log" 2>&1; then
        fail "cpack -G DEB builds the package"
        cat "$out/cpack.log"
        finish
    fi
    local deb
    deb=$(ls "$out"/*.deb 2>/dev/null | head -n1)
    [ -n "$deb" ] && ok "cpack -G DEB built $(basename "$deb")" || { fail "cpack made a .deb"; finish; }
    check_deb "$deb" "$source" "$out"
}

# check_deb DEB SOURCE_DIR WORK: the checks of the package DEB, unpacked under the folder WORK.
check_deb() {
    local deb=$1 source=$2 out=$3
    command -v dpkg-deb >/dev/null || skip "dpkg-deb (dpkg)"
    local depends recommends
    depends=$(dpkg-deb -f "$deb" Depends)
    recommends=$(dpkg-deb -f "$deb" Recommends)
    echo "      Depends: $depends"
    echo "      Recommends: $recommends"
    local package
    # dpkg-shlibdeps names the libraries' packages as the release does: since the move to a 64-bit
    # time_t (Debian 13) some carry a "t64" suffix, libqt6core6t64 for one.
    for package in libqt6widgets6 libqt6gui6 libqt6core6; do
        grep -Eq "(^|, )${package}(t64)?( |,|$)" <<<"$depends" &&
            ok "it depends on $package (or ${package}t64)" ||
            fail "it depends on $package (or ${package}t64)"
    done
    # The X11 platform plugin ships in libqt6gui6; qt6-qpa-plugins holds only VNC and TUIO.
    grep -Eq "(^|, )qt6-qpa-plugins( |,|$)" <<<"$depends" &&
        fail "it does not depend on qt6-qpa-plugins" || ok "it does not depend on qt6-qpa-plugins"
    for package in fonts-wqy-microhei xdg-utils qt6-wayland; do
        grep -Eq "(^|, )$package( |,|$)" <<<"$recommends" && ok "it recommends $package" ||
            fail "it recommends $package"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = deskcalc ] && ok "the package is named deskcalc" ||
        fail "the package is named deskcalc"
    local section
    section=$(dpkg-deb -f "$deb" Section)
    [ "$section" = math ] && ok "its section is math" || fail "its section is math (it is '$section')"

    # The description: a synopsis, then lines that start with exactly the one space of the
    # control file, none of them repeating the synopsis.
    local description synopsis
    description=$(dpkg-deb -f "$deb" Description)
    synopsis=$(head -n1 <<<"$description")
    if [ -n "$synopsis" ] && [ "$(tail -n +2 <<<"$description" | grep -c .)" -gt 0 ] &&
        ! tail -n +2 <<<"$description" | grep -qv '^ [^ ]' &&
        ! tail -n +2 <<<"$description" | grep -qxF " $synopsis"; then
        ok "its description is a synopsis and lines with one leading space"
    else
        fail "its description is a synopsis and lines with one leading space:"
        sed 's/^/      |/' <<<"$description"
    fi

    local version root=$out/root
    version=$(dpkg-deb -f "$deb" Version)
    dpkg-deb -x "$deb" "$root"
    local copyright=$root/usr/share/doc/deskcalc/copyright
    if [ -f "$copyright" ] &&
        [ "$(head -n1 "$copyright")" = \
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] &&
        grep -qx 'Files: \*' "$copyright" && grep -qx 'License: MIT' "$copyright" &&
        grep -q 'Permission is hereby granted' "$copyright"; then
        ok "its copyright file is machine-readable: every file under MIT, with the licence text"
    else
        fail "its copyright file is machine-readable: every file under MIT, with the licence text"
    fi
    local changelog=$root/usr/share/doc/deskcalc/changelog.gz
    local top
    top=$(gzip -dc "$changelog" 2>/dev/null | head -n1)
    [ "$top" = "deskcalc ($version) unstable; urgency=medium" ] &&
        ok "its changelog starts with this version: $top" ||
        fail "its changelog starts with version $version (it starts '$top')"

    local listed
    listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort)
    local wanted
    wanted=$(expected_files | sort)
    if [ -f "$source/ui/assets/icons/deskcalc.svg" ]; then
        wanted=$(printf '%s\nshare/icons/hicolor/scalable/apps/deskcalc.svg\n' "$wanted" | sort)
    fi
    if [ "$listed" = "$wanted" ]; then
        ok "it holds exactly the program, entry, icons, metainfo and manual page under /usr"
    else
        fail "it holds exactly the expected files under /usr"
        diff <(echo "$wanted") <(echo "$listed") | sed 's/^/      /'
    fi
    dpkg-deb -c "$deb" | sed 's/^/      /'
    finish
}

case "${1:-}" in
desktop-entry) [ $# -eq 2 ] && check_desktop_entry "$2" ;;
metainfo) [ $# -eq 2 ] && check_metainfo "$2" ;;
manual) [ $# -eq 2 ] && check_manual "$2" ;;
package) [ $# -eq 4 ] && check_package "$2" "$3" "$4" ;;
deb)
    if [ $# -eq 3 ] && [ -f "$2" ]; then
        work=$(mktemp -d "${TMPDIR:-/tmp}/deskcalc-deb.XXXXXX")
        trap 'rm -rf "$work"' EXIT
        check_deb "$2" "$3" "$work"
    fi
    ;;
esac
echo "usage: check_installed.sh desktop-entry|metainfo|manual PREFIX" >&2
echo "       check_installed.sh package BUILD_DIR CPACK_CONFIG SOURCE_DIR" >&2
echo "       check_installed.sh deb DEB SOURCE_DIR" >&2
exit 2
