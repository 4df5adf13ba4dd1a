# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# Optimised builds (Release, RelWithDebInfo, MinSizeRel) get the hardening a Debian package build
# gets from dpkg-buildflags: a position-independent executable, stack protection, checked string
# and memory functions, and relocations made read-only before the program runs. Debug builds stay
# as they are: _FORTIFY_SOURCE needs optimisation, and the sanitizers do more.
#
# Also for those builds: the source and build folders are written into the debug information as
# "." and "build", so that the program's bytes (and its build id) do not depend on where it was
# built; packages built in different folders are then the same.

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

# What Debian 12's dpkg-buildflags gives with hardening=+all (-O2 and -g aside), and what
# Debian 13's adds where the compiler offers it: stack clash protection, and control-flow
# protection, which is -fcf-protection on x86 and -mbranch-protection=standard (BTI and PAC) on
# arm64. Each compiler takes only its own processor's option.
set(deskcalc_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
if(NOT DESKCALC_SANITIZE)
    set(deskcalc_hardening -fstack-protector-strong -Wformat -Werror=format-security
                           -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection -mbranch-protection=standard)
        string(MAKE_C_IDENTIFIER "DESKCALC_CXX_HAS${flag}" offered)
        check_cxx_compiler_flag(${flag} ${offered})
        if(${offered})
            list(APPEND deskcalc_hardening ${flag})
        endif()
    endforeach()
    add_compile_options("$<${deskcalc_optimised}:${deskcalc_hardening}>")
    add_link_options("$<${deskcalc_optimised}:LINKER:-z,relro,-z,now>")
endif()

# The build folder last: it may lie inside the source folder, and the last match wins.
add_compile_options(
    "$<${deskcalc_optimised}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
    "$<${deskcalc_optimised}:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
