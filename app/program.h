// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The start and the end of the process: the window system, the application object and what
// lives as long as it, around the shell that loads and runs the window.

namespace deskcalc {

class Shell;

// Loads the program and runs it until its window is gone; returns 0.
int StartProgram(Shell &shell);

// The whole program: chooses the window system, makes the application, registers the face
// stand-ins, runs StartProgram and EndProgram; returns the exit status (0, or -1 after a fatal
// start-up error, among them no window system to show the window on).
int RunProgram(int argc, char **argv);

// True when Qt has a platform to show windows on: QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY
// is set to something.
bool HasDisplay();

} // namespace deskcalc
