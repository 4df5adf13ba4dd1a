// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// SIGTERM, the way a Linux session or system shutdown asks a program to end, as the window's
// close request: the program then ends as after Esc, with status 0.

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace deskcalc {

class Shell;

// Turns SIGTERM into Shell::RequestClose while it lives, and restores the previous handling
// when it goes. Without a window to close, the signal ends the program as it would have.
class TerminationRequests
{
public:
    explicit TerminationRequests(Shell &shell);
    ~TerminationRequests();

    TerminationRequests(const TerminationRequests &) = delete;
    TerminationRequests &operator=(const TerminationRequests &) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_ = {};
    bool installed_ = false;
};

} // namespace deskcalc
