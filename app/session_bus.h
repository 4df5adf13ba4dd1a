// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

namespace deskcalc {

// Where the desktop runs no session bus (DBUS_SESSION_BUS_ADDRESS unset and no bus socket in
// XDG_RUNTIME_DIR), tells the D-Bus library that there is none. Otherwise the toolkit's first
// use of the bus (accessibility, opening the maker's page) has the library start a bus of its
// own through dbus-launch, a daemon pair that outlives the program and leaves its address under
// ~/.dbus: the program would write files and leave processes behind. Without a bus the toolkit
// only goes without accessibility. Call before the application object exists.
void DisableSessionBusAutolaunch();

} // namespace deskcalc
