// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "out_of_memory.h"

#include "fatal_error.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace deskcalc {

namespace {

// What the box costs: Qt's widgets, a font or two, the dialog's backing store and the X server's
// images of it, with room to spare.
constexpr std::size_t kBoxReserve = 16u << 20;
// How long the box may take to come up before the program gives up on it; its text is on
// standard error already.
constexpr unsigned kBoxComesUpSeconds = 5;

void *reserve = MAP_FAILED;
std::thread::id userInterfaceThread;
std::atomic<bool> boxAllowed{false};
std::atomic_flag reporting = ATOMIC_FLAG_INIT;

void WriteAll(const char *bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, bytes, size);
        if (written <= 0)
            return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The size in decimal, into digits (at least 21 bytes); returns where the text starts.
const char *Decimal(std::size_t size, char *digits, std::size_t room)
{
    char *at = digits + room;
    do {
        *--at = static_cast<char>('0' + size % 10);
        size /= 10;
    } while (size != 0);
    return at;
}

} // namespace

void PrepareForOutOfMemory()
{
    userInterfaceThread = std::this_thread::get_id();
    // Address space, not memory: a limit on the address space is what makes requests fail, and
    // an inaccessible mapping counts against it without using a page.
    reserve =
        ::mmap(nullptr, kBoxReserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
}

OutOfMemoryBoxes::OutOfMemoryBoxes()
{
    boxAllowed = CanShowBoxes() && QGuiApplication::primaryScreen();
}

OutOfMemoryBoxes::~OutOfMemoryBoxes()
{
    boxAllowed = false;
}

void OutOfMemory(std::size_t size)
{
    if (reporting.test_and_set())
        ::_exit(255); // failed again while reporting: the text is out already, or another
                      // thread is writing it
    static const char kHead[] = "运行时出错!\r\n\r\n错误信息：分配 ";
    static const char kTail[] = " 字节内存失败!\r\n";
    char digits[24];
    const char *number = Decimal(size, digits, sizeof digits);
    WriteAll(kHead, sizeof kHead - 1);
    WriteAll(number, static_cast<std::size_t>(digits + sizeof digits - number));
    WriteAll(kTail, sizeof kTail - 1);

    if (boxAllowed && std::this_thread::get_id() == userInterfaceThread && reserve != MAP_FAILED) {
        ::munmap(reserve, kBoxReserve);
        // The session's termination request while the box waits ends the process as OK
        // would; so does a box that never comes up because the request failed where the
        // thread holds something the box needs (a lock of Qt's or of the font library's).
        struct sigaction ending = {};
        ending.sa_handler = [](int) { ::_exit(255); };
        sigemptyset(&ending.sa_mask);
        ::sigaction(SIGTERM, &ending, nullptr);
        ::sigaction(SIGALRM, &ending, nullptr);
        ::alarm(kBoxComesUpSeconds);
        QTimer::singleShot(0, [] { ::alarm(0); }); // the box's event loop runs: it is up
        const QString message = QStringLiteral("分配 %1 字节内存失败!").arg(size);
        MakeFatalErrorBox(FatalErrorText(message, 0))->exec();
    }
    // ReleaseGlobals does not run, and nothing else of the program's needs releasing: the
    // process ends here, on whatever thread and at whatever depth the request failed.
    ::_exit(255);
}

} // namespace deskcalc
