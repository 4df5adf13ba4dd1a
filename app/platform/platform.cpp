// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The platform layer's steps before and after the application object, in the order they need.

#include "platform.h"

#include "desktop_look.h"
#include "runtime_folder.h"
#include "session_bus.h"
#include "session_manager.h"
#include "start_limits.h"

#include <QGuiApplication>
#include <utility>

namespace deskcalc {

Platform::Platform(int argc, char **argv, FatalBoxMaker makeFatalBox)
{
    ReserveOnlyWhatIsUsed(); // before any thread exists
    // Before any thread exists, so that a request made at any moment is the program's to answer.
    CatchTerminationRequests();
    // Too few descriptors or threads for the toolkit's start, or no window system: the window
    // cannot be created. The fatal start-up path, on standard error, rather than Qt's abort or
    // hang.
    if (const std::string tooFew = TooFewFileDescriptors(); !tooFew.empty())
        WindowCannotBeCreated(tooFew, FatalEnd::kUnwinding);
    windowSystem_.emplace();
    if (!windowSystem_->Unreachable().empty())
        WindowCannotBeCreated(windowSystem_->Unreachable(), FatalEnd::kUnwinding);
    // The program reads no command line: the toolkit is given the program's name and the window
    // system chosen above alone, so that none of the user's toolkit options (-reverse,
    // -platform, -qwindowgeometry, ...) take effect.
    static char fallbackName[] = "deskcalc";
    static char platformOption[] = "-platform";
    toolkitPlatform_ = windowSystem_->Platform();
    toolkitArguments_[0] = argc > 0 && argv[0] ? argv[0] : fallbackName;
    if (!toolkitPlatform_.empty()) {
        toolkitArguments_[1] = platformOption;
        toolkitArguments_[2] = toolkitPlatform_.data();
        toolkitArgumentCount_ = 3;
    }
    // Qt then asks the window system for its generic theme alone, not for the desktop's
    // (desktop_look.h).
    QGuiApplication::setDesktopSettingsAware(false);
    OutliveTheSessionManager(); // before Qt's X11 plugin joins it, also for the box process
    // While there is one thread.
    PrepareOutOfMemoryBox(toolkitArgumentCount_, toolkitArguments_, makeFatalBox);
    if (const std::string tooFew = TooFewThreads(); !tooFew.empty()) // the box process counts
        WindowCannotBeCreated(tooFew, FatalEnd::kUnwinding);
    AvoidSessionBusLaunch(); // before the application: its window system asks for the bus
    NoteToolkitRuntimeFolder();
}

void Platform::ApplicationMade()
{
    TidyToolkitRuntimeFolder();
    LimitImagePool();
    windowSystem_->Started();
    UseDesktopInterfaceFont(); // before the window: the EXIT caption's font
}

TerminationRequests Platform::AnswerTerminationRequests(std::function<bool()> closeWindow)
{
    return TerminationRequests(std::move(closeWindow));
}

} // namespace deskcalc
