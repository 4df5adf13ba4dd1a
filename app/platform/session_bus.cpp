// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The session bus: whether there is one that answers, and the toolkit's connection where not.

#include "session_bus.h"

#include <QDBusConnection>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace deskcalc {

namespace {

using Clock = std::chrono::steady_clock;

int HexDigit(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// A value of a D-Bus address with its %XX escapes undone (a malformed one is kept as it is).
std::string Unescaped(std::string_view value)
{
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
            HexDigit(value[i + 2]) >= 0) {
            plain += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
            i += 2;
        } else {
            plain += value[i];
        }
    }
    return plain;
}

// The socket addresses of the local (unix:path=, unix:abstract=) entries of a D-Bus address
// list; false when it has an entry of another kind, which is left to the D-Bus library.
bool LocalSockets(std::string_view addresses, std::vector<std::string> &sockets)
{
    while (!addresses.empty()) {
        const std::size_t end = addresses.find(';');
        const std::string_view entry = addresses.substr(0, end);
        addresses.remove_prefix(end == std::string_view::npos ? addresses.size() : end + 1);
        if (entry.empty())
            continue;
        if (entry.substr(0, 5) != "unix:")
            return false;
        std::string_view keys = entry.substr(5);
        bool found = false;
        while (!keys.empty()) {
            const std::size_t comma = keys.find(',');
            const std::string_view pair = keys.substr(0, comma);
            keys.remove_prefix(comma == std::string_view::npos ? keys.size() : comma + 1);
            if (pair.substr(0, 5) == "path=") {
                sockets.push_back(Unescaped(pair.substr(5)));
                found = true;
            } else if (pair.substr(0, 9) == "abstract=") {
                sockets.push_back('\0' + Unescaped(pair.substr(9)));
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Whether the bus listening at socket (a path, or an abstract name after a zero byte) answers the
// first line of the D-Bus handshake before the deadline.
bool Answers(const std::string &socketName, Clock::time_point deadline)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (socketName.size() >= sizeof address.sun_path)
        return false;
    socketName.copy(address.sun_path, socketName.size());
    const int bus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (bus < 0)
        return false;
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketName.size() +
                                               (socketName.front() == '\0' ? 0 : 1));
    // Waits until the socket is ready for events; false at the deadline or on an error.
    auto ready = [&](short events) {
        while (true) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd wait = {bus, events, 0};
            const int result = ::poll(&wait, 1, static_cast<int>(left.count()));
            if (result > 0)
                return (wait.revents & events) != 0;
            if (result < 0 && errno != EINTR)
                return false;
        }
    };
    bool answered = false;
    if (::connect(bus, reinterpret_cast<const sockaddr *>(&address), length) == 0 ||
        (errno == EINPROGRESS && ready(POLLOUT))) {
        // The handshake's first line: a zero byte, then the EXTERNAL mechanism with the user id in
        // hexadecimal digits of its decimal text. A bus answers OK or REJECTED: either way it
        // answers. A stopped one, or a socket nobody serves, says nothing.
        std::string hello = std::string(1, '\0') + "AUTH EXTERNAL ";
        for (const char digit : std::to_string(::getuid())) {
            static constexpr char kHex[] = "0123456789abcdef";
            hello += kHex[static_cast<unsigned char>(digit) >> 4];
            hello += kHex[static_cast<unsigned char>(digit) & 15];
        }
        hello += "\r\n";
        if (::send(bus, hello.data(), hello.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(hello.size()) &&
            ready(POLLIN)) {
            char reply[64];
            answered = ::recv(bus, reply, sizeof reply, 0) > 0;
        }
    }
    ::close(bus);
    return answered;
}

} // namespace

bool HasSessionBus()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus = {};
    return runtime && ::lstat((std::string(runtime) + "/bus").c_str(), &bus) == 0 &&
           S_ISSOCK(bus.st_mode) && bus.st_uid == ::getuid();
}

bool SessionBusAnswers(std::chrono::milliseconds within)
{
    std::vector<std::string> sockets;
    if (const char *addresses = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        if (!LocalSockets(addresses, sockets))
            return true; // a transport of another kind: the D-Bus library's to try
    } else if (const char *runtime = std::getenv("XDG_RUNTIME_DIR")) {
        sockets.push_back(std::string(runtime) + "/bus");
    }
    const Clock::time_point deadline = Clock::now() + within;
    for (const std::string &socket : sockets) {
        if (!socket.empty() && Answers(socket, deadline))
            return true;
    }
    return sockets.empty(); // an empty address: the D-Bus library says so at once
}

void AvoidSessionBusLaunch()
{
    if (HasSessionBus() && SessionBusAnswers(kSessionBusAnswerTime))
        return;
    // Qt looks its default session connection up by this name before it asks the D-Bus library
    // for one; made first, from an empty address, it is never connected and launches nothing.
    QDBusConnection::connectToBus(QString(), QStringLiteral("qt_default_session_bus"));
}

} // namespace deskcalc
