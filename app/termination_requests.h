// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// SIGTERM, the way a Linux session or system shutdown asks a program to end, as the window's
// close request: the program then ends as after Esc, with status 0.

#include <memory>

class QSocketNotifier;

namespace deskcalc {

class Shell;

// Turns the first SIGTERM into Shell::RequestClose; without a window to close, that one ends the
// program as the signal would have. Every later SIGTERM changes nothing, however close behind it
// comes, also once this object is gone: the program is ending already. Made once per process.
class TerminationRequests
{
public:
    explicit TerminationRequests(Shell &shell);
    ~TerminationRequests();

    TerminationRequests(const TerminationRequests &) = delete;
    TerminationRequests &operator=(const TerminationRequests &) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    bool answered_ = false; // the request's byte was read: no handler writes any more
};

} // namespace deskcalc
