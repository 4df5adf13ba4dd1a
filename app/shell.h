// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The shell around the loaded window: loading it, the dispatch of its events to the actions of
// the binding table (bindings.h), each handed its targets, and the end of the program.

#include "bindings.h"
#include "calculator.h"
#include "fatal_error.h"
#include "random_in_range.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

namespace deskcalc {

class MainWindow;

class Shell : public QObject
{
    Q_OBJECT

public:
    Shell();
    ~Shell() override;

    // Sets the arithmetic mode and the exit routine, and loads MainWindow: creates it, makes the
    // Calculator on its edit box and display label, connects its controls, raises Created (its
    // action runs before the window is shown) and shows it. The form description and the
    // binding table are compiled in and checked as the program is built: reading them cannot
    // fail. Where there is no primary screen the window cannot be created: FatalError with
    // "载入启动窗口失败", which throws ProgramEnd{-1}.
    void Load();
    // Runs the event loop while a window is loaded; returns the quit status, 0 when no loop ran.
    int Run();

    // Exit processing, once: runs the exit routine (ReleaseGlobals, which forgets the
    // calculator's pending operator) if one is set, then releases what start-up took; a second
    // call does nothing. Returns status.
    int EndProgram(int status);

    // Shows the fatal error box (or writes its text to standard error where no box can be
    // seen), clears the exit routine, runs EndProgram and ends with status -1 by throwing
    // ProgramEnd{-1}. Only start-up calls it.
    [[noreturn]] void FatalError(const QString &message, int code = 0);

    // The close request of a session ending or a termination signal: Esc's request, made on
    // the window if it is still loaded. Returns false when there is no window to ask.
    bool RequestClose();

    MainWindow *Window() const; // nullptr before Load and once the window is gone

    int QuitStatus() const { return quitStatus_; }

private:
    void LoadMainWindow();
    void ConnectControls();
    void ControlPressed(QWidget *control, const QPointF &at, Qt::KeyboardModifiers modifiers);
    // Runs an event's action (nullptr: the event has no action) with its targets while the window
    // is loaded; returns when the action returns.
    void Raise(Action action, const EventArguments &arguments = {});
    void WindowGone();

    // The window's edit box and display label, from the moment the window is loaded.
    std::optional<Calculator> calculator_;
    RandomState random_; // 1 at start, never seeded: every run draws the same colours
    // What the actions act on, while the window is loaded.
    std::optional<ActionTargets> targets_;
    std::function<void()> exitRoutine_;
    bool loopRunning_ = false;
    bool ending_ = false;
    int quitStatus_ = 0;
    QPointer<MainWindow> window_; // the loaded windows: MainWindow or none
    // The actions of LeftButtonPressed of the window and its controls, looked up once when the
    // controls are connected.
    QHash<const QWidget *, Action> presses_;
};

} // namespace deskcalc
