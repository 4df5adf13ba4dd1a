// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "window_system.h"

#include "fatal_error.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace deskcalc {

namespace {

std::string Variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// Whether an X server answers on DISPLAY: a connection made and dropped again, the same one
// Qt's X11 plugin would make first.
bool XDisplayAnswers()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Whether a Wayland compositor listens on the socket WAYLAND_DISPLAY names (a path, or a name in
// XDG_RUNTIME_DIR), as the Wayland client library finds it.
bool WaylandDisplayAnswers(const std::string &display)
{
    std::string path = display;
    if (path.front() != '/') {
        const std::string runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + display;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers =
        ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

// Qt's messages while the platform starts: the warnings wait for the outcome, a fatal message
// is the outcome. They may come from Qt's own threads (the X event reader) as well.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

std::mutex heldMutex;
bool holding = false;                  // guarded by heldMutex
std::vector<HeldMessage> heldMessages; // guarded by heldMutex
QtMessageHandler previousHandler = nullptr;

void PassOn(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (previousHandler) {
        previousHandler(type, context, text);
    } else {
        const QByteArray line = qFormatLogMessage(type, context, text).toUtf8();
        std::fprintf(stderr, "%s\n", line.constData());
    }
}

// Qt 6.8 and later, started in a locale whose character encoding is not UTF-8 (the C locale of
// a session without LANG), run in the UTF-8 locale of the same name (C.UTF-8) instead and say so
// in four lines at every start. Nothing is asked of the user, and the environment stays as it came
// (the browser started later inherits it): this notice is dropped. Qt's warning that it found no
// UTF-8 locale to switch to still goes on.
bool IsLocaleSwitchNotice(const HeldMessage &message)
{
    return message.type == QtWarningMsg &&
           message.text.startsWith(QLatin1String("Detected locale \"")) &&
           message.text.contains(
               QLatin1String("Qt depends on a UTF-8 locale, and has switched to"));
}

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(heldMutex);
    if (!holding) { // Started came first: this one goes its usual way
        lock.unlock();
        PassOn(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, context.file ? context.file : "",
                                context.function ? context.function : "",
                                context.category ? context.category : "", context.line, text});
        return;
    }
    // Qt would abort now. Its last warning names the cause (the plugin it could not find or the
    // display it could not reach); the fatal text itself only suggests reinstalling.
    const QString cause = heldMessages.empty() ? text : heldMessages.back().text;
    lock.unlock();
    const QByteArray line = cause.simplified().toUtf8();
    WindowCannotBeCreated("the window system could not be started: " + line.toStdString());
    std::_Exit(255); // inside Qt's start: nothing of the program's to release yet
}

} // namespace

WindowSystemStart::WindowSystemStart()
{
    if (!Variable("QT_QPA_PLATFORM").empty()) {
        // The user's choice; Qt reports on it if it fails.
    } else if (const std::string x11 = Variable("DISPLAY"); !x11.empty() && XDisplayAnswers()) {
        platform_ = "xcb";
    } else if (const std::string wayland = Variable("WAYLAND_DISPLAY"); !wayland.empty()) {
        if (WaylandDisplayAnswers(wayland)) {
            platform_ = "wayland";
        } else {
            unreachable_ = "cannot connect to the Wayland display " + wayland;
            if (!x11.empty())
                unreachable_ += " nor to the X display " + x11;
        }
    } else if (!x11.empty()) {
        unreachable_ = "cannot connect to the X display " + x11;
    } else {
        unreachable_ = "no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    }
    if (unreachable_.empty()) {
        holding = true; // no thread of Qt's runs yet
        previousHandler = qInstallMessageHandler(HoldMessage);
        watching_ = true;
    }
}

WindowSystemStart::~WindowSystemStart()
{
    Started();
}

void WindowSystemStart::Started()
{
    if (!std::exchange(watching_, false))
        return;
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(heldMutex);
        holding = false;
        held.swap(heldMessages);
    }
    for (const HeldMessage &message : held) {
        if (IsLocaleSwitchNotice(message))
            continue;
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        PassOn(message.type, context, message.text);
    }
    qInstallMessageHandler(previousHandler);
}

int WindowCannotBeCreated(const std::string &cause)
{
    const std::string text = FatalErrorText(QStringLiteral("载入启动窗口失败"), 0).toStdString() +
                             "deskcalc: " + cause + "\n";
    WriteFatalText(text.data(), text.size());
    return -1;
}

} // namespace deskcalc
