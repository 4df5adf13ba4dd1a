// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "program.h"

#include "desktop_look.h"
#include "font_description.h"
#include "out_of_memory.h"
#include "runtime_folder.h"
#include "session_bus.h"
#include "session_manager.h"
#include "shell.h"
#include "start_limits.h"
#include "termination_requests.h"
#include "translations.h"
#include "window_system.h"

#include <QApplication>
#include <cstdlib>
#include <string>

namespace deskcalc {

int StartProgram(Shell &shell)
{
    shell.Load();
    shell.Run();
    return 0;
}

bool HasDisplay()
{
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

int RunProgram(int argc, char **argv)
{
    ReserveOnlyWhatIsUsed(); // before any thread exists
    // Before any thread exists, so that a request made at any moment is the program's to answer.
    CatchTerminationRequests();
    // Too few descriptors or threads for the toolkit's start, or no window system: the window
    // cannot be created. The fatal start-up path, on standard error, rather than Qt's abort or
    // hang.
    if (const std::string tooFew = TooFewFileDescriptors(); !tooFew.empty())
        return WindowCannotBeCreated(tooFew);
    WindowSystemStart windowSystem;
    if (!windowSystem.Unreachable().empty())
        return WindowCannotBeCreated(windowSystem.Unreachable());
    // The program reads no command line: the toolkit is given the program's name and the window
    // system chosen above alone, so that none of the user's toolkit options (-reverse,
    // -platform, -qwindowgeometry, ...) take effect.
    static char fallbackName[] = "deskcalc";
    static char platformOption[] = "-platform";
    std::string platform = windowSystem.Platform();
    char *toolkitArguments[] = {argc > 0 && argv[0] ? argv[0] : fallbackName,
                                platform.empty() ? nullptr : platformOption,
                                platform.empty() ? nullptr : platform.data(), nullptr};
    int toolkitArgumentCount = platform.empty() ? 1 : 3;
    // Qt then asks the window system for its generic theme alone, not for the desktop's
    // (desktop_look.h).
    QGuiApplication::setDesktopSettingsAware(false);
    OutliveTheSessionManager(); // before Qt's X11 plugin joins it, also for the box process
    PrepareOutOfMemoryBox(toolkitArgumentCount, toolkitArguments);   // while there is one thread
    if (const std::string tooFew = TooFewThreads(); !tooFew.empty()) // the box process counts
        return WindowCannotBeCreated(tooFew);
    AvoidSessionBusLaunch(); // before the application: its window system asks for the bus
    NoteToolkitRuntimeFolder();
    QApplication application(toolkitArgumentCount, toolkitArguments);
    TidyToolkitRuntimeFolder();
    LimitImagePool();
    windowSystem.Started();
    UseDesktopInterfaceFont(); // before the window: the EXIT caption's font
    QApplication::setApplicationName(QStringLiteral("deskcalc"));
    QGuiApplication::setDesktopFileName(QStringLiteral("deskcalc")); // Wayland finds the icon
    // The program ends when its window is destroyed (Shell::WindowGone), not when it is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterFaceStandIns();
    InstallTranslations(); // before the window: its keys' names for screen readers

    Shell shell;
    TerminationRequests termination(shell);
    try {
        StartProgram(shell);
    } catch (const ProgramEnd &end) {
        return end.status;
    }
    return shell.EndProgram(shell.QuitStatus());
}

} // namespace deskcalc
