// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "shell.h"

#include "apply_operator.h"
#include "button.h"
#include "edit_box.h"
#include "font_description.h"
#include "form_table.h"
#include "main_window.h"
#include "out_of_memory.h"
#include "session_bus.h"
#include "termination_requests.h"
#include "timer.h"
#include "trans_label.h"
#include "translations.h"
#include "window_system.h"

#include <QApplication>
#include <QSessionManager>
#include <QtMath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

ShellSeams DefaultSeams()
{
    return {[] { return true; }, CreateMainWindow};
}

Shell::Shell(ShellSeams seams) : seams_(std::move(seams)) {}

Shell::~Shell()
{
    delete window_.data(); // still there when the loop ended some other way
}

void Shell::Load()
{
    // There are no component services to start on Linux: the desktop's opener for web
    // addresses needs none.
    if (!seams_.readForm || !seams_.readForm())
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
    MainWindow *window = seams_.createWindow ? seams_.createWindow() : nullptr;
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
    emit EventRaised(bound.source, bound.event, arguments);
    if (bound.action && window_)
        bound.action(*this, arguments);
}

int Shell::EndProgram(int status)
{
    if (ending_)
        return status;
    ending_ = true;
    if (exitRoutine_) {
        const auto routine = std::exchange(exitRoutine_, nullptr);
        routine();
        ++exitRoutineRuns_;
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
    EndProgram(-1);
    throw ProgramEnd{-1};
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

int RunProgram(int argc, char **argv, ShellSeams seams)
{
    // Without a window system the window cannot be created: the fatal start-up path, on
    // standard error, rather than Qt's abort.
    DisableSessionBusAutolaunch();
    WindowSystemStart windowSystem;
    if (!windowSystem.Unreachable().empty())
        return WindowCannotBeCreated(windowSystem.Unreachable());
    // The program reads no command line: the toolkit is given the program's name alone, so
    // that none of its own options (-reverse, -platform, -qwindowgeometry, ...) take effect.
    static char fallbackName[] = "deskcalc";
    char *toolkitArguments[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int toolkitArgumentCount = 1;
    QApplication application(toolkitArgumentCount, toolkitArguments);
    windowSystem.Started();
    const OutOfMemoryBoxes outOfMemoryBoxes;
    QApplication::setApplicationName(QStringLiteral("deskcalc"));
    QGuiApplication::setDesktopFileName(QStringLiteral("deskcalc")); // Wayland finds the icon
    // The program ends when its window is destroyed (Shell::WindowGone), not when it is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterFaceStandIns();
    InstallTranslations(); // before the window: its keys' names for screen readers

    Shell shell(std::move(seams));
    TerminationRequests termination(shell);
    try {
        StartProgram(shell);
    } catch (const ProgramEnd &end) {
        return end.status;
    }
    return shell.EndProgram(shell.QuitStatus());
}

} // namespace deskcalc
