// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// What the program takes from the desktop's look. The window is a picture with its own colours
// and faces; of the desktop it shows only the interface font, in the EXIT caption. A platform
// theme (on GNOME, Qt's GTK theme, which starts GTK itself) costs the start-up far more than
// the window could use, so the program starts with Qt's own generic theme
// (QGuiApplication::setDesktopSettingsAware(false) before the application exists) and asks the
// desktop for the interface font alone.

#include <QFont>
#include <QString>
#include <optional>

namespace deskcalc {

// Once the QApplication exists: where the desktop publishes its interface font through
// XSETTINGS (Gtk/FontName, which GNOME's and other GTK desktops' settings daemons keep), that
// font becomes the application's font; elsewhere Qt's default stays.
void UseDesktopInterfaceFont();

// Returns the font a GTK font name gives ("Cantarell 11": the face, then the size in points);
// nothing when there is no face or no positive size at its end.
std::optional<QFont> FontFromGtkName(const QString &name);

} // namespace deskcalc
