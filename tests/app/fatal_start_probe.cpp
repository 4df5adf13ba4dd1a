// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The whole program on a window system without any screen, where the window cannot be created:
// the offscreen platform configured with no screens (OFFSCREEN_WITHOUT_SCREENS). Run by
// program_test as a child process, as "fatal_start_probe window".

#include "program.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char *argv[])
{
    if (argc != 2 || std::string_view(argv[1]) != "window") {
        std::fputs("usage: fatal_start_probe window\n", stderr);
        return 2;
    }
    // The platform the user names is the one the program takes.
    if (::setenv("QT_QPA_PLATFORM", "offscreen:configfile=" OFFSCREEN_WITHOUT_SCREENS, 1) != 0)
        return 2;
    return deskcalc::RunProgram(argc, argv);
}
