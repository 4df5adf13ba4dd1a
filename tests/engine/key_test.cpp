// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The keys: their faces, tokens and names, and each one's action on a new calculator.

#include "calculator.h"
#include "key.h"
#include "text_holder.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>

namespace deskcalc {
namespace {

// What the display shows once "12", the key and then "3=" are pressed on a new calculator.
std::string ShownAroundTwelveAndThree(Key key)
{
    TextHolder entry;
    RecordingDisplay display;
    Calculator calc(entry, display);
    PressKeys(calc, "12");
    Press(calc, key);
    PressKeys(calc, "3=");
    return display.LastCaption();
}

// Every key has a face and a token of its own, and each leads back to its key: key sequences
// and the engine tool can name all eighteen.
TEST(KeyNames, FaceAndTokenLeadBackToTheKey)
{
    std::set<char> faces;
    std::set<std::string_view> tokens;
    for (const KeyName &name : kKeyNames) {
        EXPECT_EQ(KeyOfFace(FaceOf(name.key)), name.key) << name.token;
        EXPECT_EQ(KeyOfToken(TokenOf(name.key)), name.key) << name.token;
        faces.insert(FaceOf(name.key));
        tokens.insert(TokenOf(name.key));
    }
    EXPECT_EQ(faces.size(), 18u);
    EXPECT_EQ(tokens.size(), 18u);
}

TEST(KeyNames, DigitKeysAreNamedByTheirDigit)
{
    for (int digit = 0; digit <= 9; ++digit) {
        const auto key = static_cast<Key>(static_cast<int>(Key::Digit0) + digit);
        EXPECT_EQ(FaceOf(key), char('0' + digit)) << digit;
        EXPECT_EQ(TokenOf(key), std::string(1, char('0' + digit))) << digit;
    }
}

// The names a person writes for the keys that are not digits.
TEST(KeyNames, OtherKeysAreNamedAsWritten)
{
    EXPECT_EQ(KeyOfFace('*'), Key::Times);
    EXPECT_EQ(KeyOfFace('/'), Key::Divide);
    EXPECT_EQ(KeyOfFace('D'), Key::Delete);
    EXPECT_EQ(KeyOfToken("DEL"), Key::Delete);
    EXPECT_EQ(KeyOfFace('C'), Key::Clear);
    EXPECT_EQ(KeyOfFace('='), Key::Equals);
}

TEST(KeyNames, OtherFacesAndTokensNameNoKey)
{
    for (const char face : {'x', 'd', 'c', '\0', ' ', '^'})
        EXPECT_EQ(KeyOfFace(face), std::nullopt) << face;
    for (const char *token : {"", "D", "del", "Del", "DELETE", "00", " 1", "x"})
        EXPECT_EQ(KeyOfToken(token), std::nullopt) << token;
}

// A digit key between "12" and "3" types its digit there.
TEST(PressKey, DigitKeyTypesItsDigit)
{
    for (int digit = 0; digit <= 9; ++digit) {
        const auto key = static_cast<Key>(static_cast<int>(Key::Digit0) + digit);
        EXPECT_EQ(ShownAroundTwelveAndThree(key), "12" + std::string(1, char('0' + digit)) + "3");
    }
}

struct KeyRun {
    const char *name; // test name suffix: letters and digits
    Key key;
    const char *shown; // after "12", the key, "3="
};

void PrintTo(const KeyRun &run, std::ostream *os)
{
    *os << TokenOf(run.key);
}

// Each key that is not a digit gives a result of its own between "12" and "3=".
constexpr auto kKeyRuns = std::to_array<KeyRun>({
    {"PointMakesADecimal", Key::Point, "12.3"},
    {"PlusAdds", Key::Plus, "15"},
    {"MinusSubtracts", Key::Minus, "9"},
    {"TimesMultiplies", Key::Times, "36"},
    {"DivideDivides", Key::Divide, "4"},
    {"EqualsWithoutOperatorLetsTheNextDigitExtend", Key::Equals, "123"},
    {"DeleteRemovesTheLastDigit", Key::Delete, "13"},
    {"ClearEmptiesTheEntry", Key::Clear, "3"},
});

class PressKeyTest : public ::testing::TestWithParam<KeyRun>
{
};

TEST_P(PressKeyTest, RunsTheKeysAction)
{
    EXPECT_EQ(ShownAroundTwelveAndThree(GetParam().key), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(OtherKeys, PressKeyTest, ::testing::ValuesIn(kKeyRuns),
                         [](const ::testing::TestParamInfo<KeyRun> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace deskcalc
