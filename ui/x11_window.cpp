// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The window's X11 settings (kept in place, untitled for task lists), the root window's size
// and detectable auto-repeat, through Qt's own connection to the X server.

#include "x11_window.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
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

// The property's bytes, empty when the window does not have it.
QByteArray PropertyBytes(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    QByteArray bytes;
    if (reply && reply->type != XCB_ATOM_NONE)
        bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

// The four properties a window manager may show as the window's name.
std::array<xcb_atom_t, 4> NameAtoms(xcb_connection_t *connection)
{
    return {Atom(connection, "_NET_WM_NAME"), XCB_ATOM_WM_NAME,
            Atom(connection, "_NET_WM_ICON_NAME"), XCB_ATOM_WM_ICON_NAME};
}

// Lives as the window's child: it empties the names when the native window appears and
// whenever Qt writes one again (the window gets every property change of its own). The names
// are set empty rather than removed: a manager that finds no name at all makes one up
// (openbox's "Unnamed Window"), one that finds an empty name shows nothing.
class TitleKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    TitleKeeper(QWidget &window, xcb_connection_t *connection)
        : QObject(&window), window_(&window), connection_(connection),
          names_(NameAtoms(connection)), utf8String_(Atom(connection, "UTF8_STRING"))
    {
        window.installEventFilter(this);
        qGuiApp->installNativeEventFilter(this);
        if (window.internalWinId())
            EmptyNames();
    }

    ~TitleKeeper() override { qGuiApp->removeNativeEventFilter(this); }

    TitleKeeper(const TitleKeeper &) = delete;
    TitleKeeper &operator=(const TitleKeeper &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ &&
            (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show))
            EmptyNames();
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
            std::find(names_.begin(), names_.end(), change->atom) != names_.end() &&
            !PropertyBytes(connection_, change->window, change->atom).isEmpty())
            EmptyNames(); // our own empty names come back here too, and end the round
        return false;     // Qt still sees the change
    }

private:
    void EmptyNames()
    {
        const auto id = static_cast<xcb_window_t>(window_ ? window_->internalWinId() : 0);
        if (!id)
            return;
        for (const xcb_atom_t name : names_) {
            if (name == XCB_ATOM_NONE)
                continue;
            const bool utf8 = name != XCB_ATOM_WM_NAME && name != XCB_ATOM_WM_ICON_NAME;
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, name,
                                utf8 && utf8String_ != XCB_ATOM_NONE ? utf8String_
                                                                     : xcb_atom_t(XCB_ATOM_STRING),
                                8, 0, nullptr);
        }
        xcb_flush(connection_);
    }

    QPointer<QWidget> window_;
    xcb_connection_t *connection_;
    std::array<xcb_atom_t, 4> names_;
    xcb_atom_t utf8String_;
};

// The Motif hints a window manager reads for what the user may do with a window and what it
// draws around it: functions close and minimise only (no move, resize or maximise), and no
// decorations. Qt writes decorations only, which leaves every function open.
constexpr std::array<uint32_t, 5> kMotifHints = {
    1U | 2U,     // flags: functions and decorations are given
    32U | 8U,    // functions: close, minimise
    0,           // decorations: none
    0,        0, // input mode, status
};

// Lives as the window's child and keeps the window where and as large as it was made, whatever
// a window manager or another client says:
// - it asks the managers for a window that cannot be moved, resized, maximised or made
//   fullscreen (the Motif hints above, written again whenever Qt rewrites them);
// - a ConfigureNotify that claims another size than the window's own is kept from Qt: any
//   client can send one, and Qt would resize the widget and its backing store to it (65535 x
//   65535 is 16 GB);
// - when a manager still makes it fullscreen or maximised, or moves or resizes it, the window
//   asks to leave that state and to go back to its own place and size. The asking is bounded,
//   so that a manager that insists is not fought for ever.
class PlaceKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    PlaceKeeper(QWidget &window, xcb_connection_t *connection)
        : QObject(&window), window_(&window), connection_(connection), place_(window.pos()),
          motifHints_(Atom(connection, "_MOTIF_WM_HINTS")),
          netWmState_(Atom(connection, "_NET_WM_STATE")),
          states_{Atom(connection, "_NET_WM_STATE_FULLSCREEN"),
                  Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"),
                  Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ")}
    {
        window.installEventFilter(this);
        qGuiApp->installNativeEventFilter(this);
        check_.setSingleShot(true);
        check_.setInterval(50);
        connect(&check_, &QTimer::timeout, this, &PlaceKeeper::GoBack);
        if (window.internalWinId())
            WriteMotifHints();
    }

    ~PlaceKeeper() override { qGuiApp->removeNativeEventFilter(this); }

    PlaceKeeper(const PlaceKeeper &) = delete;
    PlaceKeeper &operator=(const PlaceKeeper &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ &&
            (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show))
            WriteMotifHints();
        return false;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || !window_ || !window_->internalWinId())
            return false;
        const auto id = static_cast<xcb_window_t>(window_->internalWinId());
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7F) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            if (configure->window != id)
                return false;
            // A real change, the manager's word of a move, or a claim: whichever it is, the
            // check asks the server where the window truly is.
            check_.start();
            return QSize(configure->width, configure->height) != DeviceSize(); // never for Qt
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (change->window != id || change->state != XCB_PROPERTY_NEW_VALUE)
                return false;
            if (change->atom == motifHints_ && motifHints_ != XCB_ATOM_NONE &&
                PropertyBytes(connection_, id, motifHints_) != MotifBytes())
                WriteMotifHints();
            else if (change->atom == netWmState_ && netWmState_ != XCB_ATOM_NONE)
                check_.start();
            return false;
        }
        default:
            return false;
        }
    }

private:
    static QByteArray MotifBytes()
    {
        return {reinterpret_cast<const char *>(kMotifHints.data()), int(sizeof(kMotifHints))};
    }

    QSize DeviceSize() const { return window_->size() * window_->devicePixelRatio(); }

    void WriteMotifHints()
    {
        const auto id = static_cast<xcb_window_t>(window_ ? window_->internalWinId() : 0);
        if (!id || motifHints_ == XCB_ATOM_NONE)
            return;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, motifHints_, motifHints_, 32,
                            uint32_t(kMotifHints.size()), kMotifHints.data());
        xcb_flush(connection_);
    }

    // Where the window is and how large, in device pixels, as the server says now.
    QRect ServerGeometry(xcb_window_t id) const
    {
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr);
        if (!geometry)
            return {};
        const xcb_window_t root = geometry->root;
        const QSize size(geometry->width, geometry->height);
        std::free(geometry);
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, id, root, 0, 0), nullptr);
        if (!place)
            return {};
        const QRect rect(QPoint(place->dst_x, place->dst_y), size);
        std::free(place);
        return rect;
    }

    bool InState(xcb_window_t id) const
    {
        const QByteArray state = PropertyBytes(connection_, id, netWmState_);
        const auto *atoms = reinterpret_cast<const xcb_atom_t *>(state.constData());
        const auto count = state.size() / qsizetype(sizeof(xcb_atom_t));
        for (qsizetype i = 0; i < count; ++i) {
            if (std::find(states_.begin(), states_.end(), atoms[i]) != states_.end())
                return true;
        }
        return false;
    }

    void GoBack()
    {
        const auto id = static_cast<xcb_window_t>(window_ ? window_->internalWinId() : 0);
        if (!id || !window_->isVisible())
            return;
        const qreal ratio = window_->devicePixelRatio();
        const QRect own(QPointF(QPointF(place_) * ratio).toPoint(), DeviceSize());
        const bool inState = netWmState_ != XCB_ATOM_NONE && InState(id);
        const QRect now = ServerGeometry(id);
        if (!inState && now == own) {
            attempts_ = 0;
            return;
        }
        if (now != lastSeen_)
            attempts_ = 0; // put somewhere new: the user moved it again
        lastSeen_ = now;
        if (++attempts_ > kMaxAttempts)
            return; // the manager insists on this place: the window stays as it is put
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        if (inState) {
            // Leaving the states, as a pager would ask for it (EWMH _NET_WM_STATE, remove).
            xcb_client_message_event_t leave{};
            leave.response_type = XCB_CLIENT_MESSAGE;
            leave.format = 32;
            leave.window = id;
            leave.type = netWmState_;
            leave.data.data32[0] = 0; // remove
            leave.data.data32[3] = 1; // from an application
            for (std::size_t i = 0; i < states_.size(); i += 2) {
                leave.data.data32[1] = states_[i];
                leave.data.data32[2] = i + 1 < states_.size() ? states_[i + 1] : 0;
                xcb_send_event(connection_, 0, root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char *>(&leave));
            }
        }
        const std::array<uint32_t, 4> values = {uint32_t(own.x()), uint32_t(own.y()),
                                                uint32_t(own.width()), uint32_t(own.height())};
        xcb_configure_window(connection_, id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values.data());
        xcb_flush(connection_);
        check_.start(); // and see whether the manager agreed
    }

    static constexpr int kMaxAttempts = 10;

    QPointer<QWidget> window_;
    xcb_connection_t *connection_;
    QPoint place_; // in the window's own pixels
    xcb_atom_t motifHints_;
    xcb_atom_t netWmState_;
    std::array<xcb_atom_t, 3> states_; // fullscreen, maximised vertically and horizontally
    QTimer check_;
    QRect lastSeen_; // where the last check found the window
    int attempts_ = 0;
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

void KeepInPlace(QWidget &window)
{
    if (xcb_connection_t *connection = X11Connection())
        new PlaceKeeper(window, connection);
}

QSize RootWindowSize()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return {};
    const xcb_screen_t *root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return root ? QSize(root->width_in_pixels, root->height_in_pixels) : QSize();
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
