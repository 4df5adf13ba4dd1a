// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The out-of-memory end: its text on standard error, and the box shown by a process of its own.

#include "out_of_memory.h"

#include "fatal_end.h"
#include "session_bus.h"
#include "uint128.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace deskcalc {

namespace {

// How long the box may take to paint before the program gives up on it; its text is on standard
// error already.
constexpr unsigned kBoxPaintsSeconds = 5;
// What the box process answers once the box has painted.
constexpr char kPainted = 'p';

// The number of bytes asked for, in decimal: up to 39 digits for count × size.
struct BoxRequest {
    char bytes[40];
};

using ByteCount = UInt128; // count × size never overflows it

int boxSocket = -1; // this process's end of the pair to the box process
pid_t boxProcess = 0;
bool inBoxProcess = false;
std::atomic_flag reporting = ATOMIC_FLAG_INIT;

// One byte from the box process; 0 once it has ended.
ssize_t ReceiveFromBox(char &answer)
{
    ssize_t received = 0;
    do {
        received = ::recv(boxSocket, &answer, 1, 0);
    } while (received < 0 && errno == EINTR);
    return received;
}

// The bytes in decimal, NUL-terminated, into the request.
void Decimal(ByteCount bytes, BoxRequest &request)
{
    char reversed[sizeof request.bytes];
    std::size_t length = 0;
    do {
        reversed[length++] = static_cast<char>('0' + static_cast<std::uint64_t>(bytes % 10));
        bytes /= 10;
    } while (bytes != 0);
    for (std::size_t i = 0; i < length; ++i)
        request.bytes[i] = reversed[length - 1 - i];
    request.bytes[length] = '\0';
}

// The box process: waits for a request, shows the box and reports when it has painted, and ends
// when its OK is pressed or the program is gone. It never writes to standard error: the program
// has written the text already.
[[noreturn]] void ServeBox(int argc, char **argv, FatalBoxMaker makeBox)
{
    inBoxProcess = true;
    BoxRequest request = {};
    if (::recv(boxSocket, &request, sizeof request, MSG_WAITALL) != sizeof request)
        ::_exit(0); // the program ended without a failed request
    request.bytes[sizeof request.bytes - 1] = '\0';
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
        if (type == QtFatalMsg)
            ::_exit(1); // no box can be made: the program ends on its own
    });
    AvoidSessionBusLaunch(); // the box's application asks for the bus, as the program's does
    const QApplication application(argc, argv);
    if (!CanShowBoxes() || !QGuiApplication::primaryScreen())
        ::_exit(0); // nowhere to show it: the text on standard error is all there is
    QApplication::setApplicationName(QStringLiteral("deskcalc"));
    const auto box = makeBox(FatalErrorText(QString::fromUtf8(fatal_text::kAllocationBefore) +
                                                QString::fromLatin1(request.bytes) +
                                                QString::fromUtf8(fatal_text::kAllocationAfter),
                                            0));
    // The program ends (a termination request, or it gave up waiting): so does its box.
    QSocketNotifier programGone(boxSocket, QSocketNotifier::Read);
    QObject::connect(&programGone, &QSocketNotifier::activated, [] { ::_exit(0); });

    // The first paint event starts the box's first paint; the call queued behind it runs once
    // that paint is done and on its way to the screen.
    struct PaintWatch : QObject {
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !told) {
                told = true;
                QTimer::singleShot(0, [] { ::send(boxSocket, &kPainted, 1, MSG_NOSIGNAL); });
            }
            return false;
        }

        bool told = false;
    } paintWatch;

    box->installEventFilter(&paintWatch);
    box->exec();
    ::_exit(0);
}

} // namespace

void PrepareOutOfMemoryBox(int argc, char **argv, FatalBoxMaker makeBox)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    boxProcess = ::fork();
    if (boxProcess == 0) {
        ::close(pair[0]);
        boxSocket = pair[1];
        ServeBox(argc, argv, makeBox);
    }
    ::close(pair[1]);
    if (boxProcess < 0) {
        ::close(pair[0]);
        return;
    }
    boxSocket = pair[0];
    // The program ends: so does the box process, before the program's own end is seen.
    std::atexit([] {
        ::kill(boxProcess, SIGKILL);
        ::waitpid(boxProcess, nullptr, 0);
    });
}

void OutOfMemory(std::size_t count, std::size_t size)
{
    if (inBoxProcess)
        ::_exit(1); // the box cannot be made; the program has written the text
    if (reporting.test_and_set()) {
        for (;;)
            ::pause(); // another thread reports, and ends the process
    }
    BoxRequest request = {};
    Decimal(ByteCount(std::uint64_t{count}) * ByteCount(std::uint64_t{size}), request);
    for (const char *piece :
         {fatal_text::kHead, fatal_text::kMessageLabel, fatal_text::kAllocationBefore,
          static_cast<const char *>(request.bytes), fatal_text::kAllocationAfter,
          fatal_text::kLineBreak})
        WriteFatalText(piece, __builtin_strlen(piece));

    if (boxSocket >= 0) {
        // A termination request while the box waits (SIGTERM, SIGINT, SIGHUP: the program's
        // own) ends the process at once, as OK would, with -1, and takes the box away; so does
        // a box that does not paint in time.
        struct sigaction ending = {};
        ending.sa_handler = [](int) {
            if (boxProcess > 0)
                ::kill(boxProcess, SIGKILL);
            EndFatally(FatalEnd::kAtOnce);
        };
        sigemptyset(&ending.sa_mask);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGALRM}) {
            struct sigaction before = {};
            ::sigaction(signal, nullptr, &before);
            if ((signal == SIGINT || signal == SIGHUP) && before.sa_handler == SIG_IGN)
                continue; // ignored, as the program was asked to
            ::sigaction(signal, &ending, nullptr);
        }
        ::alarm(kBoxPaintsSeconds);
        char answer = 0;
        if (::send(boxSocket, &request, sizeof request, MSG_NOSIGNAL) == sizeof request &&
            ReceiveFromBox(answer) == 1 && answer == kPainted) {
            ::alarm(0);
            // Until OK is pressed: the box process ends, and its end of the pair closes.
            ReceiveFromBox(answer);
        }
    }
    // ReleaseGlobals does not run, and nothing else of the program's needs releasing: the
    // process ends here, on whatever thread and at whatever depth the request failed.
    EndFatally(FatalEnd::kAtOnce);
}

} // namespace deskcalc
