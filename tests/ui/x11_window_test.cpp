// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The window as an X server sees it: its names, its icon and the keyboard's auto-repeat mode.
// Runs on a private X server (xvfb-run) with Qt's xcb platform.

#include "main_window.h"
#include "x11_window.h"

#include <QGuiApplication>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

using namespace deskcalc;

namespace {

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The property's bytes, or nullopt when the window does not have it.
std::optional<QByteArray> Property(const QWidget &window, const char *name)
{
    xcb_connection_t *connection = Connection();
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    if (!atom)
        return std::nullopt;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), atom->atom,
                         XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr);
    std::free(atom);
    std::optional<QByteArray> value;
    if (reply && reply->type != XCB_ATOM_NONE) {
        const int bytes = xcb_get_property_value_length(reply);
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), bytes);
    }
    std::free(reply);
    return value;
}

// A name is absent or empty: nothing for a task list to show.
bool NoName(const std::optional<QByteArray> &value)
{
    return !value || value->isEmpty();
}

} // namespace

class X11WindowTest : public QObject
{
    Q_OBJECT

private slots:

    void initTestCase()
    {
        if (!Connection())
            QSKIP("needs an X server and Qt's xcb platform (run through xvfb-run)");
        QCoreApplication::setApplicationName(QStringLiteral("deskcalc"));
    }

    void NoTitleForTheWindowsWholeLife()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(NoName(Property(window, "_NET_WM_NAME")));
        QVERIFY(NoName(Property(window, "WM_NAME")));
        // Qt writes the names again whenever the title is set, and the application's name
        // for an empty one: the window removes them again.
        window.setWindowTitle(QStringLiteral("Hello"));
        window.setWindowTitle(QString());
        QTRY_VERIFY(NoName(Property(window, "_NET_WM_NAME")));
        QVERIFY(NoName(Property(window, "WM_NAME")));
        // The class stays: the desktop entry finds the window through it.
        const std::optional<QByteArray> wmClass = Property(window, "WM_CLASS");
        QVERIFY(wmClass && !wmClass->isEmpty());
    }

    void IconHoldsThreeSizes()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::optional<QByteArray> icon;
        QTRY_VERIFY((icon = Property(window, "_NET_WM_ICON")).has_value());
        // Cardinals: width, height, then width x height pixels, for each image in turn.
        QList<QSize> sizes;
        const auto *words = reinterpret_cast<const quint32 *>(icon->constData());
        const qsizetype count = icon->size() / qsizetype(sizeof(quint32));
        for (qsizetype at = 0; at + 2 <= count;) {
            const QSize size{int(words[at]), int(words[at + 1])};
            sizes << size;
            at += 2 + qsizetype(size.width()) * size.height();
        }
        for (const QSize size : {QSize(64, 64), QSize(128, 128), QSize(256, 256)})
            QVERIFY2(sizes.contains(size), qPrintable(QStringLiteral("%1 px").arg(size.width())));
    }

    // A held key must come as presses and one release, not as release-press pairs that a busy
    // program can take for real ones.
    void HeldKeysComeAsPressesAndOneRelease()
    {
        MainWindow window;
        QVERIFY(AutoRepeatIsDetectable());
    }
};

QTEST_MAIN(X11WindowTest)
#include "x11_window_test.moc"
