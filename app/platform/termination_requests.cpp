// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The program's answer to termination requests: at once before the window exists, as the
// window's close request afterwards.

#include "termination_requests.h"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace deskcalc {

namespace {

// The signals that ask a program to end: a session's or a shutdown's, Ctrl+C's, a closed
// terminal's.
constexpr std::array kTerminationSignals{SIGTERM, SIGINT, SIGHUP};

// Where the signal handler writes its one byte for the event loop: taken by the first request,
// on whichever thread it lands, so that every later one finds nothing and does nothing.
std::atomic<int> requestEnd{-1};
// Set once TerminationRequests has taken the requests over; before, a request ends the process.
std::atomic<bool> handedOver{false};
static_assert(std::atomic<int>::is_always_lock_free); // usable in a signal handler
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnTerminationSignal(int signal)
{
    if (!handedOver.load())
        ::_exit(0); // no window and nothing of the program's yet: ended as a closed window ends
    const int end = requestEnd.exchange(-1);
    if (end < 0)
        return;
    const int savedErrno = errno;
    const auto byte = static_cast<char>(signal); // which one, should it have to end the program
    [[maybe_unused]] const ssize_t sent = ::send(end, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    errno = savedErrno;
}

} // namespace

void CatchTerminationRequests()
{
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kTerminationSignals) {
        struct sigaction inherited = {};
        ::sigaction(signal, nullptr, &inherited);
        // Started to outlive its terminal (nohup) or as a background job, the program keeps
        // ignoring the hang-up and Ctrl+C as it was asked to; a termination request is always
        // answered.
        if (signal != SIGTERM && inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
    // A parent may have left them blocked; every thread made from here on inherits this mask.
    sigset_t requests;
    sigemptyset(&requests);
    for (const int signal : kTerminationSignals)
        sigaddset(&requests, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &requests, nullptr);
}

TerminationRequests::TerminationRequests(std::function<bool()> closeWindow)
    : closeWindow_(std::move(closeWindow))
{
    CatchTerminationRequests(); // already, in the program: the same handler again
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return; // a request keeps ending the process at once
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(readEnd_, &byte, 1);
        notifier_->setEnabled(false); // the one request there is
        answered_ = true;
        if (!closeWindow_()) { // no window to close: end as the signal would have
            std::signal(byte, SIG_DFL);
            std::raise(byte);
        }
    });
    requestEnd = writeEnd_;
    handedOver = true;
}

TerminationRequests::~TerminationRequests()
{
    // The handler stays: from here on a request changes nothing.
    const bool untaken = requestEnd.exchange(-1) >= 0;
    notifier_.reset();
    if (readEnd_ >= 0)
        ::close(readEnd_);
    // A handler that took the write end but whose byte was not read may still be writing to it,
    // on another thread: then it stays open until the process ends.
    if (writeEnd_ >= 0 && (untaken || answered_))
        ::close(writeEnd_);
}

} // namespace deskcalc
