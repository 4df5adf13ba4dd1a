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
#include <atomic>
#include <chrono>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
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

// A stand-in bus on a listening socket (a path, or an abstract name after a zero byte): to the
// first connection it answers the D-Bus handshake's first line with "OK", "REJECTED", or nothing
// (the connection is held open until the stand-in goes). It answers only a line that names the
// EXTERNAL mechanism with this user's id, as a real bus would.
class StandInBus
{
public:
    StandInBus(const std::string &name, std::string reply) : reply_(std::move(reply))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        name.copy(address.sun_path, name.size());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() +
                                                   (name.front() == '\0' ? 0 : 1));
        listening_ = ::bind(listener_, reinterpret_cast<const sockaddr *>(&address), length) == 0 &&
                     ::listen(listener_, 4) == 0;
        server_ = std::thread([this] { Serve(); });
    }

    ~StandInBus()
    {
        done_ = true;
        server_.join();
        ::close(listener_);
    }

    StandInBus(const StandInBus &) = delete;
    StandInBus &operator=(const StandInBus &) = delete;

    bool Listening() const { return listening_; }

private:
    // Waits for fd to be readable until the stand-in goes; false then.
    bool Readable(int fd) const
    {
        pollfd wait = {fd, POLLIN, 0};
        while (!done_) {
            if (::poll(&wait, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void Serve()
    {
        if (!listening_ || !Readable(listener_))
            return;
        const int client = ::accept(listener_, nullptr, nullptr);
        std::string line;
        char byte = 0;
        while (line.size() < 256 && Readable(client) && ::recv(client, &byte, 1, 0) == 1) {
            line += byte;
            if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
                break;
        }
        std::string expected = std::string(1, '\0') + "AUTH EXTERNAL ";
        for (const char digit : std::to_string(::getuid()))
            expected += QByteArray(1, digit).toHex().toStdString();
        if (line == expected + "\r\n" && !reply_.empty())
            ::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        Readable(-1); // holds the connection until the stand-in goes
        ::close(client);
    }

    std::string reply_;
    int listener_ = -1;
    bool listening_ = false;
    std::atomic<bool> done_ = false;
    std::thread server_;
};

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

    void BusAnswersOnlyWhenItReplies_data()
    {
        QTest::addColumn<QString>("address"); // BUS: the stand-in's path; ABSTRACT: its name
        QTest::addColumn<QString>("reply");   // what the stand-in says; "-": it does not listen
        QTest::addColumn<bool>("answers");
        QTest::newRow("ok") << "unix:path=BUS,guid=0123"
                            << "OK 0123\r\n"
                            << true;
        QTest::newRow("rejected") << "unix:path=BUS"
                                  << "REJECTED EXTERNAL\r\n"
                                  << true;
        QTest::newRow("silent") << "unix:path=BUS"
                                << "" << false;
        QTest::newRow("nobody listens") << "unix:path=BUS"
                                        << "-" << false;
        QTest::newRow("abstract, ok") << "unix:abstract=ABSTRACT"
                                      << "OK 1\r\n"
                                      << true;
        QTest::newRow("abstract, silent") << "unix:abstract=ABSTRACT"
                                          << "" << false;
        QTest::newRow("escaped path") << "unix:path=%2FBUS"
                                      << "OK 1\r\n"
                                      << true;
        QTest::newRow("a dead entry, then this one") << "unix:path=/nonexistent/bus;unix:path=BUS"
                                                     << "OK 1\r\n"
                                                     << true;
        QTest::newRow("tcp: the library's to try") << "tcp:host=localhost,port=1"
                                                   << "-" << true;
        QTest::newRow("empty: the library's to refuse") << ""
                                                        << "-" << true;
        QTest::newRow("no socket named") << "unix:guid=0123"
                                         << "-" << true;
    }

    // The first line of the handshake gets a reply within the time, or the bus is taken as
    // none; the answer itself does not matter.
    void BusAnswersOnlyWhenItReplies()
    {
        QFETCH(QString, address);
        QFETCH(QString, reply);
        QFETCH(bool, answers);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const std::string path =
            QFile::encodeName(runtime.filePath(QStringLiteral("bus"))).toStdString();
        const std::string abstract = "deskcalc-test-" + std::to_string(::getpid());
        const bool isAbstract = address.contains(QLatin1String("ABSTRACT"));
        std::optional<StandInBus> bus;
        if (reply != QLatin1String("-")) {
            bus.emplace(isAbstract ? '\0' + abstract : path, reply.toStdString());
            QVERIFY(bus->Listening());
        } else if (address.contains(QLatin1String("BUS"))) {
            QVERIFY(MakeSocket(runtime.filePath(QStringLiteral("bus"))));
        }
        std::string named = address.toStdString();
        if (const auto at = named.find("%2FBUS"); at != std::string::npos)
            named.replace(at, 6, "%2F" + path.substr(1));
        if (const auto at = named.find("BUS"); at != std::string::npos)
            named.replace(at, 3, path);
        if (const auto at = named.find("ABSTRACT"); at != std::string::npos)
            named.replace(at, 8, abstract);
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(named));
        QCOMPARE(SessionBusAnswers(std::chrono::milliseconds(300)), answers);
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
