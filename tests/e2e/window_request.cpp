// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Sends a window the X events that any other client may send it, on the display DISPLAY names:
//   window_request configure WINDOW X Y WIDTH HEIGHT
//       a synthetic ConfigureNotify claiming that place and size, sent to the window itself
//   window_request state WINDOW add|remove PROPERTY [PROPERTY]
//       the window manager is asked to change _NET_WM_STATE (_NET_WM_STATE_FULLSCREEN, ...)
// WINDOW is a number as xdotool prints it. Exit status 0 once the server has taken the event,
// 2 for a bad command line or a display that cannot be reached.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

bool Number(const char *text, long min, long max, long &value)
{
    char *end = nullptr;
    value = std::strtol(text, &end, 0);
    return *text && !*end && value >= min && value <= max;
}

int Usage()
{
    std::fputs("usage: window_request configure WINDOW X Y WIDTH HEIGHT\n"
               "       window_request state WINDOW add|remove PROPERTY [PROPERTY]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    long window = 0;
    if (argc < 4 || !Number(argv[2], 1, 0xFFFFFFFF, window))
        return Usage();
    const std::string command = argv[1];
    xcb_client_message_event_t message{};
    xcb_configure_notify_event_t configure{};
    if (command == "configure") {
        long x = 0, y = 0, width = 0, height = 0;
        if (argc != 7 || !Number(argv[3], -32768, 32767, x) || !Number(argv[4], -32768, 32767, y) ||
            !Number(argv[5], 1, 65535, width) || !Number(argv[6], 1, 65535, height))
            return Usage();
        configure.response_type = XCB_CONFIGURE_NOTIFY;
        configure.event = configure.window = static_cast<xcb_window_t>(window);
        configure.x = static_cast<std::int16_t>(x);
        configure.y = static_cast<std::int16_t>(y);
        configure.width = static_cast<std::uint16_t>(width);
        configure.height = static_cast<std::uint16_t>(height);
    } else if (command == "state") {
        if (argc < 5 || argc > 6 || (std::strcmp(argv[3], "add") && std::strcmp(argv[3], "remove")))
            return Usage();
    } else {
        return Usage();
    }

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("window_request: cannot connect to the display\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screen);

    if (command == "configure") {
        char event[32] = {}; // the server takes 32 bytes; the event fills 28 of them
        std::memcpy(event, &configure, sizeof configure);
        xcb_send_event(connection, 0, configure.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, event);
    } else {
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window);
        message.type = Atom(connection, "_NET_WM_STATE");
        message.data.data32[0] = std::strcmp(argv[3], "add") == 0 ? 1 : 0;
        message.data.data32[1] = Atom(connection, argv[4]);
        message.data.data32[2] = argc == 6 ? Atom(connection, argv[5]) : 0;
        message.data.data32[3] = 2; // from a pager or a tool, as the user's own request
        xcb_send_event(connection, 0, screen.data->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    }
    // A round trip: the server has taken the event once it answers.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    const int status = xcb_connection_has_error(connection) ? 2 : 0;
    xcb_disconnect(connection);
    return status;
}
