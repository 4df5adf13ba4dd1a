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

    // A manager that finds no name at all makes one up ("Unnamed Window"): the names are there,
    // and empty.
    void NamesAreThereAndEmpty()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char *name : {"_NET_WM_NAME", "WM_NAME", "_NET_WM_ICON_NAME", "WM_ICON_NAME"}) {
            std::optional<QByteArray> value;
            QTRY_VERIFY2((value = Property(window, name)).has_value(), name);
            QVERIFY2(value->isEmpty(), name);
        }
    }

    // Functions close and minimise only (no move, resize or maximise), and no decorations.
    void MotifHintsAllowCloseAndMinimiseOnly()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::optional<QByteArray> hints;
        QTRY_VERIFY((hints = Property(window, "_MOTIF_WM_HINTS")).has_value());
        QCOMPARE(hints->size(), qsizetype(5 * sizeof(quint32)));
        const auto *words = reinterpret_cast<const quint32 *>(hints->constData());
        QCOMPARE(words[0], 3U);       // functions and decorations given
        QCOMPARE(words[1], 32U | 8U); // close, minimise
        QCOMPARE(words[2], 0U);       // no decorations
        // Qt writes its own again whenever the flags change: the window's come back.
        window.setWindowFlags(window.windowFlags());
        window.show();
        QTRY_COMPARE(reinterpret_cast<const quint32 *>(
                         Property(window, "_MOTIF_WM_HINTS").value_or(QByteArray(20, 0)).data())[1],
                     32U | 8U);
    }

    // Any client can send the window a ConfigureNotify; one that claims another size changes
    // neither the widget's size (and so its backing store) nor where its keys are.
    void ForgedConfigureNotifyChangesNothing_data()
    {
        QTest::addColumn<QSize>("claimed");
        QTest::newRow("65535 x 65535") << QSize(65535, 65535);
        QTest::newRow("1 x 1") << QSize(1, 1);
    }

    void ForgedConfigureNotifyChangesNothing()
    {
        QFETCH(QSize, claimed);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect before = window.geometry();
        xcb_configure_notify_event_t configure{};
        configure.response_type = XCB_CONFIGURE_NOTIFY;
        configure.event = configure.window = static_cast<xcb_window_t>(window.winId());
        configure.x = static_cast<int16_t>(before.x());
        configure.y = static_cast<int16_t>(before.y());
        configure.width = static_cast<uint16_t>(claimed.width());
        configure.height = static_cast<uint16_t>(claimed.height());
        char event[32] = {};
        std::memcpy(event, &configure, sizeof configure);
        xcb_connection_t *connection = Connection();
        xcb_send_event(connection, 0, configure.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, event);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        // The event is back from the server; let Qt take everything it has.
        QTest::qWait(200);
        QCOMPARE(window.size(), QSize(283, 485));
        QCOMPARE(window.geometry(), before);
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
