// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// What the tests of the shell put into it, and the program's own start-up never does: start-ups
// that fail on purpose, and a view of what the shell does where no action shows it.

#include "bindings.h"

#include <QString>
#include <functional>

namespace deskcalc {

struct ShellSeams {
    // The fatal start-up paths, which a working installation never takes: the form description
    // is compiled in and always reads, and the window fails to be created only where there is
    // no screen, which the tests' offscreen platform always has.
    bool formUnreadable = false;
    bool windowNotCreated = false;

    // Told of every event raised, bound or not, with its arguments, before its action runs. No
    // action uses a press's x, y and modifiers, and an unbound event has no effect at all: this
    // is the only way to see them.
    std::function<void(const QString &source, EventKind event, const EventArguments &arguments)>
        eventRaised;

    // Told each time the exit processing runs, and whether it ran the exit routine. Once the
    // window is gone, and on a fatal start-up before any Calculator exists, nothing else shows
    // that it ran, or ran once.
    std::function<void(bool exitRoutineRan)> exitProcessing;
};

// The whole program, as RunProgram (program.h), with the shell made on these seams.
int RunProgram(int argc, char **argv, const ShellSeams &seams);

} // namespace deskcalc
