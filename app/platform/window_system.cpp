// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The choice of X11 or Wayland for Qt, the watch of Qt's own start of it, and the fatal end of a
// start without a window system.

#include "window_system.h"

#include "fatal_end.h"
#include "runtime_folder.h"
#include "xlib_connection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QWindow>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace deskcalc {

namespace {

std::string Variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// Whether an X server answers on DISPLAY: a connection made and dropped again, the same one
// Qt's X11 plugin would make first.
bool XDisplayAnswers()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Whether a Wayland compositor listens on the socket WAYLAND_DISPLAY names (a path, or a name in
// XDG_RUNTIME_DIR), as the Wayland client library finds it.
bool WaylandDisplayAnswers(const std::string &display)
{
    std::string path = display;
    if (path.front() != '/') {
        const std::string runtime = Variable("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + display;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers =
        ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

// Qt's messages while the platform starts: the warnings wait for the outcome, a fatal message
// is the outcome. They may come from Qt's own threads (the X event reader) as well.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

std::mutex heldMutex;
bool holding = false;                  // guarded by heldMutex
std::vector<HeldMessage> heldMessages; // guarded by heldMutex
QtMessageHandler previousHandler = nullptr;

void PassOn(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (previousHandler) {
        previousHandler(type, context, text);
    } else {
        const QByteArray line = qFormatLogMessage(type, context, text).toUtf8();
        std::fprintf(stderr, "%s\n", line.constData());
    }
}

// Qt 6.8 and later, started in a locale whose character encoding is not UTF-8 (the C locale of
// a session without LANG), run in the UTF-8 locale of the same name (C.UTF-8) instead and say so
// in four lines at every start. Nothing is asked of the user, and the environment stays as it came
// (the browser started later inherits it): this notice is dropped. Qt's warning that it found no
// UTF-8 locale to switch to still goes on.
bool IsLocaleSwitchNotice(const HeldMessage &message)
{
    return message.type == QtWarningMsg &&
           message.text.startsWith(QLatin1String("Detected locale \"")) &&
           message.text.contains(
               QLatin1String("Qt depends on a UTF-8 locale, and has switched to"));
}

bool EndsOnLostDisplay(QtMsgType type, const QString &text);

// Qt says only that a platform plugin "was found" but could not be loaded; under a limit on the
// address space the reason is that the plugin or a library it needs could not be mapped. Loading
// the named plugin's files again tells: one line naming memory as the cause where the loader
// says so, else empty.
std::string PluginOutOfMemory(const QString &cause)
{
    static const QLatin1String kCouldNotLoad("Could not load the Qt platform plugin \"");
    const qsizetype start = cause.indexOf(kCouldNotLoad);
    if (start < 0)
        return {};
    const qsizetype nameStart = start + kCouldNotLoad.size();
    const QByteArray name =
        cause.mid(nameStart, cause.indexOf(u'"', nameStart) - nameStart).toUtf8();
    const char *outOfMemory = std::strerror(ENOMEM);
    rlimit addressSpace = {};
    const rlim_t limit =
        ::getrlimit(RLIMIT_AS, &addressSpace) == 0 ? addressSpace.rlim_cur : RLIM_INFINITY;
    for (const QString &path : QCoreApplication::libraryPaths()) {
        const QByteArray folder = (path + QStringLiteral("/platforms")).toLocal8Bit();
        DIR *listing = ::opendir(folder.constData());
        if (!listing)
            continue;
        std::string found;
        while (const dirent *entry = ::readdir(listing)) {
            const std::string file = entry->d_name;
            if (name.isEmpty() || file.find(name.constData()) == std::string::npos ||
                file.size() < 3 || file.compare(file.size() - 3, 3, ".so") != 0)
                continue;
            const std::string plugin = folder.toStdString() + "/" + file;
            if (void *library = ::dlopen(plugin.c_str(), RTLD_LAZY | RTLD_LOCAL)) {
                ::dlclose(library);
                continue;
            }
            const char *error = ::dlerror();
            // The loader names no reason for a segment it could not map: under a limit on the
            // address space that is the limit.
            if (error &&
                (std::strstr(error, outOfMemory) ||
                 (std::strstr(error, "failed to map segment") && limit != RLIM_INFINITY))) {
                found = "out of memory: the platform plugin \"" + name.toStdString() +
                        "\" cannot be mapped (" + error + "; the limit on the address space, " +
                        "RLIMIT_AS, is " + std::to_string(limit) + " bytes)";
                break;
            }
        }
        ::closedir(listing);
        if (!found.empty())
            return found;
    }
    return {};
}

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    EndsOnLostDisplay(type, text); // returns only when it is not that
    std::unique_lock lock(heldMutex);
    if (!holding) { // Started came first: this one goes its usual way
        lock.unlock();
        PassOn(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, context.file ? context.file : "",
                                context.function ? context.function : "",
                                context.category ? context.category : "", context.line, text});
        return;
    }
    // Qt would abort now. Its last warning names the cause (the plugin it could not find or the
    // display it could not reach); the fatal text itself only suggests reinstalling.
    const QString cause = heldMessages.empty() ? text : heldMessages.back().text;
    lock.unlock();
    std::string line = cause.simplified().toUtf8().toStdString();
    if (const std::string memory = PluginOutOfMemory(cause); !memory.empty())
        line = memory;
    // Inside Qt's start: nothing of the program's to release yet.
    WindowCannotBeCreated("the window system could not be started: " + line, FatalEnd::kAtOnce);
}

// Qt's X11 plugin ends the process with status 1 once it finds its connection to the X server
// broken, right after this warning, on the thread that runs the event loop; the warning is the
// one moment the program hears of it. The program ends there instead, on its own terms: a
// display lost before the window is on screen is a display that could not be reached (what Qt
// warned meanwhile, of requests that failed on the broken connection, is dropped with the rest
// held back), one lost later ends a running program with one line saying so. Either way with
// status -1.
// Qt's connection to the X server while the application exists (its post routines clear it
// before the connection goes), or null.
std::atomic<xcb_connection_t *> toolkitConnection{nullptr};

bool EndsOnLostDisplay(QtMsgType type, const QString &text)
{
    // Qt's warnings of requests that failed on the broken connection (a window icon "exceeds
    // maximum xcb request length 0") come before its own: any message then is the loss.
    xcb_connection_t *connection = toolkitConnection.load();
    const bool broken = connection && xcb_connection_has_error(connection) != 0;
    if (!broken &&
        (type != QtWarningMsg || !text.startsWith(QLatin1String("The X11 connection broke"))))
        return false;
    bool starting = false;
    {
        const std::lock_guard lock(heldMutex);
        starting = holding;
    }
    const std::string display = Variable("DISPLAY");
    if (starting) {
        WindowCannotBeCreated("the X display " + display + " went away while the window was made",
                              FatalEnd::kAtOnce);
    }
    const std::string line = "deskcalc: the X display " + display + " went away\n";
    WriteFatalText(line.data(), line.size());
    EndFatally(FatalEnd::kAtOnce); // as Qt would have ended it, only with the program's status
}

// Once the window is on screen: every message goes its usual way, but for the lost display's and
// the notice of a runtime folder that is gone again (runtime_folder.h).
void WatchForLostDisplay(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!EndsOnLostDisplay(type, text) && !IsRuntimeFolderNotice(text))
        PassOn(type, context, text);
}

// Qt's X11 plugin does not check every reply while it connects: an X server that goes away in
// those milliseconds crashes it (a null reply read in QXcbBasicConnection or QXcbScreen), or Xlib
// ends the process with status 1 ("X connection to :N broken") before the plugin has put its own
// handler of a broken connection in Xlib's place. Until the application exists, either is the
// fatal end of a start whose window system could not be started, with the text composed
// beforehand: a signal handler can only write it. Sanitizer builds take the same end there: the
// crash is the toolkit's, on a connection that broke while it was being made.
std::string failedStartText;
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS};
std::array<struct sigaction, kCrashSignals.size()> crashActionsBefore{};

[[noreturn]] void EndFailedStart()
{
    WriteFatalText(failedStartText.data(), failedStartText.size());
    EndFatally(FatalEnd::kAtOnce);
}

extern "C" void OnCrashWhileStarting(int)
{
    EndFailedStart();
}

void EndFailuresWhileStarting(const std::string &display)
{
    failedStartText =
        FatalErrorText(QString::fromUtf8(fatal_text::kWindowNotCreated), 0).toStdString() +
        "deskcalc: the window system could not be started: the connection to the X "
        "display " +
        display + " failed while Qt made it\n";
    EndBrokenXlibConnectionsBy(EndFailedStart); // until Qt's X11 plugin sets its own
    struct sigaction action = {};
    action.sa_handler = OnCrashWhileStarting;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND; // a crash in the handler itself is a crash
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
        ::sigaction(kCrashSignals[i], &action, &crashActionsBefore[i]);
}

void KeepCrashes()
{
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
        ::sigaction(kCrashSignals[i], &crashActionsBefore[i], nullptr);
}

// A write to a display that has gone away raises SIGPIPE, whose default action ends the process
// before the toolkit or the program hears of it. Caught (not ignored: programs started later,
// the web browser, get the default action back), the write fails and the connection is found
// broken, as above.
extern "C" void OnBrokenPipe(int) {}

void CatchBrokenPipes()
{
    struct sigaction action = {};
    action.sa_handler = OnBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

// Tells when a window of the program is first on screen, the end of its start.
class FirstExposure : public QObject
{
public:
    explicit FirstExposure(std::function<void()> exposed) : exposed_(std::move(exposed)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && exposed_) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed())
                std::exchange(exposed_, nullptr)();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> exposed_;
};

} // namespace

WindowSystemStart::WindowSystemStart()
{
    if (!Variable("QT_QPA_PLATFORM").empty()) {
        // The user's choice; Qt reports on it if it fails.
    } else if (const std::string x11 = Variable("DISPLAY"); !x11.empty() && XDisplayAnswers()) {
        platform_ = "xcb";
    } else if (const std::string wayland = Variable("WAYLAND_DISPLAY"); !wayland.empty()) {
        if (WaylandDisplayAnswers(wayland)) {
            platform_ = "wayland";
        } else {
            unreachable_ = "cannot connect to the Wayland display " + wayland;
            if (!x11.empty())
                unreachable_ += " nor to the X display " + x11;
        }
    } else if (!x11.empty()) {
        unreachable_ = "cannot connect to the X display " + x11;
    } else {
        unreachable_ = "no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    }
    if (unreachable_.empty()) {
        CatchBrokenPipes();
        holding = true; // no thread of Qt's runs yet
        previousHandler = qInstallMessageHandler(HoldMessage);
        watching_ = true;
        if (platform_ == "xcb")
            EndFailuresWhileStarting(Variable("DISPLAY"));
    }
}

WindowSystemStart::~WindowSystemStart()
{
    Shown();
}

void WindowSystemStart::Started()
{
    if (!watching_ || exposure_)
        return;
    if (platform_ == "xcb")
        KeepCrashes();
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        toolkitConnection = x11->connection();
        qAddPostRoutine([] { toolkitConnection = nullptr; });
    }
    exposure_ = std::make_unique<FirstExposure>([this] { Shown(); });
    QCoreApplication::instance()->installEventFilter(exposure_.get());
}

void WindowSystemStart::Shown()
{
    if (!std::exchange(watching_, false))
        return;
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(heldMutex);
        holding = false;
        held.swap(heldMessages);
    }
    for (const HeldMessage &message : held) {
        if (IsLocaleSwitchNotice(message))
            continue;
        if (IsRuntimeFolderNotice(message.text))
            continue; // of a folder that is gone again (runtime_folder.h)
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        PassOn(message.type, context, message.text);
    }
    qInstallMessageHandler(WatchForLostDisplay);
}

void WindowCannotBeCreated(const std::string &cause, FatalEnd end)
{
    const std::string text =
        FatalErrorText(QString::fromUtf8(fatal_text::kWindowNotCreated), 0).toStdString() +
        "deskcalc: " + cause + "\n";
    WriteFatalText(text.data(), text.size());
    EndFatally(end);
}

} // namespace deskcalc
