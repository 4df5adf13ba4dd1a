// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The program's start and end: the platform prepared, the application object, the shell run.

#include "program.h"

#include "fatal_error.h"
#include "font_description.h"
#include "platform.h"
#include "shell.h"
#include "translations.h"

#include <QApplication>

namespace deskcalc {

void StartProgram(Shell &shell)
{
    shell.Load();
    shell.Run();
}

namespace {

// The program from the platform's first step to the shell's end. A fatal end that unwinds
// (fatal_end.h), in the platform's steps or the shell's start, leaves it by ProgramEnd.
int Run(int argc, char **argv)
{
    Platform platform(argc, argv, MakeFatalErrorBox);
    QApplication application(platform.ToolkitArgumentCount(), platform.ToolkitArguments());
    platform.ApplicationMade();
    QApplication::setApplicationName(QStringLiteral("deskcalc"));
    QGuiApplication::setDesktopFileName(QStringLiteral("deskcalc")); // Wayland finds the icon
    // The program ends when its window is destroyed (Shell::WindowGone), not when it is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterFaceStandIns();
    InstallTranslations(); // before the window: its keys' names for screen readers

    Shell shell;
    const TerminationRequests termination =
        platform.AnswerTerminationRequests([&shell] { return shell.RequestClose(); });
    StartProgram(shell);
    return shell.EndProgram(shell.QuitStatus());
}

} // namespace

int RunProgram(int argc, char **argv)
{
    try {
        return Run(argc, argv);
    } catch (const ProgramEnd &end) {
        return end.status;
    }
}

} // namespace deskcalc
