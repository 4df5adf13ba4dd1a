# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Reading Qt's headers is most of what compiling one of our Qt sources costs: about four fifths
# of a Qt Test program's time. With DESKCALC_PRECOMPILE_HEADERS each group of targets that is
# compiled alike reads them once, from one precompiled header. GCC uses it only where the
# options and the Qt modules' definitions are the ones it was made with (-Winvalid-pch says when
# it is not); a source compiles the same with or without it, since each includes what it uses.

# The Qt headers most of the window's and the program's sources include.
set(DESKCALC_QT_HEADERS <QAccessible> <QApplication> <QImage> <QPainter> <QString> <QWidget>)

# deskcalc_qt_headers(target [REUSE_FROM other]): the target compiles those headers once for
# all its sources, or takes the ones other compiled (which must be compiled alike).
function(deskcalc_qt_headers target)
    cmake_parse_arguments(ARG "" "REUSE_FROM" "" ${ARGN})
    if(NOT DESKCALC_PRECOMPILE_HEADERS)
        return()
    endif()
    if(ARG_REUSE_FROM)
        target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
    else()
        target_precompile_headers(${target} PRIVATE ${DESKCALC_QT_HEADERS})
    endif()
endfunction()
