// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "termination_requests.h"

#include "shell.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace deskcalc {

namespace {

// SIGTERM is how a Linux session or system shutdown asks a program to end: it becomes the
// window's close request, so the program ends as after Esc, with status 0. The signal handler
// only writes a byte; the event loop reads it.
int terminationSocket[2] = {-1, -1};

extern "C" void OnTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationSocket[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationRequests::TerminationRequests(Shell &shell)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationSocket) != 0)
        return; // SIGTERM keeps its default action
    notifier_ = std::make_unique<QSocketNotifier>(terminationSocket[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [&shell] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(terminationSocket[0], &byte, 1);
        if (!shell.RequestClose()) { // no window to close: end as the signal would have
            std::signal(SIGTERM, SIG_DFL);
            std::raise(SIGTERM);
        }
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previous_);
    installed_ = true;
}

TerminationRequests::~TerminationRequests()
{
    if (installed_)
        ::sigaction(SIGTERM, &previous_, nullptr);
    notifier_.reset();
    for (int &end : terminationSocket) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

} // namespace deskcalc
