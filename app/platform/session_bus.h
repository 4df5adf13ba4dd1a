// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The desktop's session bus, and the toolkit's use of it where the desktop runs none.

#include <chrono>

namespace deskcalc {

// How long a session bus has to answer the first line of its handshake before the program goes
// without it.
inline constexpr std::chrono::milliseconds kSessionBusAnswerTime{500};

// True where the D-Bus library finds the user's session bus without starting one, by the tests
// it applies itself: DBUS_SESSION_BUS_ADDRESS is set (to anything, even nothing), or
// $XDG_RUNTIME_DIR/bus is a socket (not a link to one) owned by this user.
bool HasSessionBus();

// Whether the session bus HasSessionBus found answers within the given time: the first line of
// the D-Bus handshake, on each local socket of its address in turn, gets a reply. A bus that
// accepts and never answers (a stopped daemon, a socket nobody serves) would otherwise hold the
// toolkit's first call to it, on the main thread, for the D-Bus library's 25 seconds or for ever.
// True as well for an address of a kind not checked here (tcp:, launchd:, ...), left to the
// D-Bus library.
bool SessionBusAnswers(std::chrono::milliseconds within);

// Where there is no session bus, or one that does not answer (SessionBusAnswers), makes the
// toolkit's default connection to it one that is not connected, before anything of the toolkit's
// asks for it. Otherwise its first use has the D-Bus library start a bus of its own through
// dbus-launch (a daemon pair that outlives the program and leaves its address under ~/.dbus), or
// waits on a bus that never answers. The first use comes early: Qt 6.8's X11 window system asks
// the desktop portal over the bus while the application is being made, later the accessibility
// bridge asks as the window is made. Without a bus the toolkit only goes without the portal and
// accessibility. The environment stays as it is: programs started from here (the web browser)
// decide for themselves. Call once, before the application is made (the connection needs none).
void AvoidSessionBusLaunch();

} // namespace deskcalc
