# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Makes the installed files that carry the release history or the licence, so that they follow
# NEWS.md and LICENSE and cannot drift from them. Run at build time by cmake/DesktopInstall.cmake:
#
#   cmake -D NEWS=NEWS.md -D LICENSE=LICENSE -D METAINFO=app/desktop/<id>.metainfo.xml
#         -D MANPAGE=app/desktop/deskcalc.1 -D VERSION=1.2.3 -D MAINTAINER="Name <address>"
#         -D SOURCE_URL=https://... -D GZIP=/usr/bin/gzip -D OUT=<folder> -P MakeReleaseFiles.cmake
#
# It writes into OUT:
#   changelog.gz  NEWS.md as a Debian changelog, the form a package's changelog.gz takes
#   copyright     LICENSE as a machine-readable Debian copyright file
#   <id>.metainfo.xml  the metainfo with a <releases> list made from NEWS.md
#   deskcalc.1.gz the manual page, its header naming VERSION
# The .gz files are compressed without a name or time stamp (gzip -9n), so the same input always
# gives the same bytes. NEWS.md must start with VERSION's release: one version for everything.

cmake_minimum_required(VERSION 3.25)

foreach(var NEWS LICENSE METAINFO MANPAGE VERSION MAINTAINER SOURCE_URL GZIP OUT)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "MakeReleaseFiles.cmake: -D ${var}=... is missing")
    endif()
endforeach()
file(MAKE_DIRECTORY "${OUT}")

# gzip_file(input output): output is input compressed as Debian wants it, the same every time.
function(gzip_file input output)
    execute_process(COMMAND "${GZIP}" -9nc INPUT_FILE "${input}" OUTPUT_FILE "${output}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${GZIP} -9nc ${input} failed: ${result}")
    endif()
endfunction()

# xml_text(out text): text with the characters XML reserves written as entities.
function(xml_text out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# day_of_week(out year month day): "Mon" ... "Sun" of a Gregorian date (Zeller's congruence).
function(day_of_week out year month day)
    math(EXPR m "${month}")
    math(EXPR y "${year}")
    if(m LESS 3)
        math(EXPR m "${m} + 12")
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR h "(${day} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400) % 7")
    set(names Sat Sun Mon Tue Wed Thu Fri)
    list(GET names ${h} name)
    set(${out} ${name} PARENT_SCOPE)
endfunction()

# --- Read NEWS.md into releases: versions, dates, and per release a list of blocks, each a
# paragraph ("p") or an item ("li") with its lines. Lines are kept as written; CMake's list
# separator is swapped for a byte that cannot occur in a text file while they are listed.
string(ASCII 1 semicolon)
file(READ "${NEWS}" news)
string(REPLACE ";" "${semicolon}" news "${news}")
string(REPLACE "\n" ";" news_lines "${news}")
set(versions "")
set(current "")
set(block_kind "")
set(line_number 0)
foreach(line IN LISTS news_lines)
    math(EXPR line_number "${line_number} + 1")
    string(REPLACE "${semicolon}" ";" text "${line}")
    string(LENGTH "${text}" length)
    if(current AND length GREATER 76)
        message(FATAL_ERROR "${NEWS}:${line_number}: longer than 76 characters; a changelog "
                            "line must fit in 80 with its indent")
    endif()
    if(line MATCHES "^## ")
        if(NOT line MATCHES "^## ([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
            message(FATAL_ERROR "${NEWS}:${line_number}: a release heading is "
                                "\"## VERSION (YYYY-MM-DD)\", not \"${text}\"")
        endif()
        set(current "r${CMAKE_MATCH_1}")
        string(REPLACE "." "_" current "${current}")
        list(APPEND versions "${CMAKE_MATCH_1}")
        set(${current}_version "${CMAKE_MATCH_1}")
        set(${current}_year "${CMAKE_MATCH_3}")
        set(${current}_month "${CMAKE_MATCH_4}")
        set(${current}_day "${CMAKE_MATCH_5}")
        set(${current}_blocks 0)
        set(block_kind "")
    elseif(NOT current)
        # The file's title and introduction come before the first release.
    elseif(line MATCHES "^[ \t]*$")
        set(block_kind "")
    elseif(line MATCHES "^- (.*)$")
        math(EXPR n "${${current}_blocks} + 1")
        set(${current}_blocks ${n})
        set(${current}_${n}_kind li)
        set(${current}_${n}_lines "${CMAKE_MATCH_1}")
        set(block_kind li)
    elseif(block_kind STREQUAL "li" AND line MATCHES "^  +([^ ].*)$")
        list(APPEND ${current}_${n}_lines "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]")
        message(FATAL_ERROR "${NEWS}:${line_number}: an indented line continues a \"- \" item, "
                            "and there is none above it")
    elseif(block_kind STREQUAL "p")
        list(APPEND ${current}_${n}_lines "${line}")
    else()
        math(EXPR n "${${current}_blocks} + 1")
        set(${current}_blocks ${n})
        set(${current}_${n}_kind p)
        set(${current}_${n}_lines "${line}")
        set(block_kind p)
    endif()
endforeach()

if(NOT versions)
    message(FATAL_ERROR "${NEWS}: no release heading \"## VERSION (YYYY-MM-DD)\"")
endif()
list(GET versions 0 newest)
if(NOT newest STREQUAL VERSION)
    message(FATAL_ERROR "${NEWS}: the newest release is ${newest}, but the project's version is "
                        "${VERSION} (project(VERSION) in CMakeLists.txt); add its release first")
endif()

# --- changelog.gz: one entry per release, in Debian's changelog form.
set(changelog "")
set(releases_xml "  <releases>\n")
foreach(version IN LISTS versions)
    string(REPLACE "." "_" r "r${version}")
    if(${r}_blocks EQUAL 0)
        message(FATAL_ERROR "${NEWS}: release ${version} says nothing")
    endif()
    string(APPEND changelog "deskcalc (${version}) unstable; urgency=medium\n\n")
    set(description "")
    set(in_list FALSE)
    foreach(n RANGE 1 ${${r}_blocks})
        set(kind ${${r}_${n}_kind})
        set(first TRUE)
        set(joined "")
        foreach(line IN LISTS ${r}_${n}_lines)
            string(REPLACE "${semicolon}" ";" line "${line}")
            string(REPLACE "`" "" plain "${line}")
            if(first)
                string(APPEND changelog "  * ${plain}\n")
                set(joined "${plain}")
                set(first FALSE)
            else()
                string(APPEND changelog "    ${plain}\n")
                string(APPEND joined " ${plain}")
            endif()
        endforeach()
        xml_text(joined "${joined}")
        if(kind STREQUAL "li" AND NOT in_list)
            string(APPEND description "        <ul>\n")
            set(in_list TRUE)
        elseif(NOT kind STREQUAL "li" AND in_list)
            string(APPEND description "        </ul>\n")
            set(in_list FALSE)
        endif()
        if(kind STREQUAL "li")
            string(APPEND description "          <li>${joined}</li>\n")
        else()
            string(APPEND description "        <p>${joined}</p>\n")
        endif()
    endforeach()
    if(in_list)
        string(APPEND description "        </ul>\n")
    endif()
    day_of_week(weekday ${${r}_year} ${${r}_month} ${${r}_day})
    set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    math(EXPR month_index "${${r}_month} - 1")
    list(GET month_names ${month_index} month_name)
    string(APPEND changelog "\n -- ${MAINTAINER}  "
           "${weekday}, ${${r}_day} ${month_name} ${${r}_year} 12:00:00 +0000\n\n")
    set(date "${${r}_year}-${${r}_month}-${${r}_day}")
    string(APPEND releases_xml "    <release version=\"${version}\" date=\"${date}\">\n"
           "      <description>\n${description}      </description>\n    </release>\n")
endforeach()
string(APPEND releases_xml "  </releases>\n")
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
file(WRITE "${OUT}/changelog" "${changelog}")
gzip_file("${OUT}/changelog" "${OUT}/changelog.gz")

# --- The metainfo with its releases, just before the component ends.
file(READ "${METAINFO}" metainfo)
if(metainfo MATCHES "<releases")
    message(FATAL_ERROR "${METAINFO}: has <releases> of its own; they are made from ${NEWS}")
endif()
string(FIND "${metainfo}" "</component>" end)
if(end LESS 0)
    message(FATAL_ERROR "${METAINFO}: no </component>")
endif()
string(SUBSTRING "${metainfo}" 0 ${end} head)
string(SUBSTRING "${metainfo}" ${end} -1 tail)
get_filename_component(metainfo_name "${METAINFO}" NAME)
file(WRITE "${OUT}/${metainfo_name}" "${head}${releases_xml}${tail}")

# --- copyright: the whole project under LICENSE, whose text is the licence paragraph.
file(READ "${LICENSE}" license)
if(NOT license MATCHES "^MIT License\n\n(Copyright \\(c\\) ([^\n]+))\n")
    message(FATAL_ERROR "${LICENSE}: expected \"MIT License\", a blank line, then the "
                        "\"Copyright (c) YEAR HOLDER\" line")
endif()
set(holder "${CMAKE_MATCH_2}")
string(REGEX REPLACE "^MIT License\n\nCopyright [^\n]*\n\n" "" license_text "${license}")
string(REGEX REPLACE "\n+$" "" license_text "${license_text}")
string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
file(WRITE "${OUT}/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: deskcalc\n"
     "Upstream-Contact: ${MAINTAINER}\n"
     "Source: ${SOURCE_URL}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: MIT\n"
     "\n"
     "License: MIT\n"
     "${license_text}\n")

# --- The manual page, naming this version in its header.
file(READ "${MANPAGE}" page)
if(NOT page MATCHES "\n\\.TH [^\n]*\"deskcalc [^\"]*\"")
    message(FATAL_ERROR "${MANPAGE}: the .TH line does not name \"deskcalc VERSION\"")
endif()
string(REGEX REPLACE "(\n\\.TH [^\n]*)\"deskcalc [^\"]*\"" "\\1\"deskcalc ${VERSION}\"" page
       "${page}")
get_filename_component(page_name "${MANPAGE}" NAME)
file(WRITE "${OUT}/${page_name}" "${page}")
gzip_file("${OUT}/${page_name}" "${OUT}/${page_name}.gz")
