# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# One precompiled header of Qt's widget and test headers, made once and shared by every Qt Test
# program of the window (most of such a test's compile time is spent in those headers). GCC
# takes a precompiled header only where the compile options and Qt's definitions are the same:
# it is made for a program that links what those tests link. With DESKCALC_PRECOMPILE_HEADERS=OFF
# every test reads the headers itself (and shows that it includes what it uses).
if(DESKCALC_PRECOMPILE_HEADERS AND NOT TARGET deskcalc_qt_test_headers)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/deskcalc_qt_test_headers.cpp
         CONTENT "int main()\n{\n    return 0;\n}\n")
    add_executable(deskcalc_qt_test_headers EXCLUDE_FROM_ALL
                   ${CMAKE_BINARY_DIR}/deskcalc_qt_test_headers.cpp)
    target_link_libraries(deskcalc_qt_test_headers PRIVATE Qt6::Test Qt6::Widgets)
    set_target_properties(deskcalc_qt_test_headers PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    deskcalc_warnings(deskcalc_qt_test_headers)
    target_precompile_headers(deskcalc_qt_test_headers PRIVATE <QtTest/QtTest>
                                                               <QtWidgets/QtWidgets>)
endif()

# deskcalc_use_qt_test_headers(target): target, a Qt Test program that links Qt's widgets, compiles
# with the shared precompiled header. Not moc's collection of the target's headers: a test has
# none, and loading the header would take longer than compiling the empty file.
function(deskcalc_use_qt_test_headers target)
    if(DESKCALC_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} REUSE_FROM deskcalc_qt_test_headers)
        set_source_files_properties(
            ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# deskcalc_qt_test(name source... LIBS lib...): a Qt Test program run on the offscreen platform.
function(deskcalc_qt_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    deskcalc_warnings(${name})
    # Those that link the window link Qt's widgets; the others would take the header for another.
    if(ARG_LIBS MATCHES "deskcalc_(ui|shell)")
        deskcalc_use_qt_test_headers(${name})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 120)
endfunction()
