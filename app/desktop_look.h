// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// What the program takes from the desktop's look. The window is a picture with its own colours
// and faces; of the desktop it shows only the interface font, in the EXIT caption. A platform
// theme (on GNOME, Qt's GTK theme, which starts GTK itself) costs the start-up far more than
// the window could use, so the program starts with Qt's own generic theme and asks the desktop
// for the interface font alone.

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QString>
#include <optional>
#include <string_view>

namespace deskcalc {

// Made before the QApplication, finished (Started) once it exists: Qt loads no desktop's
// platform theme, whatever the environment names, and keeps its generic one; and it loads no
// input method. No control of the window takes text (the keys are read as keys, the entry is
// written by the program alone), so an input method would never be asked for anything.
// Started gives the environment back as it was, for programs started later (the web browser).
class LeanToolkitStart
{
public:
    LeanToolkitStart();
    ~LeanToolkitStart();

    LeanToolkitStart(const LeanToolkitStart &) = delete;
    LeanToolkitStart &operator=(const LeanToolkitStart &) = delete;

    void Started();

private:
    std::optional<QByteArray> inputMethod_; // the environment's QT_IM_MODULE, if it had one
    bool started_ = false;
};

// Once the QApplication exists: where the desktop publishes its interface font through
// XSETTINGS (Gtk/FontName, which GNOME's and other GTK desktops' settings daemons keep), that
// font becomes the application's font; elsewhere Qt's default stays.
void UseDesktopInterfaceFont();

// Returns the string setting `name` from the bytes of an _XSETTINGS_SETTINGS property; nothing
// when the setting is absent, is not a string, or the bytes are cut short or malformed.
std::optional<QString> XSettingsString(QByteArrayView settings, std::string_view name);

// Returns the font a GTK font name gives ("Cantarell 11": the face, then the size in points);
// nothing when there is no face or no positive size at its end.
std::optional<QFont> FontFromGtkName(const QString &name);

} // namespace deskcalc
