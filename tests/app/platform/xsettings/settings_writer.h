// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// Writes an _XSETTINGS_SETTINGS property (xsettings.h gives the layout) in the byte order asked
// for, as a settings manager would: the tests read back what it writes.

#include <cstdint>
#include <string>
#include <string_view>

namespace deskcalc {

class SettingsWriter
{
public:
    explicit SettingsWriter(bool mostSignificantFirst) : msb_(mostSignificantFirst)
    {
        bytes_ += static_cast<char>(msb_ ? 1 : 0);
        bytes_.append(3, '\0');
        Number(7, 4); // serial
        Number(0, 4); // count, set by Finish
    }

    SettingsWriter &Integer(std::string_view name, std::uint32_t value)
    {
        Head(0, name);
        Number(value, 4);
        return *this;
    }

    SettingsWriter &String(std::string_view name, std::string_view value)
    {
        Head(1, name);
        Number(static_cast<std::uint32_t>(value.size()), 4);
        Padded(value);
        return *this;
    }

    SettingsWriter &Colour(std::string_view name)
    {
        Head(2, name);
        bytes_.append(8, '\x11');
        return *this;
    }

    std::string Finish() const
    {
        std::string out = bytes_;
        for (int i = 0; i < 4; ++i)
            out[static_cast<std::size_t>(8 + i)] =
                static_cast<char>(msb_ ? count_ >> (8 * (3 - i)) : count_ >> (8 * i));
        return out;
    }

private:
    void Number(std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            bytes_ += static_cast<char>(msb_ ? value >> (8 * (width - 1 - i)) : value >> (8 * i));
    }

    void Padded(std::string_view value)
    {
        bytes_.append(value);
        bytes_.append((4 - value.size() % 4) % 4, '\0');
    }

    void Head(char type, std::string_view name)
    {
        bytes_ += type;
        bytes_ += '\0';
        Number(static_cast<std::uint32_t>(name.size()), 2);
        Padded(name);
        Number(0, 4); // last-change serial
        ++count_;
    }

    bool msb_;
    std::string bytes_;
    std::uint32_t count_ = 0;
};

} // namespace deskcalc
