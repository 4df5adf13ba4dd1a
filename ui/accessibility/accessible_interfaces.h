// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// How screen readers see the window and its labels: the accessibility factories that give
// deskcalc::MainWindow and deskcalc::TransLabel their nodes. The window installs both as it is
// made, its own first, before it makes its labels.

namespace deskcalc {

// Installs, once, the factory that gives deskcalc::MainWindow its node: a window (a frame, to
// AT-SPI) named after the program, so that a reader announces the application when the window
// gets the focus. The name is never drawn: the window still shows no title. Call it before
// anything of the window's can reach the toolkit's accessibility (its title, its children): the
// node first made for the window is the one it keeps.
void InstallAccessibleWindow();

// Installs, once, the factory that gives deskcalc::TransLabel its node: static text named by its
// caption (TransLabel::ScreenReaderName), or, for a screen-reader link, a link named for where it
// goes; a screen-reader display lists its news (ScreenReaderNews::Node) as its one child.
void InstallAccessibleLabel();

} // namespace deskcalc
