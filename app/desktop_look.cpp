// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "desktop_look.h"

#include <QApplication>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>

namespace deskcalc {

namespace {

// Reads the XSETTINGS wire format: a byte-order byte, then 32-bit and 16-bit numbers in that
// order, every item padded to 4 bytes.
class XSettingsReader
{
public:
    // Keeps a view, not a copy: the bytes must outlive the reader and the slices Padded returns.
    explicit XSettingsReader(QByteArrayView bytes) : bytes_(bytes) {}

    bool Skip(qsizetype count)
    {
        // Compared with what is left, not as at_ + count, so a huge count cannot overflow. A read
        // that does not fit leaves at_ where it was.
        if (count < 0 || count > bytes_.size() - at_)
            return false;
        at_ += count;
        return true;
    }

    bool Byte(uint8_t &value)
    {
        if (at_ >= bytes_.size())
            return false;
        value = uint8_t(bytes_[at_++]);
        return true;
    }

    // Joins width bytes (2 or 4 here) in the order set: 00 0B most significant first and 0B 00
    // least significant first both give 11.
    bool Number(int width, uint32_t &value)
    {
        if (width > bytes_.size() - at_)
            return false;
        value = 0;
        for (int i = 0; i < width; ++i) {
            const int shift = mostSignificantFirst_ ? 8 * (width - 1 - i) : 8 * i;
            // Through uint8_t first: a char may be signed, and a byte of 0x80 or more would spread
            // ones over the higher bits.
            value |= uint32_t(uint8_t(bytes_[at_ + i])) << shift;
        }
        at_ += width;
        return true;
    }

    // count bytes, then the padding to the next multiple of 4.
    bool Padded(uint32_t count, QByteArrayView &value)
    {
        // Rounds up: 13 bytes take 16, 12 take 12. The padding must be there too, though value
        // leaves it out.
        const qsizetype padded = (qsizetype(count) + 3) / 4 * 4;
        if (padded > bytes_.size() - at_)
            return false;
        value = bytes_.sliced(at_, qsizetype(count));
        at_ += padded;
        return true;
    }

    // Must be called before the first Number, which reads by this order.
    void SetMostSignificantFirst(bool first) { mostSignificantFirst_ = first; }

private:
    QByteArrayView bytes_;
    // Next byte to read, from 0 to bytes_.size().
    qsizetype at_ = 0;
    bool mostSignificantFirst_ = false;
};

// The type byte decides how long a setting's value is, so even unwanted settings need it to be
// stepped over.
enum XSettingType : uint8_t { kInteger = 0, kString = 1, kColour = 2 };

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    // Waits for the X server's answer. The 0 has the server create a missing atom, so NONE comes
    // back only when the request fails.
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
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    // Qt connects to the screen DISPLAY names; its number is the manager's selection's suffix.
    int screen = 0;
    // Only a dot after the colon starts a screen number: ":0.1" gives 1, while ":0" and
    // "my.host:0" stay at 0.
    if (const char *display = std::getenv("DISPLAY")) {
        if (const char *dot = std::strrchr(display, '.'); dot && std::strchr(display, ':') < dot)
            screen = std::atoi(dot + 1);
    }
    const QByteArray selection = "_XSETTINGS_S" + QByteArray::number(screen);
    const xcb_atom_t selectionAtom = Atom(connection, selection.constData());
    const xcb_atom_t settingsAtom = Atom(connection, "_XSETTINGS_SETTINGS");
    if (selectionAtom == XCB_ATOM_NONE || settingsAtom == XCB_ATOM_NONE)
        return {};
    // The manager owns the screen's selection with a window, and that window carries the property.
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selectionAtom), nullptr);
    const xcb_window_t manager = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(owner);
    if (manager == XCB_WINDOW_NONE)
        return {};
    // The settings are a few kilobytes; a megabyte is more than any manager writes.
    constexpr uint32_t kLongestInWords = 256 * 1024;
    // The length counts 4-byte units: 262144 of them are 1 MiB. A manager that quits meanwhile
    // leaves no reply, and the result is empty.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, manager, settingsAtom, settingsAtom, 0, kLongestInWords),
        nullptr);
    QByteArray settings;
    // A missing property has format 0. The bytes are copied because the reply is freed next.
    if (reply && reply->format == 8)
        settings = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
    std::free(reply);
    return settings;
}

} // namespace

LeanToolkitStart::LeanToolkitStart()
{
    // Qt then asks the window system for its generic theme alone, not for the desktop's.
    QGuiApplication::setDesktopSettingsAware(false);
    // "none" is the name Qt gives to no input method at all.
    if (qEnvironmentVariableIsSet("QT_IM_MODULE"))
        inputMethod_ = qgetenv("QT_IM_MODULE");
    qputenv("QT_IM_MODULE", "none");
}

LeanToolkitStart::~LeanToolkitStart()
{
    // Covers a path that never reached Started; after it, this does nothing.
    Started();
}

void LeanToolkitStart::Started()
{
    // Only the first call restores, so a later one cannot undo changes made to the variable since.
    if (std::exchange(started_, true))
        return;
    // A variable that was set but empty is put back empty, not removed.
    if (inputMethod_)
        qputenv("QT_IM_MODULE", *inputMethod_);
    else
        qunsetenv("QT_IM_MODULE");
}

void UseDesktopInterfaceFont()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const std::optional<QString> name = XSettingsString(ReadXSettings(), "Gtk/FontName");
    if (!name)
        return;
    if (const std::optional<QFont> font = FontFromGtkName(*name))
        QApplication::setFont(*font);
}

std::optional<QString> XSettingsString(QByteArrayView settings, std::string_view name)
{
    XSettingsReader reader(settings);
    uint8_t order = 0;
    uint32_t count = 0;
    // 0 means least significant byte first, 1 most significant first; another value is refused.
    if (!reader.Byte(order) || order > 1)
        return std::nullopt;
    reader.SetMostSignificantFirst(order == 1);
    if (!reader.Skip(3) || !reader.Skip(4) || !reader.Number(4, count)) // padding, serial
        return std::nullopt;
    // A count larger than the data holds is harmless: the first read past the end returns nothing.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        uint32_t nameLength = 0;
        QByteArrayView settingName;
        if (!reader.Byte(type) || !reader.Skip(1) || !reader.Number(2, nameLength) ||
            !reader.Padded(nameLength, settingName) || !reader.Skip(4)) // last-change serial
            return std::nullopt;
        const bool wanted = settingName == QByteArrayView(name.data(), qsizetype(name.size()));
        switch (type) {
        case kInteger:
            if (!reader.Skip(4))
                return std::nullopt;
            break;
        case kString: {
            uint32_t length = 0;
            QByteArrayView value;
            if (!reader.Number(4, length) || !reader.Padded(length, value))
                return std::nullopt;
            // A setting of this name with another type is stepped over like the rest, so the
            // search ends with nothing.
            if (wanted)
                return QString::fromUtf8(value);
            break;
        }
        case kColour:
            if (!reader.Skip(8))
                return std::nullopt;
            break;
        default:
            return std::nullopt; // an unknown type: its length is unknown too
        }
    }
    return std::nullopt;
}

std::optional<QFont> FontFromGtkName(const QString &name)
{
    const QString trimmed = name.trimmed();
    // The size follows the last space: "DejaVu Sans Bold 10.5" gives 10.5 points and the face
    // "DejaVu Sans Bold".
    const qsizetype split = trimmed.lastIndexOf(QLatin1Char(' '));
    if (split <= 0)
        return std::nullopt;
    bool isNumber = false;
    const double points = trimmed.mid(split + 1).toDouble(&isNumber);
    const QString face = trimmed.left(split).trimmed();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!isNumber || !(points > 0.0 && points <= 1000.0) || face.isEmpty())
        return std::nullopt;
    QFont font(face);
    font.setPointSizeF(points);
    return font;
}

} // namespace deskcalc
