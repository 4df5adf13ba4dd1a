// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The whole program with a start-up that fails on purpose: "form" cannot read the form
// description, "window" cannot create the window. Run by program_test as a child process.

#include "shell_seams.h"

#include <cstdio>
#include <string_view>

int main(int argc, char *argv[])
{
    using namespace deskcalc;
    const std::string_view failing = argc > 1 ? argv[1] : "";
    ShellSeams seams;
    if (failing == "form") {
        seams.formUnreadable = true;
    } else if (failing == "window") {
        seams.windowNotCreated = true;
    } else {
        std::fputs("usage: fatal_start_probe form|window\n", stderr);
        return 2;
    }
    return RunProgram(argc, argv, seams);
}
