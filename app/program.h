// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The start and the end of the program: the platform layer, the application object and what
// lives as long as it, around the shell that loads and runs the window.

namespace deskcalc {

class Shell;

// Loads the program and runs it until its window is gone. Ends the program through
// Shell::FatalError (ProgramEnd) when the window cannot be made.
void StartProgram(Shell &shell);

// The whole program: prepares the platform (platform.h), makes the application, registers the
// face stand-ins, runs StartProgram and EndProgram; returns the exit status (0, or -1 after a
// fatal start-up error, among them no window system to show the window on).
int RunProgram(int argc, char **argv);

} // namespace deskcalc
