# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# A Debian package from the install rules (cmake/DesktopInstall.cmake):
#
#   cmake --preset release && cmake --build --preset release
#   (cd build/release && cpack -G DEB)      # -> build/release/deskcalc_<version>_<arch>.deb
#
# The package installs under /usr. Its dependencies are Debian's Qt 6 runtime packages, found
# from the program's own libraries by dpkg-shlibdeps (dpkg-dev) where it is installed, and the
# xcb platform plugin, which the program loads at run time and so links to nothing.

set(CPACK_PACKAGE_NAME deskcalc)
set(CPACK_PACKAGE_VENDOR "deskcalc developers")
set(CPACK_PACKAGE_CONTACT "deskcalc developers <deskcalc@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small skinned four-function desktop calculator")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The long description: each line after the first starts with a space, as a control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "small skinned four-function desktop calculator
 deskcalc shows one small window with a calculator face: a display line and
 eighteen keys for the digits, the decimal point, the four operators, equals,
 DEL and C. Results are shown with up to 13 significant digits. It keeps no
 settings and writes no files.")

# Debian's Qt 6 runtime, as the program links it. Without dpkg-shlibdeps the same libraries are
# named without versions; the C and C++ run-time libraries come with any Qt 6 system.
set(deskcalc_qt_runtime "libqt6widgets6, libqt6gui6, libqt6core6")
find_program(DESKCALC_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(DESKCALC_DPKG_SHLIBDEPS)
if(DESKCALC_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${deskcalc_qt_runtime}, qt6-qpa-plugins")
endif()
# A Chinese face for the display and the mode-switch word; xdg-open for the maker's page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, xdg-utils")

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/\\\\.cache/" "__pycache__")

include(CPack)
