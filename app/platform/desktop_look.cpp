// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The desktop's interface font, read from its XSETTINGS on the X display.

#include "desktop_look.h"

#include "xsettings.h"

#include <QApplication>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace deskcalc {

namespace {

// Looks up the desktop's interface font over Qt's own X connection and makes it the application's
// font. Control runs from the settings manager's selection to its window, to the raw property
// bytes, to the Gtk/FontName string and last to a QFont. A step that finds nothing ends the search
// with an empty result, so the font set before stays. The application object must exist first,
// since both the platform name and the connection come from it.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The _XSETTINGS_SETTINGS property of the settings manager of the display's screen; empty when
// no manager runs.
QByteArray ReadXSettings()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Qt owns this connection: it is borrowed here and must not be closed.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    // Qt connects to the screen DISPLAY names; its number is the manager's selection's suffix.
    char *host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    std::free(host);
    // A DISPLAY of ":0.1" gives screen 1 and so "_XSETTINGS_S1"; one that cannot be parsed falls
    // back to screen 0.
    const QByteArray selection = "_XSETTINGS_S" + QByteArray::number(screen);
    const xcb_atom_t selectionAtom = Atom(connection, selection.constData());
    const xcb_atom_t settingsAtom = Atom(connection, "_XSETTINGS_SETTINGS");
    if (selectionAtom == XCB_ATOM_NONE || settingsAtom == XCB_ATOM_NONE)
        return {};
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selectionAtom), nullptr);
    const xcb_window_t manager = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(owner);
    if (manager == XCB_WINDOW_NONE)
        return {};
    // The settings are a few kilobytes; a megabyte is more than any manager writes.
    constexpr uint32_t kLongestInWords = 256 * 1024;
    // The length counts 32-bit words, so 256 * 1024 of them is 1 MiB. If the manager's window has
    // gone since the owner was asked, the reply is null and the result stays empty.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, manager, settingsAtom, settingsAtom, 0, kLongestInWords),
        nullptr);
    QByteArray settings;
    if (reply && reply->format == 8)
        settings = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
    std::free(reply);
    return settings;
}

} // namespace

void UseDesktopInterfaceFont()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const QByteArray settings = ReadXSettings();
    const std::optional<std::string_view> name = XSettingsString(
        std::string_view(settings.constData(), static_cast<std::size_t>(settings.size())),
        "Gtk/FontName");
    if (!name)
        return;
    const QString text = QString::fromUtf8(name->data(), static_cast<qsizetype>(name->size()));
    if (const std::optional<QFont> font = FontFromGtkName(text))
        QApplication::setFont(*font);
}

// Splits at the last space, so a face may hold spaces itself: "Noto Sans 10" splits at index 9
// into "Noto Sans" and 10.
std::optional<QFont> FontFromGtkName(const QString &name)
{
    const QString trimmed = name.trimmed();
    const qsizetype split = trimmed.lastIndexOf(QLatin1Char(' '));
    if (split <= 0)
        return std::nullopt;
    bool isNumber = false;
    const double points = trimmed.mid(split + 1).toDouble(&isNumber);
    const QString face = trimmed.left(split).trimmed();
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!isNumber || !(points > 0.0 && points <= 1000.0) || face.isEmpty())
        return std::nullopt;
    QFont font(face);
    font.setPointSizeF(points);
    return font;
}

} // namespace deskcalc
