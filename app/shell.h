// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The shell around the loaded window: loading it, the dispatch of its events to the actions of
// the binding table, and the end of the program.

#include "bindings.h"
#include "calculator.h"
#include "fatal_error.h"
#include "random_in_range.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace deskcalc {

class MainWindow;
struct ShellSeams;

class Shell : public QObject
{
    Q_OBJECT

public:
    Shell();
    // Only the tests of the shell and of the fatal start-ups give it seams (shell_seams.h).
    explicit Shell(const ShellSeams &seams);
    ~Shell() override;

    // Reads the form, sets the arithmetic mode and the exit routine, and loads MainWindow:
    // creates it, makes the Calculator on its edit box and display label, connects its
    // controls, raises Created and shows it.
    // Throws ProgramEnd through FatalError when the form or the window fails.
    void Load();
    // Runs the event loop while a window is loaded; returns the quit status, 0 when no loop ran.
    int Run();

    // Exit processing, once: runs the exit routine (ReleaseGlobals) if one is set, then
    // releases what start-up took. Returns status.
    int EndProgram(int status);

    // Shows the fatal error box (or writes its text to standard error where no box can be
    // seen), clears the exit routine, runs EndProgram and ends with status -1 by throwing
    // ProgramEnd{-1}. Only start-up calls it.
    [[noreturn]] void FatalError(const QString &message, int code = 0);

    // The close request of a session ending or a termination signal: Esc's request, made on
    // the window if it is still loaded. Returns false when there is no window to ask.
    bool RequestClose();

    Calculator &Calc() { return *calculator_; } // requires Load() to have loaded the window

    RandomState &Random() { return random_; }

    MainWindow *Window() const; // nullptr before Load and once the window is gone

    int QuitStatus() const { return quitStatus_; }

private:
    // One event of one source with the action the binding table gives it, found once when the
    // window's controls are connected.
    struct BoundEvent {
        QString source; // the form name
        EventKind event;
        Action action; // nullptr: the event has no action
    };

    void LoadMainWindow();
    void ConnectControls();
    void ControlPressed(QWidget *control, const QPointF &at, Qt::KeyboardModifiers modifiers);
    // Reports the event to the seams, if they watch, and runs its action, if any, while the window
    // is loaded; returns when the action returns.
    void Raise(const BoundEvent &bound, const EventArguments &arguments = {});
    void WindowGone();

    std::unique_ptr<const ShellSeams> seams_;
    // The window's edit box and display label, from the moment the window is loaded.
    std::optional<Calculator> calculator_;
    RandomState random_; // 1 at start, never seeded: every run draws the same colours
    std::function<void()> exitRoutine_;
    bool loopRunning_ = false;
    bool ending_ = false;
    int quitStatus_ = 0;
    QPointer<MainWindow> window_;                // the loaded windows: MainWindow or none
    QHash<const QWidget *, BoundEvent> presses_; // LeftButtonPressed of the window and controls
};

} // namespace deskcalc
