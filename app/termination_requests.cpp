// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "termination_requests.h"

#include "shell.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace deskcalc {

namespace {

// Where the signal handler writes its one byte for the event loop: taken by the first SIGTERM,
// on whichever thread it lands, so that every later one finds nothing and does nothing.
std::atomic<int> requestEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free); // usable in a signal handler

extern "C" void OnTerminationSignal(int)
{
    const int end = requestEnd.exchange(-1);
    if (end < 0)
        return;
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t sent = ::send(end, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    errno = savedErrno;
}

} // namespace

TerminationRequests::TerminationRequests(Shell &shell)
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return; // SIGTERM keeps its default action
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, &shell] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(readEnd_, &byte, 1);
        notifier_->setEnabled(false); // the one request there is
        answered_ = true;
        if (!shell.RequestClose()) { // no window to close: end as the signal would have
            std::signal(SIGTERM, SIG_DFL);
            std::raise(SIGTERM);
        }
    });
    requestEnd = writeEnd_;
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

TerminationRequests::~TerminationRequests()
{
    // The handler stays: from here on a SIGTERM changes nothing.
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
