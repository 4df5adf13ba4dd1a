// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "window_system.h"

#include "fatal_error.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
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
// is the outcome.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

std::vector<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, context.file ? context.file : "",
                                context.function ? context.function : "",
                                context.category ? context.category : "", context.line, text});
        return;
    }
    // Qt would abort now. Its last warning names the cause (the plugin it could not find or the
    // display it could not reach); the fatal text itself only suggests reinstalling.
    const QString cause = heldMessages.empty() ? text : heldMessages.back().text;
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
        qputenv("QT_QPA_PLATFORM", "xcb");
        platformSet_ = true;
    } else if (const std::string wayland = Variable("WAYLAND_DISPLAY"); !wayland.empty()) {
        if (WaylandDisplayAnswers(wayland)) {
            qputenv("QT_QPA_PLATFORM", "wayland");
            platformSet_ = true;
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
    if (platformSet_) {
        qunsetenv("QT_QPA_PLATFORM");
        platformSet_ = false;
    }
    if (!watching_)
        return;
    watching_ = false;
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : std::exchange(heldMessages, {})) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        if (previousHandler) {
            previousHandler(message.type, context, message.text);
        } else {
            const QByteArray line = qFormatLogMessage(message.type, context, message.text).toUtf8();
            std::fprintf(stderr, "%s\n", line.constData());
        }
    }
}

int WindowCannotBeCreated(const std::string &cause)
{
    const QByteArray text = FatalErrorText(QStringLiteral("载入启动窗口失败"), 0).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fprintf(stderr, "deskcalc: %s\n", cause.c_str());
    std::fflush(stderr);
    return -1;
}

} // namespace deskcalc
