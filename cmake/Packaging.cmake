# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# A Debian package from the install rules (cmake/DesktopInstall.cmake):
#
#   cmake --preset package && cmake --build --preset package
#   (cd build/package && cpack -G DEB)      # -> build/package/deskcalc_<version>_<arch>.deb
#
# The package installs under /usr, its copyright file and changelog in /usr/share/doc/deskcalc.
# Its dependencies are Debian's Qt 6 runtime packages, found from the program's own libraries by
# dpkg-shlibdeps (dpkg-dev) where it is installed. The platform plugins the program loads at run
# time link to nothing: the X11 one ships in libqt6gui6, the Wayland one in qt6-wayland, which is
# recommended, as the program falls back to X11 without it.
#
# Built with SOURCE_DATE_EPOCH set (Debian's builders set it from the changelog; here the last
# commit's time will do), two builds of the same sources give the same .deb byte for byte:
# tools/check/package.sh checks that.

set(CPACK_PACKAGE_NAME deskcalc)
set(CPACK_PACKAGE_VENDOR "deskcalc developers")
set(CPACK_PACKAGE_CONTACT "${DESKCALC_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small skinned four-function desktop calculator")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The long description only: cpack puts the summary above it and starts each line with the one
# space a control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "deskcalc shows one small window with a calculator face: a display line and
eighteen keys for the digits, the decimal point, the four operators, equals,
DEL and C. Results are shown with up to 13 significant digits. It keeps no
settings and writes no files.")

# Debian's Qt 6 runtime, as the program links it. Without dpkg-shlibdeps the same libraries are
# named without versions; the C and C++ run-time libraries come with any Qt 6 system.
find_program(DESKCALC_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(DESKCALC_DPKG_SHLIBDEPS)
if(DESKCALC_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libqt6gui6, libqt6core6")
endif()
# A Chinese face for the display and the mode-switch word; xdg-open for the maker's page; the
# Wayland platform plugin, for running natively where no X display is reachable.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, xdg-utils, qt6-wayland")

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/\\\\.cache/" "__pycache__")

include(CPack)
