// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Starts a program on the X display named by DISPLAY, waits for its first top-level window to be
// mapped, and prints how long that took and how much memory the program holds shortly after:
//
//   mapped_ms=<milliseconds from start to MapNotify> rss_kib=<VmRSS in KiB, SETTLE s later>
//
// Then it ends the program (SIGTERM, SIGKILL after 5 s). The clock is CLOCK_MONOTONIC, read just
// before fork(); the map is seen as the MapNotify the server sends to a client watching the root
// window's substructure, so no polling interval adds to the figure. Only a window whose
// _NET_WM_PID is the started program counts (Qt sets it when it creates the window).
//
// Usage: deskcalc-map-watch [--settle SECONDS] PROGRAM [ARGUMENT...]
// Exit status: 0 when measured, 1 when the program ended or showed no window within 30 s,
// 2 on bad usage or without a display.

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
#include <xcb/xcb.h>

namespace {

constexpr double kTimeoutSeconds = 30.0;
constexpr double kStopGraceSeconds = 5.0;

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
    std::fprintf(stderr, "usage: deskcalc-map-watch [--settle SECONDS] PROGRAM [ARGUMENT...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    double settle = 1.0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--settle") == 0) {
        char *end = nullptr;
        settle = std::strtod(argv[2], &end);
        if (end == argv[2] || *end != '\0' || !(settle >= 0.0 && settle <= 60.0))
            return Usage();
        first = 3;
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
    const int fd = xcb_get_file_descriptor(connection);
    while (mapped < 0.0) {
        if (Now() - start > kTimeoutSeconds) {
            std::fprintf(stderr, "deskcalc-map-watch: no window within %.0f s\n", kTimeoutSeconds);
            StopProgram(pid);
            return 1;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "deskcalc-map-watch: %s ended before showing a window\n",
                         argv[first]);
            return 1;
        }
        pollfd watch{fd, POLLIN, 0};
        poll(&watch, 1, 100);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const double seen = Now();
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (!map->override_redirect && WindowPid(connection, map->window, pidAtom) == pid)
                    mapped = seen;
            }
            std::free(event);
            if (mapped >= 0.0)
                break;
        }
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "deskcalc-map-watch: lost the X display\n");
            StopProgram(pid);
            return 1;
        }
    }

    usleep(static_cast<useconds_t>(settle * 1e6));
    const long rss = ResidentKib(pid);
    StopProgram(pid);
    xcb_disconnect(connection);
    std::printf("mapped_ms=%.1f rss_kib=%ld\n", (mapped - start) * 1000.0, rss);
    return 0;
}
