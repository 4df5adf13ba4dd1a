// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The desktop's session manager, which Qt's X11 plugin joins (libSM over libICE) where
// SESSION_MANAGER names one.

namespace deskcalc {

// Keeps the loss of the session manager from ending the program. The libraries' own handlers end
// the process with status 1 when the connection breaks ("ICE default IO error handler doing an
// exit()") or the manager sends what they cannot take; in their place, a broken connection is
// left for dead, and the toolkit's watch of it, which would find it readable for ever, is
// switched off. The program goes on as without a session manager. Call before the application
// object is made, while the program has one thread.
void OutliveTheSessionManager();

} // namespace deskcalc
