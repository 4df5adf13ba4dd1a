// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "session_bus.h"

#include <QDBusConnection>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace deskcalc {

bool HasSessionBus()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus = {};
    return runtime && ::lstat((std::string(runtime) + "/bus").c_str(), &bus) == 0 &&
           S_ISSOCK(bus.st_mode) && bus.st_uid == ::getuid();
}

void AvoidSessionBusLaunch()
{
    if (HasSessionBus())
        return;
    // Qt looks its default session connection up by this name before it asks the D-Bus library
    // for one; made first, from an empty address, it is never connected and launches nothing.
    QDBusConnection::connectToBus(QString(), QStringLiteral("qt_default_session_bus"));
}

} // namespace deskcalc
