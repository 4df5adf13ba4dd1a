// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The reader of the desktop's XSETTINGS, on settings written as a manager writes them and on
// damaged bytes, lengths near 2^32 among them.

#include "settings_writer.h"
#include "xsettings.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace deskcalc {
namespace {

// True when the value is a view into the settings themselves.
bool Inside(std::string_view value, std::string_view settings)
{
    return value.data() >= settings.data() &&
           value.data() + value.size() <= settings.data() + settings.size();
}

class ByteOrder : public testing::TestWithParam<bool>
{
};

TEST_P(ByteOrder, FontNameIsFoundAmongOtherSettings)
{
    const std::string settings = SettingsWriter(GetParam())
                                     .Integer("Xft/DPI", 98304)
                                     .Colour("Gtk/Colour")
                                     .String("Net/ThemeName", "Adwaita")
                                     .String("Gtk/FontName", "Cantarell 11")
                                     .Finish();
    const std::optional<std::string_view> font = XSettingsString(settings, "Gtk/FontName");
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(*font, "Cantarell 11");
    EXPECT_TRUE(Inside(*font, settings));
    EXPECT_EQ(XSettingsString(settings, "Net/ThemeName"), "Adwaita");
    EXPECT_EQ(XSettingsString(settings, "Xft/DPI"), std::nullopt); // not a string
    EXPECT_EQ(XSettingsString(settings, "Gtk/IconSizes"), std::nullopt);
}

// Values and names of every length up to three words read back as written, whatever their
// padding.
TEST_P(ByteOrder, WrittenValuesReadBack)
{
    std::string value;
    for (int length = 0; length <= 12; ++length, value += static_cast<char>('a' + length)) {
        const std::string settings =
            SettingsWriter(GetParam()).String(value, "v").String("Gtk/FontName", value).Finish();
        EXPECT_EQ(XSettingsString(settings, "Gtk/FontName"), value) << "length " << length;
        EXPECT_EQ(XSettingsString(settings, value), "v"); // names of every length too
    }
}

// Every truncation of valid settings gives nothing or the value itself, at its own place.
TEST_P(ByteOrder, TruncationsGiveNothingOrTheValue)
{
    const std::string settings = SettingsWriter(GetParam())
                                     .String("Net/ThemeName", "Adwaita")
                                     .String("Gtk/FontName", "Noto Sans 10")
                                     .Integer("Xft/DPI", 1)
                                     .Finish();
    const std::optional<std::string_view> whole = XSettingsString(settings, "Gtk/FontName");
    ASSERT_TRUE(whole.has_value());
    int found = 0;
    for (std::size_t cut = 0; cut < settings.size(); ++cut) {
        const std::string_view part(settings.data(), cut);
        if (const std::optional<std::string_view> value = XSettingsString(part, "Gtk/FontName")) {
            EXPECT_EQ(value->data(), whole->data()) << "cut at " << cut;
            EXPECT_EQ(value->size(), whole->size()) << "cut at " << cut;
            ++found;
        }
    }
    EXPECT_GT(found, 0); // once the value is whole, the integer after it is not needed
}

INSTANTIATE_TEST_SUITE_P(XSettings, ByteOrder, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &order) {
                             return order.param ? "MostSignificantFirst" : "LeastSignificantFirst";
                         });

// Replaces the four bytes at `at` with `value`, least significant first.
std::string WithNumber(std::string settings, std::size_t at, std::uint32_t value, int width = 4)
{
    for (int i = 0; i < width; ++i)
        settings[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return settings;
}

TEST(XSettings, DamagedSettingsGiveNothing)
{
    const std::string good = SettingsWriter(false).String("Gtk/FontName", "Noto Sans 10").Finish();
    // Header 12 bytes; the setting's type at 12, its name length at 14, its name (12 bytes) at
    // 16, its serial at 28, the value's length at 32 and the value at 36.
    constexpr std::size_t kValueLength = 32;

    const struct {
        const char *what;
        std::string settings;
    } cases[] = {
        {"empty", ""},
        {"unknown byte order", std::string(good).replace(0, 1, "\x05")},
        {"cut inside the value", good.substr(0, good.size() - 6)},
        {"unknown type", std::string(good).replace(12, 1, "\x09")},
        {"name longer than the bytes", WithNumber(good, 14, 0xFFFF, 2)},
        {"value length 2^32 - 1", WithNumber(good, kValueLength, 0xFFFFFFFF)},
        // Rounded up to a multiple of 4 in 32 bits, these would wrap around to small numbers.
        {"value length 2^32 - 3", WithNumber(good, kValueLength, 0xFFFFFFFD)},
        {"value length 2^31 - 1", WithNumber(good, kValueLength, 0x7FFFFFFF)},
        {"value length 2^31", WithNumber(good, kValueLength, 0x80000000)},
        {"value length one past the bytes", WithNumber(good, kValueLength, 13)},
    };

    for (const auto &damaged : cases)
        EXPECT_EQ(XSettingsString(damaged.settings, "Gtk/FontName"), std::nullopt) << damaged.what;
    EXPECT_EQ(XSettingsString(good, "Gtk/FontName"), "Noto Sans 10"); // the cases' base reads
}

} // namespace
} // namespace deskcalc
