// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "session_bus.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace deskcalc {

void DisableSessionBusAutolaunch()
{
    const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return;
    // The systemd user bus: found there by the library itself, no address needed.
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat bus = {};
        if (::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode))
            return;
    }
    // An address of a kind the library does not know: every connection to the session bus fails
    // at once, and nothing is launched. Programs started from here inherit it and do the same.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace deskcalc
