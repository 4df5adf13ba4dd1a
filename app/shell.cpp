// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The shell: loading the window, handing each event's action its targets, and the end of the
// program.

#include "shell.h"

#include "apply_operator.h"
#include "button.h"
#include "edit_box.h"
#include "form_table.h"
#include "main_window.h"
#include "timer.h"
#include "trans_label.h"

#include <QGuiApplication>

namespace deskcalc {

namespace {

MainWindow *CreateMainWindow()
{
    // Without a screen there is nowhere to centre the window: it cannot be created.
    if (!QGuiApplication::primaryScreen())
        return nullptr;
    return new MainWindow;
}

} // namespace

Shell::Shell() = default;

Shell::~Shell()
{
    delete window_.data(); // still there when the loop ended some other way
}

void Shell::Load()
{
    // There are no component services to start on Linux: the desktop's opener for web
    // addresses needs none. The form description and the binding table are compiled in, and
    // checked as the program is built (bindings.cpp): there is nothing left to read that could
    // fail.

    // The arithmetic relies on this mode; nothing changes it afterwards.
    SetArithmeticMode();
    exitRoutine_ = [this] {
        if (calculator_)
            calculator_->ReleaseGlobals();
    };
    LoadMainWindow();
}

void Shell::LoadMainWindow()
{
    MainWindow *window = CreateMainWindow();
    if (!window)
        FatalError(QString::fromUtf8(fatal_text::kWindowNotCreated));
    window_ = window;
    // The Calculator with its initial values, working on the window's hidden edit box and
    // display label.
    calculator_.emplace(*window->Entry(), *window->Display());
    targets_.emplace(ActionTargets{.calculator = *calculator_,
                                   .random = random_,
                                   .window = *window,
                                   .entry = *window->Entry(),
                                   .display = *window->Display(),
                                   .link = *window->Label(kLinkLabelName)});
    connect(window, &QObject::destroyed, this, &Shell::WindowGone);
    ConnectControls();

    // All controls exist, the window is not shown.
    Raise(FindAction(kMainWindowName, EventKind::Created));
    if (window_) {
        window_->show();
        window_->activateWindow();
    }
}

void Shell::ConnectControls()
{
    // Each control's actions are looked up here, once; a click then runs its action directly.
    for (const KeyRow &row : kKeyForm) {
        connect(window_->Key(row.objectName), &QAbstractButton::clicked, this,
                [this, action = FindAction(kEveryKey, EventKind::Clicked), pressed = row.key] {
                    Raise(action, {.key = pressed});
                });
    }
    connect(window_->Clock(), &Timer::Tick, this,
            [this, action = FindAction(kClockName, EventKind::Tick)] { Raise(action); });
    // Presses on the window and on every control it shows; the timer has no presses.
    presses_.insert(window_.data(), FindAction(kMainWindowName, EventKind::LeftButtonPressed));
    for (const ControlRow &row : kMainWindowForm) {
        if (const QWidget *control = window_->Control(row.objectName))
            presses_.insert(control, FindAction(row.objectName, EventKind::LeftButtonPressed));
    }
    connect(window_.data(), &MainWindow::ControlPressed, this, &Shell::ControlPressed);
}

void Shell::ControlPressed(QWidget *control, const QPointF &at, Qt::KeyboardModifiers modifiers)
{
    const auto found = presses_.constFind(control);
    if (found == presses_.constEnd())
        return;
    // A copy, not a reference: the action may end the window and its presses with it.
    const Action action = *found;
    Raise(action, PressArguments(at, modifiers));
}

int Shell::Run()
{
    if (!window_)
        return 0; // the window went during start-up: no loop at all
    loopRunning_ = true;
    quitStatus_ = QCoreApplication::exec();
    loopRunning_ = false;
    return quitStatus_;
}

void Shell::WindowGone()
{
    presses_.clear(); // the controls went with the window
    targets_.reset();
    // window_ is already null here: no loaded window remains.
    if (loopRunning_)
        QCoreApplication::exit(0);
}

void Shell::Raise(Action action, const EventArguments &arguments)
{
    if (action && window_ && targets_)
        action(*targets_, arguments);
}

int Shell::EndProgram(int status)
{
    if (ending_)
        return status;
    ending_ = true;
    if (exitRoutine_) {
        const auto routine = std::exchange(exitRoutine_, nullptr);
        routine();
    }
    // Release what start-up took: the presses bound to the window's controls. There are no
    // component services to end.
    presses_.clear();
    return status;
}

void Shell::FatalError(const QString &message, int code)
{
    ShowFatalError(FatalErrorText(message, code));
    exitRoutine_ = nullptr; // ReleaseGlobals does not run
    EndProgram(kFatalStatus);
    EndFatally(FatalEnd::kUnwinding);
}

MainWindow *Shell::Window() const
{
    return window_;
}

bool Shell::RequestClose()
{
    if (!window_)
        return false;
    window_->close(); // as Esc does: the window grants every close request and goes
    return true;
}

} // namespace deskcalc
