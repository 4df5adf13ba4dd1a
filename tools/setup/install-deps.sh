#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Installs the Debian packages deskcalc needs for one purpose:
#
#   tools/setup/install-deps.sh run     building and running deskcalc (./run.sh); with no display
#                                 (neither DISPLAY nor WAYLAND_DISPLAY set) also the tools that
#                                 run.sh takes the window's picture with
#   tools/setup/install-deps.sh test    all of the above and everything ./test.sh checks with
#   tools/setup/install-deps.sh --list run|test   prints the packages of that purpose, one a line
#
# Each package is named once, in the first list that needs it: a purpose installs its own list
# and those above it. A new package goes into the list of the command that first needs it, with a
# comment saying why. Idempotent: does nothing when every package is already there. Runs apt-get
# as root, or through sudo (non-interactively) for anyone else.
set -euo pipefail

# Building and running the program (the package preset: the program alone, no tests).
run_packages=(
    # build
    g++ cmake ninja-build pkg-config
    # window, on X11 and natively on Wayland
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-wayland
    # the X keyboard extension (held keys), the screen readers' texts and Qt's own in Chinese
    libxcb-xkb-dev qt6-l10n-tools qt6-translations-l10n
    # the libraries whose handlers of a broken connection would end the program: the session
    # manager's, and Xlib's for the X display
    libsm-dev libice-dev libx11-dev
    # fonts: a CJK face for the display and the mode-switch word
    fonts-wqy-microhei
    # opening the maker's page
    xdg-utils
)

# Running without a display: a virtual X server, finding the window and taking its picture.
picture_packages=(
    xvfb xdotool imagemagick
)

# Everything ./test.sh builds and checks with.
test_packages=(
    # engine tests and benchmarks; GoogleTest's sources for the cross builds
    libgtest-dev libgmock-dev libbenchmark-dev googletest
    # the engine cross-built and its tests run under emulation (tools/check/cross-check.sh)
    g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-i686-linux-gnu qemu-user
    # the bold sans the skin generator cuts the key legends from
    fonts-dejavu-core
    # inspecting windows on a display (xprop, xwininfo)
    x11-utils
    # a real Wayland compositor, with and without XWayland
    weston xwayland
    # the tests that hear the accessibility events switch Qt's platform accessibility on
    qt6-base-private-dev
    # screen-reader end-to-end test; dbus-launch (dbus-x11) so that the test without a session
    # bus can see that the program starts none
    at-spi2-core dbus dbus-x11 python3 python3-gi gir1.2-atspi-2.0
    # the screen reader end to end: Orca, speaking through speech-dispatcher and espeak-ng into
    # libao's silent "null" driver (libao4 carries it), so that no sound device is needed
    orca speech-dispatcher speech-dispatcher-espeak-ng libao4
    # desktop integration checks, the Debian package and its dependencies, the manual page
    appstream desktop-file-utils dpkg-dev file man-db
    # what a distribution checks in the package: lintian, hardening-check, diffoscope
    lintian devscripts diffoscope-minimal
    # start-up measurement: the map watcher talks to the X server directly (and its DAMAGE)
    libxcb1-dev libxcb-damage0-dev
    # the house style and the licence marks
    clang-format clang-tidy reuse
    # the XSETTINGS reader's fuzz target: clang and its libFuzzer (with the sanitizers' runtimes).
    # libclang-rt-dev is the runtime of the release's default clang (14 on Debian 12, 19 on 13,
    # 21 on unstable): a versioned name would exist on one release only.
    clang libclang-rt-dev
    # llvm-symbolizer (in llvm), which names the functions in the sanitizers' reports and so lets
    # tests/lsan-suppressions.txt match them
    llvm
    # the window under real window managers, on two RandR monitors (xrandr); marco needs the
    # mouse settings' schema, which comes only with its recommended settings daemon
    marco mate-settings-daemon-common fluxbox i3-wm x11-xserver-utils
)

usage() {
    echo "usage: tools/setup/install-deps.sh [--list] run|test" >&2
    exit 2
}
list=false
if [ "${1:-}" = --list ]; then
    list=true
    shift
fi
[ $# -eq 1 ] || usage
case $1 in
run)
    packages=("${run_packages[@]}")
    if $list || { [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; }; then
        packages+=("${picture_packages[@]}")
    fi
    ;;
test) packages=("${run_packages[@]}" "${picture_packages[@]}" "${test_packages[@]}") ;;
*) usage ;;
esac
if $list; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for pkg in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
else
    echo "deskcalc: these packages are missing: ${missing[*]}" >&2
    echo "deskcalc: installing them needs root or password-less sudo; install them and run again." >&2
    exit 1
fi

echo "deskcalc: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
