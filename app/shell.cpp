// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "shell.h"

#include "apply_operator.h"
#include "button.h"
#include "desktop_look.h"
#include "edit_box.h"
#include "font_description.h"
#include "form_table.h"
#include "main_window.h"
#include "out_of_memory.h"
#include "session_bus.h"
#include "timer.h"
#include "trans_label.h"
#include "translations.h"
#include "window_system.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QtMath>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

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

QString FatalErrorText(const QString &message, int code)
{
    const QString lineBreak = QStringLiteral("\r\n");
    QString text = QStringLiteral("运行时出错!") + lineBreak + lineBreak;
    if (code != 0)
        text += QStringLiteral("错误代码：") + QString::number(code) + lineBreak + lineBreak;
    if (!message.isEmpty())
        text += QStringLiteral("错误信息：") + message + lineBreak;
    return text;
}

std::unique_ptr<QMessageBox> MakeFatalErrorBox(const QString &text)
{
    // No parent: the box has no owner window and gets a task-bar entry of its own.
    return std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("错误"), text,
                                         QMessageBox::Ok);
}

bool CanShowBoxes()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The Calculator is made before the window; these reach the window's entry box and display
// label once the window is loaded, and hold nothing before or after.
class Shell::EntryForwarder : public EntryBox
{
public:
    explicit EntryForwarder(const QPointer<MainWindow> &window) : window_(window) {}

    Text ReadContent() const override { return window_ ? window_->Entry()->ReadContent() : Text(); }

    void WriteContent(const Text &text) override
    {
        if (window_)
            window_->Entry()->WriteContent(text);
    }

    void AppendText(const Text &text) override
    {
        if (window_)
            window_->Entry()->AppendText(text);
    }

private:
    const QPointer<MainWindow> &window_;
};

class Shell::DisplayForwarder : public DisplayTarget
{
public:
    explicit DisplayForwarder(const QPointer<MainWindow> &window) : window_(window) {}

    void SetCaption(const Text &text) override
    {
        if (window_)
            static_cast<DisplayTarget *>(window_->Display())->SetCaption(text);
    }

    void SetFontBold(bool bold) override
    {
        if (window_)
            window_->Display()->SetFontBold(bold);
    }

    void SetFontSize(int points) override
    {
        if (window_)
            window_->Display()->SetFontSize(points);
    }

    void SetFontFace(const Text &face) override
    {
        if (window_)
            static_cast<DisplayTarget *>(window_->Display())->SetFontFace(face);
    }

private:
    const QPointer<MainWindow> &window_;
};

// The window's pre-translation of presses: installed on the application, it sees a press before
// the control it is for and raises LeftButtonPressed there, so that the action bound to a
// caption runs before the caption handles the press.
class Shell::PreTranslation : public QObject
{
public:
    explicit PreTranslation(Shell &shell) : shell_(shell) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A double click's second press comes as MouseButtonDblClick: it raises nothing.
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        MainWindow *window = shell_.Window();
        if (!window || widget->window() != window)
            return false;
        const auto &press = *static_cast<QMouseEvent *>(event);
        // The captions keep their presses (they do not pass them on to the window), so each
        // press is seen once, for the control under the pointer.
        if (press.button() != Qt::LeftButton || window->FormNameOf(widget).empty())
            return false; // not a left press, or not for one of the program's controls
        const QPointF at = press.position();
        const EventArguments arguments{std::max(0, qFloor(at.x())), std::max(0, qFloor(at.y())),
                                       ModifierBitsOf(press.modifiers())};
        const QPointer<QWidget> target = widget;
        shell_.RaiseEvent(*widget, EventKind::LeftButtonPressed, arguments);
        return !target || !shell_.Window(); // dropped when the action destroyed its target
    }

private:
    Shell &shell_;
};

Shell::Shell(ShellSeams seams)
    : seams_(std::move(seams)), entry_(std::make_unique<EntryForwarder>(window_)),
      display_(std::make_unique<DisplayForwarder>(window_))
{
}

Shell::~Shell()
{
    preTranslation_.reset();
    delete window_.data(); // still there when the loop ended some other way
}

void Shell::Load()
{
    // Step 1: the form description. There are no component services to start on Linux: the
    // desktop's opener for web addresses needs none.
    if (!seams_.readForm || !seams_.readForm())
        FatalError(QString::fromUtf8(kFormUnreadable));
    // Step 2: the arithmetic relies on this mode; nothing changes it afterwards.
    SetArithmeticMode();
    // Step 3: the Calculator with its initial values.
    calculator_.emplace(*entry_, *display_);
    // Step 4.
    exitRoutine_ = [this] { calculator_->ReleaseGlobals(); };
    // Step 5.
    LoadMainWindow();
}

void Shell::LoadMainWindow()
{
    MainWindow *window = seams_.createWindow ? seams_.createWindow() : nullptr;
    if (!window)
        FatalError(QString::fromUtf8(kWindowNotCreated));
    window_ = window;
    connect(window, &QObject::destroyed, this, &Shell::WindowGone);
    ConnectControls();
    preTranslation_ = std::make_unique<PreTranslation>(*this);
    qApp->installEventFilter(preTranslation_.get());
    // A session that ends asks first: the window's close query, which agrees.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (window_ && !window_->QueryClose())
            manager.cancel();
    });

    RaiseEvent(*window, EventKind::Created); // all controls exist, the window is not shown
    if (window_) {
        window_->show();
        window_->activateWindow();
    }
}

void Shell::ConnectControls()
{
    // Every key's click and the timer's tick go through RaiseEvent; the table decides.
    for (const ControlRow &row : kMainWindowForm) {
        if (row.kind == ControlKind::Button) {
            Button *key = window_->Key(row.objectName);
            connect(key, &QPushButton::clicked, this,
                    [this, key] { RaiseEvent(*key, EventKind::Clicked); });
        } else if (row.kind == ControlKind::Timer) {
            Timer *clock = window_->Clock();
            connect(clock, &Timer::Tick, this,
                    [this, clock] { RaiseEvent(*clock, EventKind::Tick); });
        }
    }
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
    // window_ is already null here: no loaded window remains.
    if (loopRunning_)
        QCoreApplication::exit(0);
}

void Shell::RaiseEvent(const QObject &source, EventKind event, const EventArguments &arguments)
{
    if (!window_)
        return;
    const std::string_view sourceName = window_->FormNameOf(&source);
    emit EventRaised(QString::fromUtf8(sourceName.data(), qsizetype(sourceName.size())), event,
                     arguments);
    if (const Action action = FindAction(sourceName, event); action && window_)
        action(*this, arguments);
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
    // Release what start-up took: the press filter. There are no component services to end.
    preTranslation_.reset();
    return status;
}

void Shell::FatalError(const QString &message, int code)
{
    const QString text = FatalErrorText(message, code);
    if (CanShowBoxes()) {
        MakeFatalErrorBox(text)->exec();
    } else {
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
        std::fflush(stderr);
    }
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

namespace {

// SIGTERM is how a Linux session or system shutdown asks a program to end: it becomes the
// window's close request, so the program ends as after Esc, with status 0. The signal handler
// only writes a byte; the event loop reads it.
int terminationSocket[2] = {-1, -1};

extern "C" void OnTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationSocket[1], &byte, 1);
    errno = savedErrno;
}

class TerminationRequests
{
public:
    explicit TerminationRequests(Shell &shell)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationSocket) != 0)
            return; // SIGTERM keeps its default action
        notifier_ = std::make_unique<QSocketNotifier>(terminationSocket[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [&shell] {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(terminationSocket[0], &byte, 1);
            if (!shell.RequestClose()) { // no window to close: end as the signal would have
                std::signal(SIGTERM, SIG_DFL);
                std::raise(SIGTERM);
            }
        });
        struct sigaction action = {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &previous_);
        installed_ = true;
    }

    ~TerminationRequests()
    {
        if (installed_)
            ::sigaction(SIGTERM, &previous_, nullptr);
        notifier_.reset();
        for (int &end : terminationSocket) {
            if (end >= 0)
                ::close(end);
            end = -1;
        }
    }

    TerminationRequests(const TerminationRequests &) = delete;
    TerminationRequests &operator=(const TerminationRequests &) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_ = {};
    bool installed_ = false;
};

} // namespace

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
    LeanToolkitStart leanStart;
    QApplication application(toolkitArgumentCount, toolkitArguments);
    windowSystem.Started();
    leanStart.Started();
    UseDesktopInterfaceFont(); // before the window: the EXIT caption's font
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
