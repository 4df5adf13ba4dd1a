// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// TextToNumber: tables of texts and the doubles they read as, and the exact reference.

#include "conversion_oracle.h"
#include "text_to_number.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace deskcalc {
namespace {

using namespace std::string_literals;

constexpr double kInfinity = HUGE_VAL;
constexpr double kSmallestSubnormal = 0x1p-1074;
constexpr double kLargestSubnormal = 0x0.fffffffffffffp-1022;
constexpr double kSmallestNormal = 0x1p-1022;

// Doubles compare by their bits, so -0 differs from +0.
testing::AssertionResult SameDouble(double got, double want)
{
    if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want))
        return testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "got %.17g (%a), want %.17g (%a)", got, got, want, want);
    return testing::AssertionFailure() << text;
}

struct Reading {
    const char *name; // ASCII letters and digits only
    std::string text;
    double number;
};

void PrintTo(const Reading &reading, std::ostream *os)
{
    *os << '"' << reading.text.substr(0, 60) << (reading.text.size() > 60 ? "...\"" : "\"");
}

const auto kReadings = std::to_array<Reading>({
    // The texts a calculator meets, and what is left of a text that is not all number.
    {"Empty", "", 0.0},
    {"ZeroAndPoint", "0.", 0.0},
    {"PointAlone", ".", 0.0},
    {"SecondPointEndsTheNumber", "1.2.3", 1.2},
    {"MinusAloneIsPlusZero", "-", 0.0},
    {"MinusPointFive", "-.5", -0.5},
    {"LettersAfterDigits", "12abc", 12.0},
    {"ExponentWithSignAndLeadingZero", "1e+015", 1e15},
    {"LetterWithoutDigitsIsNoExponent", "1e", 1.0},
    {"LetterAndSignWithoutDigits", "1e+", 1.0},
    {"LowerCaseD", "1d5", 100000.0},
    {"UpperCaseDAndE", "2.5D-3", 0.0025},
    {"UpperCaseE", "7E2", 700.0},
    {"SignAfterMantissaEndsTheNumber", "1+5", 1.0},
    {"SignTwice", "--1", 0.0},
    {"PointThenExponent", "1.e2", 100.0},
    {"PointAloneThenExponent", ".e2", 0.0},
    {"InfinityTextReadsAsOne", "1.#INF", 1.0},
    {"MinusInfinityTextReadsAsMinusOne", "-1.#INF", -1.0},
    {"IndefiniteTextReadsAsMinusOne", "-1.#IND", -1.0},
    {"QuietNanTextReadsAsOne", "1.#QNAN", 1.0},
    {"NoHexadecimal", "0x1A", 0.0},
    {"NoInfinityWord", "inf", 0.0},
    {"NoNanWord", "nan", 0.0},
    {"NoThousandsSeparator", "1,234", 1.0},
    {"WhiteSpaceBeforeSign", " \t\n\v\f\r+7", 7.0},
    {"NoWhiteSpaceAfterSign", "- 7", 0.0},
    {"ZeroByteEndsTheText",
     "12\0"
     "34"s,
     12.0},
    {"TypedEntry", "12345.678", 12345.678},
    {"TenthIsNotExact", "0.1", 0.1},
    {"SeventeenDigitEntry", "0.0001234567901235", 0.0001234567901235},
    {"ThirteenDigitResult", "1.234567890123e+014", 123456789012300.0},
    {"ThirdResult", "0.3333333333333", 0.3333333333333},

    // Full-width forms are folded first (GBK bytes).
    {"FullWidthDigits", "\xA3\xB1\xA3\xB2", 12.0},                                   // "１２"
    {"FullWidthMinus", "\xA3\xAD\xA3\xB3", -3.0},                                    // "－３"
    {"FullWidthPointAndExponent", "\xA3\xAE\xA3\xB5\xA3\xE5\xA3\xAB\xA3\xB2", 50.0}, // "．５ｅ＋２"
    {"FullWidthSignAfterExponentLetter",
     "1e\xA3\xAB"
     "3",
     1000.0},                                                   // "1e＋3"
    {"FullWidthDigitAfterExponentSign", "1e+\xA3\xB3", 1000.0}, // "1e+３"
    {"FullWidthDigitAfterPoint", ".\xA3\xB5", 0.5},             // ".５"
    {"IdeographicSpace",
     "\xA1\xA1"
     "8",
     8.0},
    {"OtherDoubleByteCharacterEndsTheNumber",
     "5\xA1\xC1"
     "3",
     5.0}, // "5×3"
    {"LeadByteWithoutTrail", "7\xA3", 7.0},

    // Signed zeros: a zero mantissa is zero whatever its exponent.
    {"NegativeZero", "-0", -0.0},
    {"NegativeZeroWithPoint", "-0.000", -0.0},
    {"ZeroMantissaWithHugeExponent", "0e99999", 0.0},
    {"NegativeZeroMantissaWithHugeExponent", "-0e99999", -0.0},
    {"NegativeUnderflowIsNegativeZero", "-1e-400", -0.0},

    // The exponent bound: digits are read up to 5200, beyond that it counts as 5201.
    {"HugeExponentOverflows", "1e+01599", kInfinity},
    {"ExponentAtTheBound", "1e5200", kInfinity},
    {"NegativeExponentAtTheBound", "-1e-5200", -0.0},
    {"DigitsOfAnExponentPastTheBoundAreSkipped", "1e99999999999999999999x", kInfinity},
    {"ExponentLeadingZeros", "1e-0000000000000000000001", 0.1},
    {"CappedExponentMeetsLongFraction", "0." + std::string(5299, '0') + "1e99999", 1e-99},
    {"ExponentJustPastTheBoundCountsAs5201", "0." + std::string(5299, '0') + "1e52000", 1e-99},
    {"ExponentAtTheBoundCountsAsWritten", "0." + std::string(5299, '0') + "1e5200", 1e-100},
    {"CappedNegativeExponentMeetsLongInteger", "1" + std::string(5300, '0') + "e-99999", 1e99},

    // Halfway between two doubles: the smaller magnitude, never the even neighbour.
    {"HalfwayGoesDown", "9007199254740993", 9007199254740992.0},
    {"HalfwayGoesDownNotToEven", "9007199254740995", 9007199254740994.0},
    {"NegativeHalfwayGoesTowardZero", "-9007199254740995", -9007199254740994.0},
    {"HalfwayWithTrailingZeros", "9007199254740993.000000000000000000000000000000",
     9007199254740992.0},
    {"JustAboveHalfwayGoesUp", "9007199254740993.0000000000000000000000000000001",
     9007199254740994.0},
    {"JustBelowHalfwayGoesDown", "9007199254740994.9999999999999999999999999999999",
     9007199254740994.0},
    {"SeventeenDigitHalfwayNotToEven", "18014398509481990", 18014398509481988.0},

    // The ends of the range.
    {"LargestDouble", "1.7976931348623157e308", DBL_MAX},
    {"JustAboveLargestDouble", "1.7976931348623158e308", DBL_MAX},
    {"PastTheLargestDouble", "1.7976931348623159e308", kInfinity},
    {"TenToThe309", "1e309", kInfinity},
    {"SmallestNormal", "2.2250738585072014e-308", kSmallestNormal},
    {"LargestSubnormal", "2.2250738585072009e-308", kLargestSubnormal},
    {"SmallestSubnormal", "4.9406564584124654e-324", kSmallestSubnormal},
    {"JustBelowHalfTheSmallestSubnormal", "2.4703282292062327e-324", 0.0},
    {"JustAboveHalfTheSmallestSubnormal", "2.4703282292062328e-324", kSmallestSubnormal},
    {"TenToTheMinus400", "1e-400", 0.0},

    // Short decimals whose quotient by a power of ten, rounded to a 64-bit significand first (an
    // x87 division in extended precision), would then round to the wrong double.
    {"WouldRoundUpTwiceSixteenDigits", "0.004567091846962018", 0x1.2b4f161edb0f9p-8},
    {"WouldRoundUpTwiceTenDigits", "615.9139184", 0x1.33f4fb47339b3p+9},
    {"WouldRoundUpTwiceSevenDigits", "0.00005112627", 0x1.ace0d42cc6bf3p-15},
    {"WouldRoundDownTwice", "0.077754242841", 0x1.3e7b3ba20992bp-4},

    // More digits than a word holds.
    {"TwentyDigitInteger", "12345678901234567890", 12345678901234567890.0},
    {"ManyDigitsOfATenth", "0.1000000000000000055511151231257827021181583404541015625", 0.1},
    {"ThousandDigitOne", "1." + std::string(1000, '0'), 1.0},
    {"ThousandNinesAfterPoint", "0." + std::string(1000, '9'), 1.0},
});

class TextToNumberTable : public testing::TestWithParam<Reading>
{
};

TEST_P(TextToNumberTable, ReadsTheNumberAtTheFront)
{
    EXPECT_TRUE(SameDouble(TextToNumber(GetParam().text), GetParam().number));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextToNumberTable, testing::ValuesIn(kReadings),
                         [](const testing::TestParamInfo<Reading> &info) {
                             return info.param.name;
                         });

// The exact midpoint above `lower`, written out in full, must read as `lower`; the smallest
// step above it as the next double up, below it as `lower`; and the same with a minus sign.
struct Midpoint {
    const char *name;
    double lower;
};

void PrintTo(const Midpoint &midpoint, std::ostream *os)
{
    *os << midpoint.lower;
}

const auto kMidpoints = std::to_array<Midpoint>({
    {"Zero", 0.0},
    {"SmallestSubnormal", kSmallestSubnormal},
    {"MiddleSubnormal", 0x0.123456789abcdp-1022},
    {"LargestSubnormal", kLargestSubnormal},
    {"SmallestNormal", kSmallestNormal},
    {"Tenth", 0.1},
    {"One", 1.0},
    {"TwoTo53", 9007199254740992.0},
    {"OddMultipleAboveTwoTo53", 9007199254740994.0},
    {"TenToThe22", 1e22},
    {"TenToThe23", 1e23},
    {"TwoTo100", 0x1p100},
    {"LargestDouble", DBL_MAX},
});

class TextToNumberMidpoint : public testing::TestWithParam<Midpoint>
{
};

TEST_P(TextToNumberMidpoint, GoesToTheSmallerMagnitude)
{
    const double lower = GetParam().lower;
    const double upper = std::nextafter(lower, kInfinity); // infinity above the largest double
    const oracle::Decimal midpoint = oracle::MidpointAbove(lower);
    // A step in the 801st significant digit: beyond what the reader keeps exactly.
    const std::string tail = std::string(801 - midpoint.digits.size(), '0') + "1";
    const std::string above = oracle::ScientificText(oracle::Normalised(
        midpoint.digits + tail, midpoint.power - static_cast<long long>(tail.size())));
    std::string belowDigits = midpoint.digits; // minus one in the last place, then nines
    belowDigits.back() = static_cast<char>(belowDigits.back() - 1);
    const std::string below = oracle::ScientificText(
        oracle::Normalised(belowDigits + std::string(900, '9'), midpoint.power - 900));

    for (const std::string &text :
         {oracle::ScientificText(midpoint), oracle::PositionalText(midpoint)}) {
        EXPECT_TRUE(SameDouble(TextToNumber(text), lower)) << "halfway";
        EXPECT_TRUE(SameDouble(TextToNumber("-" + text), -lower)) << "negative halfway";
    }
    EXPECT_TRUE(SameDouble(TextToNumber(above), upper)) << "just above halfway";
    EXPECT_TRUE(SameDouble(TextToNumber("-" + above), -upper)) << "just above halfway";
    EXPECT_TRUE(SameDouble(TextToNumber(below), lower)) << "just below halfway";
}

INSTANTIATE_TEST_SUITE_P(Doubles, TextToNumberMidpoint, testing::ValuesIn(kMidpoints),
                         [](const testing::TestParamInfo<Midpoint> &info) {
                             return info.param.name;
                         });

// Random finite doubles: every bit pattern is as likely, so all binades and subnormals occur.
double RandomDouble(std::mt19937_64 &random)
{
    for (;;) {
        const auto value = std::bit_cast<double>(random());
        if (std::isfinite(value))
            return value;
    }
}

TEST(TextToNumberSweep, SeventeenDigitsGiveTheDoubleBack)
{
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        const double value = RandomDouble(random);
        char text[40];
        std::snprintf(text, sizeof text, "%.16e", value); // 17 significant digits
        ASSERT_TRUE(SameDouble(TextToNumber(text), value)) << text;
    }
}

// Random texts of every shape: short and long mantissas, the point anywhere, exponents that
// reach past both ends of the range, the letters d and E, leading zeros.
std::string RandomNumberText(std::mt19937_64 &random)
{
    const auto pick = [&](int below) {
        return static_cast<int>(random() % static_cast<unsigned>(below));
    };
    const int lengths[] = {1, 2, 3, 5, 8, 13, 16, 17, 18, 19, 20, 21, 25, 40, 120, 900};
    const int length = lengths[pick(static_cast<int>(std::size(lengths)))];
    std::string digits;
    for (int i = 0; i < length; ++i)
        digits += static_cast<char>('0' + pick(10));
    if (pick(4) == 0)
        digits.insert(0, static_cast<std::size_t>(pick(30)), '0');
    std::string text = pick(2) == 0 ? "-" : "";
    const int point = pick(static_cast<int>(digits.size()) + 1);
    text += digits.substr(0, static_cast<std::size_t>(point)) + "." +
            digits.substr(static_cast<std::size_t>(point));
    // Aim the value (about 10^(point - 1 + exponent)) at anywhere from 1e-345 to 1e310.
    const int exponent = pick(656) - 345 - point + 1;
    text += "eEdD"[pick(4)] + std::to_string(exponent);
    return text;
}

TEST(TextToNumberSweep, AgreesWithExactReferenceAndWithStrtodOffTies)
{
    std::mt19937_64 random(7);
    int ties = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string text = RandomNumberText(random);
        const double number = TextToNumber(text);
        ASSERT_TRUE(SameDouble(number, oracle::ReferenceTextToNumber(text))) << text;
        if (oracle::IsExactTie(text)) {
            ++ties;
            continue;
        }
        std::string forStrtod = text;
        for (char &c : forStrtod)
            c = (c == 'd' || c == 'D') ? 'e' : c;
        ASSERT_TRUE(SameDouble(number, std::strtod(forStrtod.c_str(), nullptr))) << text;
    }
    EXPECT_LT(ties, 40); // random digits are almost never exactly halfway
}

// Random doubles of every range, read from the exact midpoint above them, and from texts of 17
// to 25 digits just below and just above that midpoint (the midpoint cut short, and cut short
// plus one in its last place).
TEST(TextToNumberSweep, MidpointsAndTheirNeighbourhoodRoundCorrectly)
{
    std::mt19937_64 random(11);
    int near = 0;
    for (int i = 0; i < 1500; ++i) {
        double lower = std::fabs(RandomDouble(random));
        if (lower == 0 || lower == DBL_MAX)
            continue;
        if (i % 3 == 1) // an integer midpoint of at most 20 digits: the whole-number path
            lower = std::ldexp(std::ldexp(lower, -std::ilogb(lower)), 53 + i % 12);
        const double upper = std::nextafter(lower, kInfinity);
        const oracle::Decimal midpoint = oracle::MidpointAbove(lower);
        ASSERT_TRUE(SameDouble(TextToNumber(oracle::ScientificText(midpoint)), lower))
            << oracle::ScientificText(midpoint);

        const std::size_t keep = 17 + random() % 9;
        if (midpoint.digits.size() <= keep)
            continue;
        const auto cutPower =
            midpoint.power + static_cast<long long>(midpoint.digits.size() - keep);
        std::string raised = midpoint.digits.substr(0, keep);
        std::size_t at = keep;
        while (at > 0 && raised[at - 1] == '9')
            raised[--at] = '0';
        if (at == 0)
            raised.insert(raised.begin(), '1'); // 999 + 1 = 1000, same power
        else
            ++raised[at - 1];
        const oracle::Decimal below = oracle::Normalised(midpoint.digits.substr(0, keep), cutPower);
        const oracle::Decimal above = oracle::Normalised(raised, cutPower);
        // Only where the cut stays between the neighbours (a 17-digit cut can fall below lower).
        if (oracle::Compare(below, oracle::ExactMagnitude(lower)) <= 0 ||
            oracle::Compare(above, oracle::ExactMagnitude(upper)) >= 0)
            continue;
        ++near;
        ASSERT_TRUE(SameDouble(TextToNumber(oracle::ScientificText(below)), lower))
            << oracle::ScientificText(below);
        ASSERT_TRUE(SameDouble(TextToNumber(oracle::ScientificText(above)), upper))
            << oracle::ScientificText(above);
    }
    EXPECT_GT(near, 900); // most midpoints have more than 25 digits
}

} // namespace
} // namespace deskcalc
