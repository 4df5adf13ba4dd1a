// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Whether the desktop runs a session bus, by the tests the D-Bus library applies, and the
// toolkit's connection where it runs none.

#include "session_bus.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace deskcalc {

namespace {

// A listening-free Unix socket at path; false when it cannot be made.
bool MakeSocket(const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int made = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = made >= 0 && ::bind(made, reinterpret_cast<const sockaddr *>(&address),
                                           sizeof address) == 0;
    if (made >= 0)
        ::close(made);
    return bound;
}

} // namespace

class SessionBusTest : public QObject
{
    Q_OBJECT

private slots:

    void BusIsFoundAsTheLibraryFindsIt_data()
    {
        QTest::addColumn<QString>("address"); // "-": not set
        QTest::addColumn<QString>("bus");     // what $XDG_RUNTIME_DIR/bus is
        QTest::addColumn<bool>("found");
        QTest::newRow("address") << "unix:path=/nonexistent"
                                 << "none" << true;
        QTest::newRow("empty address") << ""
                                       << "none" << true;
        QTest::newRow("own socket") << "-"
                                    << "socket" << true;
        QTest::newRow("nothing") << "-"
                                 << "none" << false;
        QTest::newRow("regular file") << "-"
                                      << "file" << false;
        QTest::newRow("link to own socket") << "-"
                                            << "link" << false;
        QTest::newRow("another user's socket") << "-"
                                               << "foreign" << false;
        QTest::newRow("no runtime folder") << "-"
                                           << "unset" << false;
    }

    void BusIsFoundAsTheLibraryFindsIt()
    {
        QFETCH(QString, address);
        QFETCH(QString, bus);
        QFETCH(bool, found);
        if (bus == QLatin1String("foreign") && ::getuid() != 0)
            QSKIP("handing a socket to another user needs root");
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QString path = runtime.filePath(QStringLiteral("bus"));
        if (bus == QLatin1String("socket") || bus == QLatin1String("foreign")) {
            QVERIFY(MakeSocket(path));
            if (bus == QLatin1String("foreign"))
                QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        } else if (bus == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (bus == QLatin1String("link")) {
            QVERIFY(MakeSocket(runtime.filePath(QStringLiteral("real"))));
            QVERIFY(QFile::link(runtime.filePath(QStringLiteral("real")), path));
        }
        if (address == QLatin1String("-"))
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        if (bus == QLatin1String("unset"))
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QCOMPARE(HasSessionBus(), found);
    }

    // Without a bus, the toolkit's own session connection is the unconnected one made from an
    // empty address, not one the D-Bus library tried to launch a bus for.
    void WithoutABusTheToolkitLaunchesNone()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DISPLAY"); // were the library to try, it would fail, not launch
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        AvoidSessionBusLaunch();
        const QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(!bus.isConnected());
        QCOMPARE(bus.lastError().type(), QDBusError::BadAddress); // not NotSupported: no launch
    }
};

} // namespace deskcalc

QTEST_GUILESS_MAIN(deskcalc::SessionBusTest)
#include "session_bus_test.moc"
