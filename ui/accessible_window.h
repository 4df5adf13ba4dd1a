// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// How screen readers see the main window: a window (a frame, to AT-SPI) named after the
// program, so that a reader announces the application when the window gets the focus. The name
// is never drawn: the window still shows no title.

namespace deskcalc {

// Installs, once, the accessibility factory that gives deskcalc::MainWindow that node. Call it
// before anything of the window's can reach the toolkit's accessibility (its title, its
// children): the node first made for the window is the one it keeps.
void InstallAccessibleWindow();

} // namespace deskcalc
