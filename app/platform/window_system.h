// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The choice of the window system, made before the application object exists, and the clean end
// of the program when there is none to show the window on.

#include "fatal_end.h"

#include <memory>
#include <string>

class QObject;

namespace deskcalc {

// Chooses X11 or Wayland for Qt and watches Qt's own start of it. Made before the QApplication
// and finished (Started) once it exists:
//
// - Where the user names a platform (QT_QPA_PLATFORM), Qt takes that one.
// - Otherwise an X display that answers is preferred, native or through XWayland: there the
//   window is centred and cannot be moved, which a Wayland compositor does not allow a client to
//   ask for. Qt itself would take Wayland first whenever its plugin is installed.
// - Only without a reachable X display does the program run natively on Wayland.
//
// The choice reaches Qt as its -platform option (Platform), never through the environment, which
// programs started later (the web browser) inherit as the program found it.
//
// Until a window of the program is first on screen, a fatal message from Qt (a platform plugin
// that cannot be found or cannot start) ends the program on the fatal start-up path for a window
// that cannot be created, instead of the abort Qt would make, and so does an X display that goes
// away; Qt's warnings meanwhile, from any of its threads, are held back and passed on once the
// window is on screen, so that a failed start writes only the fatal text and its cause. Later, an
// X display that goes away ends the program with one line saying so and status -1, instead of
// the status 1 Qt's X11 plugin ends it with.
// Qt's notice that it switched a locale that is not UTF-8 to a UTF-8 one is dropped.
class WindowSystemStart
{
public:
    WindowSystemStart();
    ~WindowSystemStart();

    WindowSystemStart(const WindowSystemStart &) = delete;
    WindowSystemStart &operator=(const WindowSystemStart &) = delete;

    // One English line naming why no window system can be reached; empty when one can be (or
    // when Qt is left to try the platform the user named).
    const std::string &Unreachable() const { return unreachable_; }

    // The platform plugin Qt is to take ("xcb" or "wayland"); empty when Qt is left to the
    // user's choice or there is none to take.
    const std::string &Platform() const { return platform_; }

    // The application exists: from the first exposure of a window on, Qt's messages go their
    // usual way again, the held-back warnings first (also when this object goes first).
    void Started();

private:
    void Shown();

    std::string unreachable_;
    std::string platform_;
    bool watching_ = false;
    std::unique_ptr<QObject> exposure_; // tells of the first window on screen
};

// The fatal start-up path for a window that cannot be created where no box can be shown: the
// fatal box's text and then "deskcalc: " and cause on standard error, then the program's end
// (EndFatally) the way `end` allows.
[[noreturn]] void WindowCannotBeCreated(const std::string &cause, FatalEnd end);

} // namespace deskcalc
