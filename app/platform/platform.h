// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The one object through which the program meets Linux, X11 and the toolkit's habits: made
// before the application object, told once when the application exists and once when there is a
// window to close.

#include "out_of_memory.h"
#include "termination_requests.h"
#include "window_system.h"

#include <functional>
#include <optional>
#include <string>

namespace deskcalc {

class Platform
{
public:
    // Prepares the process for the toolkit, in this order, while the program has one thread:
    // only the address space used is reserved, termination requests are caught, the limit on
    // open files is checked, the window system is chosen (WindowSystemStart), Qt is kept to its
    // generic theme (desktop_look.h), the session manager's loss is made harmless, the
    // out-of-memory box process is forked (its box made by makeFatalBox), the limit on threads is
    // checked, the session bus is kept from being started, and the toolkit's runtime folder is
    // noted. Where a start cannot fit or has no window system to show the window on, ends the
    // program on the fatal start-up path (WindowCannotBeCreated, unwinding).
    Platform(int argc, char **argv, FatalBoxMaker makeFatalBox);

    Platform(const Platform &) = delete;
    Platform &operator=(const Platform &) = delete;

    // The toolkit's command line, for the application object: the program's name and the window
    // system chosen, none of the user's toolkit options. Both live as long as this object.
    int &ToolkitArgumentCount() { return toolkitArgumentCount_; }

    char **ToolkitArguments() { return toolkitArguments_; }

    // The application exists: tidies the toolkit's runtime folder, caps its image pool, goes on
    // watching the window system's start, and takes the desktop's interface font. Call once,
    // right after the application is made and before the window.
    void ApplicationMade();

    // From here on the first termination request is the window's close request: closeWindow,
    // which returns false when there is no window to close (see TerminationRequests). Call once,
    // when what closes the window exists; the answer stops when the object returned goes, which
    // must be before whatever closeWindow uses.
    [[nodiscard]] TerminationRequests AnswerTerminationRequests(std::function<bool()> closeWindow);

private:
    std::optional<WindowSystemStart> windowSystem_;
    std::string toolkitPlatform_;
    char *toolkitArguments_[4] = {};
    int toolkitArgumentCount_ = 1;
};

} // namespace deskcalc
