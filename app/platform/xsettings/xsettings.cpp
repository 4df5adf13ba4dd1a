// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The reader of XSETTINGS bytes: a string setting's value, every length checked against the bytes.

#include "xsettings.h"

#include <cstddef>
#include <cstdint>

namespace deskcalc {

namespace {

enum XSettingType : std::uint8_t { kInteger = 0, kString = 1, kColour = 2 };

// Reads the bytes front to back; every read checks what it needs against what is left, never
// against a position it has added to first.
class XSettingsReader
{
public:
    explicit XSettingsReader(std::string_view bytes) : bytes_(bytes) {}

    bool Skip(std::size_t count)
    {
        if (count > Left())
            return false;
        at_ += count;
        return true;
    }

    bool Byte(std::uint8_t &value)
    {
        if (Left() < 1)
            return false;
        value = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }

    // A number of width bytes (2 or 4) in the settings' byte order.
    bool Number(std::size_t width, std::uint32_t &value)
    {
        if (width > Left())
            return false;
        value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t shift = mostSignificantFirst_ ? 8 * (width - 1 - i) : 8 * i;
            value |= std::uint32_t{static_cast<std::uint8_t>(bytes_[at_ + i])} << shift;
        }
        at_ += width;
        return true;
    }

    // count bytes, then the padding to the next multiple of 4.
    bool Padded(std::uint32_t count, std::string_view &value)
    {
        if (count > Left())
            return false;
        const std::size_t padding = (4 - count % 4) % 4;
        if (padding > Left() - count)
            return false;
        value = bytes_.substr(at_, count);
        at_ += count + padding;
        return true;
    }

    void SetMostSignificantFirst(bool first) { mostSignificantFirst_ = first; }

private:
    std::size_t Left() const { return bytes_.size() - at_; }

    std::string_view bytes_;
    std::size_t at_ = 0;
    bool mostSignificantFirst_ = false;
};

} // namespace

std::optional<std::string_view> XSettingsString(std::string_view settings, std::string_view name)
{
    XSettingsReader reader(settings);
    std::uint8_t order = 0;
    std::uint32_t count = 0;
    if (!reader.Byte(order) || order > 1)
        return std::nullopt;
    reader.SetMostSignificantFirst(order == 1);
    if (!reader.Skip(3) || !reader.Skip(4) || !reader.Number(4, count)) // padding, serial
        return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t type = 0;
        std::uint32_t nameLength = 0;
        std::string_view settingName;
        if (!reader.Byte(type) || !reader.Skip(1) || !reader.Number(2, nameLength) ||
            !reader.Padded(nameLength, settingName) || !reader.Skip(4)) // last-change serial
            return std::nullopt;
        switch (type) {
        case kInteger:
            if (!reader.Skip(4))
                return std::nullopt;
            break;
        case kString: {
            std::uint32_t length = 0;
            std::string_view value;
            if (!reader.Number(4, length) || !reader.Padded(length, value))
                return std::nullopt;
            if (settingName == name)
                return value;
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

} // namespace deskcalc
