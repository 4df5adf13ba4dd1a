// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Xlib's handling of a broken connection to the X display, apart from the rest of the program:
// Xlib's header defines names (Expose, None, Bool, ...) that clash with Qt's.

namespace deskcalc {

// Has Xlib call `end`, which must not return, instead of writing "X connection to :N broken" and
// ending the process with status 1 when a connection of its breaks. Replaced by whoever sets
// Xlib's handler next (Qt's X11 plugin does, once it has its connection).
void EndBrokenXlibConnectionsBy(void (*end)());

} // namespace deskcalc
