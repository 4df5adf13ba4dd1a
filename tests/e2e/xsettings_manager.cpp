// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// A stand-in for a desktop's XSETTINGS manager.
//   xsettings_manager FONT
// On the display DISPLAY names, owns the settings selection of its screen and publishes one
// setting, Gtk/FontName = FONT, as GNOME's settings daemon does; prints "ready" once it has, and
// goes on until its standard input ends. Exit status 2 when the display cannot be reached.

#include "settings_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t *connection, const std::string &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: xsettings_manager FONT\n", stderr);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("xsettings_manager: cannot connect to the display\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screen);
    const xcb_window_t manager = xcb_generate_id(connection);
    xcb_create_window(connection, 0, manager, screen.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, 0, 0, nullptr);
    const std::string settings =
        deskcalc::SettingsWriter(false).String("Gtk/FontName", argv[1]).Finish();
    const xcb_atom_t settingsAtom = Atom(connection, "_XSETTINGS_SETTINGS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, manager, settingsAtom, settingsAtom, 8,
                        static_cast<std::uint32_t>(settings.size()), settings.data());
    xcb_set_selection_owner(connection, manager,
                            Atom(connection, "_XSETTINGS_S" + std::to_string(screenNumber)),
                            XCB_CURRENT_TIME);
    xcb_get_input_focus_reply_t *sync =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    std::free(sync); // the server has taken the requests above
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    xcb_disconnect(connection);
    return 0;
}
