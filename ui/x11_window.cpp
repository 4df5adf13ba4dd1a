// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "x11_window.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
// The extension's C header names struct fields "explicit", a C++ keyword.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit
#ifdef __clang__
#pragma clang diagnostic pop
#endif

namespace deskcalc {

namespace {

xcb_connection_t *X11Connection()
{
    auto *application = qGuiApp;
    auto *x11 =
        application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Lives as the window's child: it removes the names when the native window appears and
// whenever Qt writes one again (the window gets every property change of its own).
class TitleKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    TitleKeeper(QWidget &window, xcb_connection_t *connection)
        : QObject(&window), window_(&window), connection_(connection),
          netWmName_(Atom(connection, "_NET_WM_NAME"))
    {
        window.installEventFilter(this);
        qGuiApp->installNativeEventFilter(this);
        if (window.internalWinId())
            RemoveNames();
    }

    ~TitleKeeper() override { qGuiApp->removeNativeEventFilter(this); }

    TitleKeeper(const TitleKeeper &) = delete;
    TitleKeeper &operator=(const TitleKeeper &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ &&
            (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show))
            RemoveNames();
        return false;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || !window_)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (change->state == XCB_PROPERTY_NEW_VALUE && change->window == window_->internalWinId() &&
            (change->atom == netWmName_ || change->atom == XCB_ATOM_WM_NAME))
            RemoveNames();
        return false; // Qt still sees the change
    }

private:
    void RemoveNames()
    {
        const auto id = static_cast<xcb_window_t>(window_ ? window_->internalWinId() : 0);
        if (!id)
            return;
        if (netWmName_ != XCB_ATOM_NONE)
            xcb_delete_property(connection_, id, netWmName_);
        xcb_delete_property(connection_, id, XCB_ATOM_WM_NAME);
        xcb_flush(connection_);
    }

    QPointer<QWidget> window_;
    xcb_connection_t *connection_;
    xcb_atom_t netWmName_;
};

// Turns detectable auto-repeat on when `change` is set, and returns whether it is on for the
// program's connection; false without X11 or without the X keyboard extension.
bool DetectableAutoRepeat(bool change)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return false;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!extension || !extension->present)
        return false;
    // Qt has already agreed on a version of the extension; asking again is harmless.
    std::free(xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const xcb_xkb_per_client_flags_cookie_t cookie = xcb_xkb_per_client_flags(
        connection, XCB_XKB_ID_USE_CORE_KBD, change ? flag : 0, change ? flag : 0, 0, 0, 0);
    xcb_xkb_per_client_flags_reply_t *reply =
        xcb_xkb_per_client_flags_reply(connection, cookie, nullptr);
    const bool on = reply && (reply->value & flag) != 0;
    std::free(reply);
    return on;
}

} // namespace

void KeepUntitled(QWidget &window)
{
    if (xcb_connection_t *connection = X11Connection())
        new TitleKeeper(window, connection);
}

bool UseDetectableAutoRepeat()
{
    return DetectableAutoRepeat(true);
}

bool AutoRepeatIsDetectable()
{
    return DetectableAutoRepeat(false);
}

} // namespace deskcalc
