// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Starts a program on the X display named by DISPLAY, waits for its first top-level window to be
// mapped and drawn, and prints how long that took and how much memory the program holds shortly
// after the map:
//
//   mapped_ms=<ms from start to MapNotify> painted_ms=<ms from start to the last drawing before
//   QUIET ms without any> rss_kib=<VmRSS in KiB, SETTLE s after the map>
//
// Then it ends the program (SIGTERM, SIGKILL after 5 s). The clock is CLOCK_MONOTONIC, read just
// before fork(); the map is seen as the MapNotify the server sends to a client watching the root
// window's substructure, so no polling interval adds to the figure. Only a window whose
// _NET_WM_PID is the started program counts (Qt sets it when it creates the window).
// Drawing is seen through the X DAMAGE extension: every top-level window gets a damage object
// when it is created (CreateNotify), reporting each drawing request as it reaches the server;
// the last one before a QUIET ms pause after the map is the window's last paint, the moment the
// user sees it complete.
//
// Usage: deskcalc-map-watch [--settle SECONDS] [--quiet MS] PROGRAM [ARGUMENT...]
// Exit status: 0 when measured, 1 when the program ended or showed no window within 30 s,
// 2 on bad usage or without a display.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

constexpr double kTimeoutSeconds = 30.0;
constexpr double kStopGraceSeconds = 5.0;
// The longest a window may go on drawing before the watcher gives up waiting for a pause.
constexpr double kLongestPaintSeconds = 10.0;

double Now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Returns the window's _NET_WM_PID, or -1 when it has none.
long WindowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return -1;
    return static_cast<long>(*static_cast<uint32_t *>(xcb_get_property_value(reply.get())));
}

// VmRSS of the process in KiB, or -1 when /proc does not tell.
long ResidentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

void StopProgram(pid_t pid)
{
    kill(pid, SIGTERM);
    const double deadline = Now() + kStopGraceSeconds;
    while (Now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int Usage()
{
    std::fprintf(
        stderr,
        "usage: deskcalc-map-watch [--settle SECONDS] [--quiet MS] PROGRAM [ARGUMENT...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    double settle = 1.0;
    double quiet = 0.2;
    int first = 1;
    while (first + 1 < argc && (std::strcmp(argv[first], "--settle") == 0 ||
                                std::strcmp(argv[first], "--quiet") == 0)) {
        char *end = nullptr;
        const double value = std::strtod(argv[first + 1], &end);
        if (end == argv[first + 1] || *end != '\0')
            return Usage();
        if (std::strcmp(argv[first], "--settle") == 0) {
            if (!(value >= 0.0 && value <= 60.0))
                return Usage();
            settle = value;
        } else {
            if (!(value >= 1.0 && value <= 5000.0))
                return Usage();
            quiet = value / 1000.0;
        }
        first += 2;
    }
    if (first >= argc || argv[first][0] == '-')
        return Usage();

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "deskcalc-map-watch: cannot open the X display (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        xcb_disconnect(connection);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t pidAtom = InternAtom(connection, "_NET_WM_PID");
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "deskcalc-map-watch: the X server has no DAMAGE extension\n");
        xcb_disconnect(connection);
        return 2;
    }
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1),
                                             nullptr));
    const uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;

    // Watch the root's children being mapped; the reply to the attribute query makes sure the
    // server has taken the request before the program starts.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, root), nullptr));

    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("deskcalc-map-watch: fork");
        return 1;
    }
    if (pid == 0) {
        close(xcb_get_file_descriptor(connection));
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "deskcalc-map-watch: cannot run %s: %s\n", argv[first],
                     std::strerror(errno));
        _exit(127);
    }

    double mapped = -1.0;
    double painted = -1.0;
    xcb_window_t window = XCB_WINDOW_NONE;
    const int fd = xcb_get_file_descriptor(connection);
    // Until the map: any new top-level window may be the program's, so each is watched. After
    // it: the program's window alone, until it has been quiet for `quiet` seconds.
    while (mapped < 0.0 || Now() - std::max(mapped, painted) < quiet) {
        const double now = Now();
        if (mapped < 0.0 && now - start > kTimeoutSeconds) {
            std::fprintf(stderr, "deskcalc-map-watch: no window within %.0f s\n", kTimeoutSeconds);
            StopProgram(pid);
            return 1;
        }
        if (mapped >= 0.0 && now - mapped > kLongestPaintSeconds) {
            std::fprintf(stderr, "deskcalc-map-watch: the window kept drawing for %.0f s\n",
                         kLongestPaintSeconds);
            StopProgram(pid);
            return 1;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "deskcalc-map-watch: %s ended before its window was complete\n",
                         argv[first]);
            return 1;
        }
        // Wake for the next event, or when the pause since the last drawing would be long enough.
        int wait = 100;
        if (mapped >= 0.0)
            wait = std::max(1, int((std::max(mapped, painted) + quiet - now) * 1000.0) + 1);
        pollfd watch{fd, POLLIN, 0};
        poll(&watch, 1, std::min(wait, 100));
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const double seen = Now();
            const uint8_t type = event->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY && mapped < 0.0) {
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(connection);
            } else if (type == XCB_MAP_NOTIFY && mapped < 0.0) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (!map->override_redirect && WindowPid(connection, map->window, pidAtom) == pid) {
                    mapped = seen;
                    window = map->window;
                }
            } else if (type == damageNotify) {
                const auto *drawn = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                if (mapped >= 0.0 && drawn->drawable == window)
                    painted = seen;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "deskcalc-map-watch: lost the X display\n");
            StopProgram(pid);
            return 1;
        }
    }
    if (painted < 0.0)
        painted = mapped; // drawn before the map was seen: complete when it appeared

    const double settleLeft = mapped + settle - Now();
    if (settleLeft > 0.0)
        usleep(static_cast<useconds_t>(settleLeft * 1e6));
    const long rss = ResidentKib(pid);
    StopProgram(pid);
    xcb_disconnect(connection);
    std::printf("mapped_ms=%.1f painted_ms=%.1f rss_kib=%ld\n", (mapped - start) * 1000.0,
                (painted - start) * 1000.0, rss);
    return 0;
}
