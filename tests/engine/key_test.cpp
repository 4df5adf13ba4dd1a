// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "calculator.h"
#include "key.h"
#include "text_holder.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>

namespace deskcalc {
namespace {

struct KeyCase {
    const char *name; // test name suffix: letters and digits
    Key key;
    char face;
    const char *token;
    const char *shownAfterTwelve; // the display once "12" and then the key are pressed
    const char *pendingSign;      // the calculator's pending operator afterwards, GBK
};

void PrintTo(const KeyCase &row, std::ostream *os)
{
    *os << row.token;
}

constexpr auto kKeyCases = std::to_array<KeyCase>({
    {"Digit0", Key::Digit0, '0', "0", "120", ""},
    {"Digit1", Key::Digit1, '1', "1", "121", ""},
    {"Digit2", Key::Digit2, '2', "2", "122", ""},
    {"Digit3", Key::Digit3, '3', "3", "123", ""},
    {"Digit4", Key::Digit4, '4', "4", "124", ""},
    {"Digit5", Key::Digit5, '5', "5", "125", ""},
    {"Digit6", Key::Digit6, '6', "6", "126", ""},
    {"Digit7", Key::Digit7, '7', "7", "127", ""},
    {"Digit8", Key::Digit8, '8', "8", "128", ""},
    {"Digit9", Key::Digit9, '9', "9", "129", ""},
    {"Point", Key::Point, '.', ".", "12.", ""},
    {"Plus", Key::Plus, '+', "+", "12", "+"},
    {"Minus", Key::Minus, '-', "-", "12", "-"},
    {"Times", Key::Times, '*', "*", "12", "\xA1\xC1"},
    {"Divide", Key::Divide, '/', "/", "12", "\xA1\xC2"},
    {"Equals", Key::Equals, '=', "=", "12", ""},
    {"Delete", Key::Delete, 'D', "DEL", "1", ""},
    {"Clear", Key::Clear, 'C', "C", "", ""},
});

class KeyTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(KeyTest, FaceAndTokenNameTheKey)
{
    const KeyCase &row = GetParam();
    EXPECT_EQ(FaceOf(row.key), row.face);
    EXPECT_EQ(TokenOf(row.key), row.token);
    EXPECT_EQ(KeyOfFace(row.face), row.key);
    EXPECT_EQ(KeyOfToken(row.token), row.key);
}

TEST_P(KeyTest, PressRunsTheKeysAction)
{
    const KeyCase &row = GetParam();
    TextHolder entry;
    RecordingDisplay display;
    Calculator calc(entry, display);
    PressKeys(calc, "12");
    Press(calc, row.key);
    EXPECT_EQ(display.LastCaption(), row.shownAfterTwelve);
    EXPECT_EQ(calc.PendingOperator(), row.pendingSign);
}

INSTANTIATE_TEST_SUITE_P(EveryKey, KeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(KeyNames, OtherFacesAndTokensNameNoKey)
{
    for (const char face : {'x', 'd', 'c', '\0', ' ', '^'})
        EXPECT_EQ(KeyOfFace(face), std::nullopt) << face;
    for (const char *token : {"", "D", "del", "Del", "DELETE", "00", " 1", "x"})
        EXPECT_EQ(KeyOfToken(token), std::nullopt) << token;
}

} // namespace
} // namespace deskcalc
