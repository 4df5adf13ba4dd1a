// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The ways a program is asked to end (SIGTERM from a session or system shutdown, SIGINT from
// Ctrl+C, SIGHUP from a terminal that closes) as the window's close request: the program then
// ends as after Esc, with status 0, whenever the request comes.

#include <functional>
#include <memory>

class QSocketNotifier;

namespace deskcalc {

// Catches the termination requests from the first moment on, before any thread exists (every
// thread the toolkit starts later shares the handler): until TerminationRequests takes them
// over, a request ends the process at once with status 0, as there is neither a window to close
// nor anything of the program's to release yet. Call first thing in the program, on its one
// thread.
void CatchTerminationRequests();

// Turns the first termination request into the window's close request (closeWindow, which
// returns false when there is no window to close); without a window to close, that one ends the
// program as its signal would have. Every later request changes nothing, however close
// behind it comes, also once this object is gone: the program is ending already. Made once per
// process.
class TerminationRequests
{
public:
    explicit TerminationRequests(std::function<bool()> closeWindow);
    ~TerminationRequests();

    TerminationRequests(const TerminationRequests &) = delete;
    TerminationRequests &operator=(const TerminationRequests &) = delete;

private:
    std::function<bool()> closeWindow_;
    std::unique_ptr<QSocketNotifier> notifier_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    bool answered_ = false; // the request's byte was read: no handler writes any more
};

} // namespace deskcalc
