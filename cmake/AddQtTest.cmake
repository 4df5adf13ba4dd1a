# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Qt Test names a test's folders in its definitions, so each test folder has its own
# precompiled Qt and Qt Test headers (DESKCALC_PRECOMPILE_HEADERS), compiled for a program that
# links Qt Widgets and Qt Test, as the folder's Qt Test programs do.
if(DESKCALC_PRECOMPILE_HEADERS)
    file(RELATIVE_PATH deskcalc_folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(MAKE_C_IDENTIFIER "${deskcalc_folder}" deskcalc_folder)
    set(DESKCALC_QT_TEST_HEADERS deskcalc_${deskcalc_folder}_qt_headers) # deskcalc_tests_ui_...
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/deskcalc_qt_test_headers.cpp
         CONTENT "int main()\n{\n    return 0;\n}\n")
    add_executable(${DESKCALC_QT_TEST_HEADERS} EXCLUDE_FROM_ALL
                   ${CMAKE_CURRENT_BINARY_DIR}/deskcalc_qt_test_headers.cpp)
    target_link_libraries(${DESKCALC_QT_TEST_HEADERS} PRIVATE Qt6::Test Qt6::Widgets)
    deskcalc_warnings(${DESKCALC_QT_TEST_HEADERS})
    target_precompile_headers(${DESKCALC_QT_TEST_HEADERS} PRIVATE
                              ${DESKCALC_QT_HEADERS} <QSignalSpy> <QTest>)
endif()

# deskcalc_qt_test(name source... [CORE_ONLY] LIBS lib...): a Qt Test program run on the
# offscreen platform. CORE_ONLY: one without Qt's GUI modules, which compiles Qt Test's headers
# for itself.
function(deskcalc_qt_test name)
    cmake_parse_arguments(ARG "CORE_ONLY" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON) # the test class
    deskcalc_warnings(${name})
    if(NOT ARG_CORE_ONLY)
        deskcalc_qt_headers(${name} REUSE_FROM ${DESKCALC_QT_TEST_HEADERS})
        # The test includes its class's moc output: the file moc gathers the rest in is empty.
        set_source_files_properties(
            ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 120)
endfunction()
