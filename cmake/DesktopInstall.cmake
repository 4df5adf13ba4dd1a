# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Install rules for a Linux desktop: the program, its desktop entry, icons, AppStream metainfo
# and manual page, under the usual share/ folders of the prefix. Included from the top-level
# CMakeLists.txt after the program's folder, so the deskcalc target exists when it is built.
#
#   cmake --install build/package --strip --prefix ~/.local   # or /usr/local, or a staging folder
#
# Then packaging (cmake/Packaging.cmake) turns the same rules into a .deb.

set(DESKCALC_DESKTOP_DIR "${PROJECT_SOURCE_DIR}/app/desktop")
set(DESKCALC_ICON_DIR "${PROJECT_SOURCE_DIR}/ui/assets/icons")

# The desktop file name is also the name the program announces to the desktop
# (QGuiApplication::desktopFileName), and the icon name the entry and the window use.
set(DESKCALC_DESKTOP_ID deskcalc)
set(DESKCALC_APPSTREAM_ID org.example.deskcalc)

if(TARGET deskcalc)
    install(TARGETS deskcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES "${DESKCALC_DESKTOP_DIR}/${DESKCALC_DESKTOP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The files that follow NEWS.md, LICENSE and the project's version are made when building (see
# cmake/MakeReleaseFiles.cmake): the metainfo with its releases, the changelog, the copyright
# file and the compressed manual page.
set(DESKCALC_CONTACT "deskcalc developers <deskcalc@example.org>")
find_program(DESKCALC_GZIP gzip REQUIRED)
mark_as_advanced(DESKCALC_GZIP)
set(deskcalc_release_dir "${PROJECT_BINARY_DIR}/release-files")
set(deskcalc_release_inputs
    "${PROJECT_SOURCE_DIR}/NEWS.md" "${PROJECT_SOURCE_DIR}/LICENSE"
    "${DESKCALC_DESKTOP_DIR}/${DESKCALC_APPSTREAM_ID}.metainfo.xml"
    "${DESKCALC_DESKTOP_DIR}/deskcalc.1" "${PROJECT_SOURCE_DIR}/cmake/MakeReleaseFiles.cmake")
set(deskcalc_release_files
    "${deskcalc_release_dir}/${DESKCALC_APPSTREAM_ID}.metainfo.xml"
    "${deskcalc_release_dir}/changelog.gz" "${deskcalc_release_dir}/copyright"
    "${deskcalc_release_dir}/deskcalc.1.gz")
add_custom_command(
    OUTPUT ${deskcalc_release_files}
    COMMAND ${CMAKE_COMMAND}
            -D "NEWS=${PROJECT_SOURCE_DIR}/NEWS.md" -D "LICENSE=${PROJECT_SOURCE_DIR}/LICENSE"
            -D "METAINFO=${DESKCALC_DESKTOP_DIR}/${DESKCALC_APPSTREAM_ID}.metainfo.xml"
            -D "MANPAGE=${DESKCALC_DESKTOP_DIR}/deskcalc.1" -D "VERSION=${PROJECT_VERSION}"
            -D "MAINTAINER=${DESKCALC_CONTACT}" -D "SOURCE_URL=${PROJECT_HOMEPAGE_URL}"
            -D "GZIP=${DESKCALC_GZIP}" -D "OUT=${deskcalc_release_dir}"
            -P "${PROJECT_SOURCE_DIR}/cmake/MakeReleaseFiles.cmake"
    DEPENDS ${deskcalc_release_inputs}
    COMMENT "Making the changelog, copyright, metainfo and manual page from NEWS.md and LICENSE"
    VERBATIM)
add_custom_target(deskcalc_release_files ALL DEPENDS ${deskcalc_release_files})

install(FILES "${deskcalc_release_dir}/${DESKCALC_APPSTREAM_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${deskcalc_release_dir}/deskcalc.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${deskcalc_release_dir}/changelog.gz" "${deskcalc_release_dir}/copyright"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon theme wants one file per size, named after the desktop entry's Icon key. The pictures
# are drawn with the skin; a size that is not there yet is reported here and left out.
foreach(size IN ITEMS 64 128 256)
    set(picture "${DESKCALC_ICON_DIR}/deskcalc-${size}.png")
    if(EXISTS "${picture}")
        install(FILES "${picture}" RENAME ${DESKCALC_DESKTOP_ID}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    else()
        message(STATUS "deskcalc: no ${size}x${size} icon in ui/assets/icons yet; not installed")
    endif()
endforeach()
if(EXISTS "${DESKCALC_ICON_DIR}/deskcalc.svg")
    install(FILES "${DESKCALC_ICON_DIR}/deskcalc.svg" RENAME ${DESKCALC_DESKTOP_ID}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
# Pictures that appear after configuring take effect at the next configure; the folder's time
# stamp changes when a file is added, which makes the build configure again.
if(IS_DIRECTORY "${DESKCALC_ICON_DIR}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${DESKCALC_ICON_DIR}")
endif()

include(Packaging)
