// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Calculator: key sequences and what the display shows after them, the font rule, and
// exit processing.

#include "calculator.h"
#include "key.h"
#include "text_holder.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

namespace deskcalc {
namespace {

// Presses key sequences on a real Calculator and checks the caption on a recording display, the
// stored entry and the font changes. Two tables drive the parameterized suites: one row is one
// test, which builds its own entry, display and calculator, so nothing carries over between rows.
// The single tests at the end cover what a table of faces can't express: a call between keys, an
// operator sign that is not a key face, and a check after each key.
struct KeyRun {
    const char *name;  // test name suffix: ASCII letters and digits only (gtest forbids '_')
    const char *keys;  // faces pressed in order: digits . + - * / = D(EL) C
    const char *shown; // the display's last caption
};

// gtest finds this through the namespace of KeyRun and prints the key string in failure messages;
// without it the struct would appear as raw bytes.
void PrintTo(const KeyRun &run, std::ostream *os)
{
    *os << '"' << run.keys << '"';
}

// The expected captions fix how operands move. Equals keeps the first operand and puts the result
// in the entry, so "2+3==" gives 2+3=5, then 2+5=7. A second operator takes the entry as the new
// first operand without computing: "2+3+4=" is 3+4=7. The entry takes 17 typed bytes, but a result
// may be longer.
constexpr auto kKeyRuns = std::to_array<KeyRun>({
    {"SevenPlusThree", "7+3=", "10"},
    {"EqualsAtOnceLeavesEntryEmpty", "=", ""},
    {"EqualsRepeatsWithResultAsSecond", "2+3==", "7"},
    {"ThirdEqualsKeepsRepeating", "2+3===", "9"},
    {"SecondOperatorDropsPendingSum", "2+3+4=", "7"},
    {"EqualsReadsUnchangedEntry", "5+=", "10"},
    {"LastOperatorWins", "5+*3=", "15"},
    {"HalfResult", "9/2=", "4.5"},
    {"DigitAfterEqualsStartsNewEntry", "9/2=1", "1"},
    {"EqualsWithoutOperatorKeepsEntry", "7=", "7"},
    {"DigitAfterPlainEqualsExtends", "7=8", "78"},
    {"ClearEmptiesEntryOnly", "2+3=C4=", "6"},
    {"ClearedEntryReadsAsZero", "2+3=C=", "2"},
    {"SecondPointIsNotRefused", "1.2.3", "1.2.3"},
    {"JunkAfterNumberIsIgnored", "1.2.3+1=", "2.2"},
    {"PointOnEmptyEntry", ".", "0."},
    {"PointAfterOperator", "5+.", "0."},
    {"PointAfterEquals", "5+5=.", "0."},
    {"BackspaceOnResult", "3/2=D", "1."},
    {"DigitAfterBackspaceOnResultReplaces", "3/2=D7", "7"},
    {"BackspaceDownToNothing", "0-1.5=DDDD", ""},
    {"BackspaceLeavesLoneMinus", "0-1.5=DDD", "-"},
    {"BackspaceOnEmptyEntry", "0-1.5=DDDDD", ""},
    {"PointOnePlusPointTwo", ".1+.2=", "0.3"},
    {"LeadingZerosStay", "007", "007"},
    {"DivideByZero", "1/0=", "1.#INF"},
    {"ZeroByZero", "0/0=", "-1.#IND"},
    {"InfinityReadsAsOne", "1/0=+1=", "2"},
    {"IndefiniteReadsAsMinusOne", "0/0=+1=", "0"},
    {"SeventeenDigitsFillEntry", "123456789012345678", "12345678901234567"},
    {"PointDoesNotFitFullEntry", "12345678901234567.", "12345678901234567"},
    {"SixteenDigitsTakePoint", "1234567890123456.5", "1234567890123456."},
    {"LongResultIsStoredWhole", "1/8100=", "0.0001234567901235"},
    {"BackspaceOnLongResult", "1/8100=D", "0.000123456790123"},
    {"TwoBackspacesOnLongResult", "1/8100=DD", "0.00012345679012"},
    // Clear and backspace leave the operator, the first operand and the flag that the next
    // digit starts a new entry as they were.
    {"BackspaceKeepsOperatorAndFirstOperand", "12*3=D5=", "60"},
    {"ClearKeepsOperatorAndFirstOperand", "12*3=C4=", "48"},
});

class KeySequenceTest : public ::testing::TestWithParam<KeyRun>
{
};

TEST_P(KeySequenceTest, ShowsExpectedCaption)
{
    // The assertions read entry and display after the keys, so calc has to work on these two
    // objects and not on copies.
    TextHolder entry;
    RecordingDisplay display;
    Calculator calc(entry, display);
    PressKeys(calc, GetParam().keys);
    EXPECT_EQ(display.LastCaption(), GetParam().shown);
    EXPECT_EQ(entry.ReadContent(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySequenceTest, ::testing::ValuesIn(kKeyRuns),
                         [](const ::testing::TestParamInfo<KeyRun> &info) {
                             // gtest appends this name to the test's name, so it must be unique
                             // within the table.
                             return info.param.name;
                         });

// What FitDisplayFont told the display after the last key: 15, 18 or nothing.
struct FontRun {
    const char *name;
    const char *keys;
    int points; // 0: the font was left alone
};

// The length of the final caption decides: 18 and 17 bytes give 15 points, 16 bytes change
// nothing, and 15 or fewer give 18. "0-1=/3=" reaches 16 because the minus sign precedes the 15
// bytes of 0.3333333333333.
constexpr auto kFontRuns = std::to_array<FontRun>({
    {"EighteenBytesGetFifteenPoints", "1/8100=", 15},
    {"FifteenBytesGetEighteenPoints", "1/3=", 18},
    {"SixteenBytesKeepTheFont", "0-1=/3=", 0},
    {"EmptyEntryGetsEighteenPoints", "=", 18},
    {"FullTypedEntryGetsFifteenPoints", "12345678901234567=", 15},
    {"TypingNeverTouchesTheFont", "12345678901234567", 0},
});

class FontRuleTest : public ::testing::TestWithParam<FontRun>
{
};

TEST_P(FontRuleTest, SetsBoldSizeFaceInOrder)
{
    TextHolder entry;
    RecordingDisplay display;
    Calculator calc(entry, display);
    const std::string_view keys = GetParam().keys;
    // Needs at least one key in the row: with an empty string size() - 1 would wrap round and the
    // second substr would throw.
    PressKeys(calc, keys.substr(0, keys.size() - 1));
    // Drops the calls of the earlier keys, so that the counts and indices below concern the last
    // key alone.
    display.ClearCalls();
    PressKeys(calc, keys.substr(keys.size() - 1));

    using Change = RecordingDisplay::Change;
    const auto &calls = display.Calls();
    // Stops the test here, because front() on an empty list is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().change, Change::Caption);
    if (GetParam().points == 0) {
        EXPECT_EQ(calls.size(), 1u);
        return;
    }
    // An assertion and not an expectation, since the lines below index up to calls[3].
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].change, Change::Bold);
    EXPECT_EQ(calls[1].value, 1);
    EXPECT_EQ(calls[2].change, Change::Size);
    EXPECT_EQ(calls[2].value, GetParam().points);
    EXPECT_EQ(calls[3].change, Change::Face);
    EXPECT_EQ(calls[3].text, kDisplayFace);
}

INSTANTIATE_TEST_SUITE_P(Font, FontRuleTest, ::testing::ValuesIn(kFontRuns),
                         [](const ::testing::TestParamInfo<FontRun> &info) {
                             return info.param.name;
                         });

// Exit processing forgets the pending operator, and only that: equals then computes nothing and
// leaves the entry and the flag as they were, so the next digit extends the entry.
TEST(CalculatorState, ReleaseGlobalsForgetsOnlyThePendingOperator)
{
    TextHolder entry;
    RecordingDisplay display;
    Calculator calc(entry, display);
    PressKeys(calc, "2+3");
    calc.ReleaseGlobals();
    PressKeys(calc, "=");
    // With the operator still pending this would be 2+3=5.
    EXPECT_EQ(display.LastCaption(), "3");
    PressKeys(calc, "4");
    EXPECT_EQ(display.LastCaption(), "34");
}

TEST(CalculatorState, OnlyTheExactOperatorSignMatches)
{
    TextHolder entry;
    RecordingDisplay display;
    Calculator calc(entry, display);
    calc.PressDigit("5");
    // Passed directly because the sign is two bytes long, while a face is a single char. The press
    // still makes 2 start a new entry, but 5-2=3 is never computed.
    calc.PressOperator("\xA1\xAA"); // GBK "—", a dash that is not the hyphen-minus
    calc.PressDigit("2");
    calc.PressEquals();
    EXPECT_EQ(display.LastCaption(), "2");
    calc.PressDigit("7"); // nothing was computed: the next digit extends the entry
    EXPECT_EQ(display.LastCaption(), "27");
}

TEST(CalculatorState, EveryKeyEndsByShowingTheEntry)
{
    TextHolder entry;
    RecordingDisplay display;
    Calculator calc(entry, display);
    for (const char face : std::string_view("1.+D-*/C=")) {
        display.ClearCalls();
        // KeyOfFace must find a key for each face in the string, as its result is dereferenced
        // unchecked.
        Press(calc, *KeyOfFace(face));
        ASSERT_FALSE(display.Calls().empty()) << face;
        EXPECT_EQ(display.Calls().front().change, RecordingDisplay::Change::Caption) << face;
        EXPECT_EQ(display.Calls().front().text, entry.ReadContent()) << face;
    }
}

} // namespace
} // namespace deskcalc
