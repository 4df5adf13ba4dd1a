// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "shell.h"

#include "apply_operator.h"
#include "button.h"
#include "edit_box.h"
#include "form_table.h"
#include "main_window.h"
#include "shell_seams.h"
#include "timer.h"
#include "trans_label.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QtMath>
#include <algorithm>

namespace deskcalc {

namespace {

// The messages of the fatal start-up errors, as the user reads them.
const char *const kFormUnreadable = "载入窗口模板数据段出错!";
const char *const kWindowNotCreated = "载入启动窗口失败";

int ModifierBitsOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ControlModifier ? kCtrlBit : 0) |
           (modifiers & Qt::ShiftModifier ? kShiftBit : 0) |
           (modifiers & Qt::AltModifier ? kAltBit : 0);
}

MainWindow *CreateMainWindow()
{
    // Without a screen there is nowhere to centre the window: it cannot be created.
    if (!QGuiApplication::primaryScreen())
        return nullptr;
    return new MainWindow;
}

} // namespace

Shell::Shell() : Shell(ShellSeams{}) {}

Shell::Shell(const ShellSeams &seams) : seams_(std::make_unique<const ShellSeams>(seams)) {}

Shell::~Shell()
{
    delete window_.data(); // still there when the loop ended some other way
}

void Shell::Load()
{
    // There are no component services to start on Linux: the desktop's opener for web
    // addresses needs none.
    if (seams_->formUnreadable)
        FatalError(QString::fromUtf8(kFormUnreadable));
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
    MainWindow *window = seams_->windowNotCreated ? nullptr : CreateMainWindow();
    if (!window)
        FatalError(QString::fromUtf8(kWindowNotCreated));
    window_ = window;
    // The Calculator with its initial values, working on the window's hidden edit box and
    // display label.
    calculator_.emplace(*window->Entry(), *window->Display());
    connect(window, &QObject::destroyed, this, &Shell::WindowGone);
    ConnectControls();
    // A session that ends asks first: the window's close query, which agrees.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (window_ && !window_->QueryClose())
            manager.cancel();
    });

    // All controls exist, the window is not shown.
    Raise({QString::fromUtf8(kMainWindowName), EventKind::Created,
           FindAction(kMainWindowName, EventKind::Created)});
    if (window_) {
        window_->show();
        window_->activateWindow();
    }
}

void Shell::ConnectControls()
{
    // Each control's actions are looked up here, once; a click then runs its action directly.
    auto bind = [](const char *source, EventKind event, const char *boundAs) {
        return BoundEvent{QString::fromUtf8(source), event, FindAction(boundAs, event)};
    };
    for (const KeyRow &row : kKeyForm) {
        connect(window_->Key(row.objectName), &QAbstractButton::clicked, this,
                [this, bound = bind(row.objectName, EventKind::Clicked, kEveryKey),
                 pressed = row.key] { Raise(bound, {.key = pressed}); });
    }
    connect(window_->Clock(), &Timer::Tick, this,
            [this, bound = bind(kClockName, EventKind::Tick, kClockName)] { Raise(bound); });
    // Presses on the window and on every control it shows; the timer has no presses.
    presses_.insert(window_.data(),
                    bind(kMainWindowName, EventKind::LeftButtonPressed, kMainWindowName));
    for (const ControlRow &row : kMainWindowForm) {
        if (const QWidget *control = window_->Control(row.objectName))
            presses_.insert(control,
                            bind(row.objectName, EventKind::LeftButtonPressed, row.objectName));
    }
    connect(window_.data(), &MainWindow::ControlPressed, this, &Shell::ControlPressed);
}

void Shell::ControlPressed(QWidget *control, const QPointF &at, Qt::KeyboardModifiers modifiers)
{
    const auto found = presses_.constFind(control);
    if (found == presses_.constEnd())
        return;
    // A copy, not a reference: the action may end the window and its presses with it.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the check cannot see that.
    const BoundEvent bound = *found;
    Raise(bound, {.x = std::max(0, qFloor(at.x())),
                  .y = std::max(0, qFloor(at.y())),
                  .modifiers = ModifierBitsOf(modifiers),
                  .key = std::nullopt});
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
    // window_ is already null here: no loaded window remains.
    if (loopRunning_)
        QCoreApplication::exit(0);
}

void Shell::Raise(const BoundEvent &bound, const EventArguments &arguments)
{
    if (!window_)
        return;
    if (seams_->eventRaised)
        seams_->eventRaised(bound.source, bound.event, arguments);
    if (bound.action && window_)
        bound.action(*this, arguments);
}

int Shell::EndProgram(int status)
{
    if (ending_)
        return status;
    ending_ = true;
    const bool exitRoutineRuns = exitRoutine_ != nullptr;
    if (exitRoutineRuns) {
        const auto routine = std::exchange(exitRoutine_, nullptr);
        routine();
    }
    // Release what start-up took: the presses bound to the window's controls. There are no
    // component services to end.
    presses_.clear();
    if (seams_->exitProcessing)
        seams_->exitProcessing(exitRoutineRuns);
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
    window_->close(); // as Esc does: the close query grants it and the window goes
    return true;
}

} // namespace deskcalc
