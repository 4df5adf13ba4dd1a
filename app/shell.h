// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The application shell: start-up, the dispatch of events to the actions of the binding table,
// and the end of the program.

#include "bindings.h"
#include "calculator.h"
#include "random_in_range.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QMessageBox;

namespace deskcalc {

class MainWindow;

// How start-up reads the form and builds the window. The program uses the defaults; a test puts
// in one that fails to reach the fatal paths without breaking the installation.
struct ShellSeams {
    // False when the form description of MainWindow cannot be read. The form is compiled in,
    // so the program's own source always reads it.
    std::function<bool()> readForm;
    // The new window, hidden, or nullptr when it cannot be created (no screen to put it on).
    std::function<MainWindow *()> createWindow;
};

ShellSeams DefaultSeams();

// FatalError's way out: thrown instead of returning, caught where the program ends.
struct ProgramEnd {
    int status;
};

// Returns the text of the fatal error box: "运行时出错!" and CR LF CR LF; then, for a code other
// than 0, "错误代码：", the code and CR LF CR LF; then, for a message, "错误信息：", the message
// and CR LF.
QString FatalErrorText(const QString &message, int code);

// The box FatalError shows: no owner, title "错误", the critical icon, one OK button.
std::unique_ptr<QMessageBox> MakeFatalErrorBox(const QString &text);

// False where a box cannot be seen (the offscreen and minimal platforms): FatalError then
// writes its text to standard error instead of waiting for an OK nobody can press.
bool CanShowBoxes();

class Shell : public QObject
{
    Q_OBJECT

public:
    explicit Shell(ShellSeams seams = DefaultSeams());
    ~Shell() override;

    // StartProgram's steps 1 to 5: reads the form, sets the arithmetic mode, creates the
    // Calculator, sets the exit routine and loads MainWindow (created, Created raised, shown).
    // Throws ProgramEnd through FatalError when the form or the window fails.
    void Load();
    // Step 6: runs the event loop while a window is loaded; returns the quit status, 0 when no
    // loop ran.
    int Run();

    // Calls the action bound to that event of source (the window or one of its controls), with
    // the event's arguments, and returns when it returns. Nothing for an unbound event.
    void RaiseEvent(const QObject &source, EventKind event, const EventArguments &arguments = {});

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

    Calculator &Calc() { return *calculator_; } // requires Load()

    RandomState &Random() { return random_; }

    MainWindow *Window() const; // nullptr before Load and once the window is gone

    int QuitStatus() const { return quitStatus_; }

    bool LoopRunning() const { return loopRunning_; }

    bool Ending() const { return ending_; }

    int ExitRoutineRuns() const { return exitRoutineRuns_; }

signals:
    // Every event raised, bound or not, with its arguments, before its action runs.
    void EventRaised(const QString &source, deskcalc::EventKind event,
                     const deskcalc::EventArguments &arguments);

private:
    class EntryForwarder;
    class DisplayForwarder;
    class PreTranslation;

    void LoadMainWindow();
    void ConnectControls();
    void WindowGone();

    ShellSeams seams_;
    std::unique_ptr<EntryForwarder> entry_;
    std::unique_ptr<DisplayForwarder> display_;
    std::optional<Calculator> calculator_;
    RandomState random_; // 1 at start, never seeded: every run draws the same colours
    std::function<void()> exitRoutine_;
    int exitRoutineRuns_ = 0;
    bool loopRunning_ = false;
    bool ending_ = false;
    int quitStatus_ = 0;
    QPointer<MainWindow> window_; // the loaded windows: MainWindow or none
    std::unique_ptr<PreTranslation> preTranslation_;
};

// Loads the program and runs it until its window is gone; returns 0.
int StartProgram(Shell &shell);

// The whole program: chooses the window system, makes the application, registers the face
// stand-ins, runs StartProgram and EndProgram; returns the exit status (0, or -1 after a fatal
// start-up error, among them no window system to show the window on).
int RunProgram(int argc, char **argv, ShellSeams seams = DefaultSeams());

// True when Qt has a platform to show windows on: QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY
// is set to something.
bool HasDisplay();

} // namespace deskcalc
