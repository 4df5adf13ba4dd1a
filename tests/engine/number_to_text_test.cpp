// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// NumberToText: tables of values and their display texts, and the exact reference.

#include "conversion_oracle.h"
#include "number_to_text.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>

namespace deskcalc {
namespace {

constexpr double kInfinity = HUGE_VAL;

double FromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// On i386 without SSE2 arithmetic, doubles travel through x87 registers (every function returns
// one there), and loading a signalling NaN into one quiets it: there no double can be relied on
// to carry one from caller to callee. The program itself never makes one; its arithmetic gives
// quiet NaNs only.
#if defined(__i386__) && !defined(__SSE2_MATH__)
constexpr bool kSignallingNaNsTravel = false;
#else
constexpr bool kSignallingNaNsTravel = true;
#endif

struct Writing {
    const char *name; // ASCII letters and digits only
    double number;
    const char *text;
};

void PrintTo(const Writing &writing, std::ostream *os)
{
    *os << writing.text;
}

const auto kWritings = std::to_array<Writing>({
    // Results of the four operations, and typed numbers.
    {"TenthPlusTwoTenths", 0.1 + 0.2, "0.3"},
    {"OneThird", 1.0 / 3.0, "0.3333333333333"},
    {"TwoThirds", 2.0 / 3.0, "0.6666666666667"},
    {"Seven", 7.0, "7"},
    {"Hundred", 100.0, "100"},
    {"PointFive", 0.5, "0.5"},
    {"NegativeTwoAndAHalf", -2.5, "-2.5"},
    {"TwelveDigitsAndAHalf", 123456789012.5, "123456789012.5"},

    // Where the positional form ends and the exponent form begins.
    {"TenToThe12", 1e12, "1000000000000"},
    {"ThirteenNines", 9999999999999.0, "9999999999999"},
    {"JustBelowTheCarry", 9999999999999.4, "9999999999999"},
    {"TenToThe13", 1e13, "1e+013"},
    {"CarryMakesTheExponent13", 9999999999999.5, "1e+013"},
    {"FourteenNinesCarry", 99999999999999.0, "1e+014"},
    {"FifteenDigits", 123456789012345.0, "1.234567890123e+014"},
    {"ExponentFormWithoutPoint", 1.5e20, "1.5e+020"},
    {"TenToTheMinus4", 0.0001, "0.0001"},
    {"PositionalBelowOne", 0.00012345678901234, "0.0001234567890123"},
    {"TenToTheMinus5", 0.00001, "1e-005"},
    {"SmallWithDigits", 0.000012345, "1.2345e-005"},
    {"CarryIntoPositionalForm", 0.000099999999999999, "0.0001"},
    {"NegativeExponentForm", -1.5e-10, "-1.5e-010"},
    {"ThreeDigitExponent", 1e100, "1e+100"},
    {"ThreeDigitNegativeExponent", 1.25e-300, "1.25e-300"},

    // Half up in two steps: 17 digits of the exact value, then 13 of those.
    {"FourteenNinesAfterPoint", 0.99999999999999, "1"},
    {"ExactHalfwayRoundsUpNotToEven", 1234567890122.5, "1234567890123"},
    {"JustBelowHalfwayRoundsUpThroughSeventeenDigits", 1.2345678901235, "1.234567890124"},
    {"JustBelowHalfwayNearOne", 1.0000000000045, "1.000000000005"},
    {"FourteenthDigitFour", 1.23456789012345, "1.234567890123"},

    // Zeros, ends of the range, and the texts of the special values.
    {"Zero", 0.0, "0"},
    {"NegativeZero", -5.0 * 0.0, "0"},
    {"SmallestSubnormal", 0x1p-1074, "4.940656458412e-324"},
    {"LargestSubnormal", 0x0.fffffffffffffp-1022, "2.225073858507e-308"},
    {"SmallestNormal", 0x1p-1022, "2.225073858507e-308"},
    {"LargestDouble", DBL_MAX, "1.797693134862e+308"},
    {"NegativeLargestDouble", -DBL_MAX, "-1.797693134862e+308"},
    {"Infinity", kInfinity, "1.#INF"},
    {"MinusInfinity", -kInfinity, "-1.#INF"},
    {"InvalidOperationNan", FromBits(0xFFF8000000000000), "-1.#IND"},
    {"QuietNan", FromBits(0x7FF8000000000000), "1.#QNAN"},
    {"QuietNanWithPayload", FromBits(0x7FFFFFFFFFFFFFFF), "1.#QNAN"},
    {"NegativeQuietNanWithPayload", FromBits(0xFFF8000000000001), "-1.#QNAN"},
    {"SignallingNan", FromBits(0x7FF0000000000001), "1.#SNAN"},
    {"NegativeSignallingNan", FromBits(0xFFF4000000000000), "-1.#SNAN"},
});

class NumberToTextTable : public testing::TestWithParam<Writing>
{
};

TEST_P(NumberToTextTable, WritesTheDisplayText)
{
    if (!kSignallingNaNsTravel && std::string_view(GetParam().text).ends_with("SNAN"))
        GTEST_SKIP() << "a signalling NaN cannot be passed as a double on this processor";
    EXPECT_EQ(NumberToText(GetParam().number), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Numbers, NumberToTextTable, testing::ValuesIn(kWritings),
                         [](const testing::TestParamInfo<Writing> &info) {
                             return info.param.name;
                         });

TEST(NumberToTextSweep, AgreesWithExactExpansionOfRandomDoubles)
{
    std::mt19937_64 random(3);
    for (int i = 0; i < 8000; ++i) {
        const std::uint64_t bits = random(); // every binade, subnormals, NaNs of all kinds
        if (!kSignallingNaNsTravel && (bits & 0x7FF8000000000000) == 0x7FF0000000000000 &&
            (bits & 0x7FFFFFFFFFFFF) != 0)
            continue;
        const double value = FromBits(bits);
        ASSERT_EQ(NumberToText(value), oracle::ReferenceNumberToText(value))
            << std::hexfloat << value;
    }
}

// Doubles next to the points where rounding turns: halfway between 13-digit and between
// 17-digit values (n followed by 5), runs of nines that carry into a new decade, each with its
// neighbours two units either side, at decimal exponents from -325 to 308.
TEST(NumberToTextSweep, AgreesWithExactExpansionNearRoundingPoints)
{
    std::mt19937_64 random(5);
    for (int i = 0; i < 3000; ++i) {
        const int digits = i % 2 == 0 ? 13 : 17;
        std::string text;
        if (i % 5 == 4) {
            text = std::string(static_cast<std::size_t>(digits), '9');
        } else {
            text = std::to_string(1 + random() % 9);
            while (static_cast<int>(text.size()) < digits)
                text += static_cast<char>('0' + random() % 10);
        }
        text += "5e" + std::to_string(static_cast<int>(random() % 634) - 325 - digits);
        const double centre = std::strtod(text.c_str(), nullptr);
        double value = std::nextafter(std::nextafter(centre, 0.0), 0.0);
        for (int step = 0; step < 5; ++step, value = std::nextafter(value, kInfinity)) {
            ASSERT_EQ(NumberToText(value), oracle::ReferenceNumberToText(value))
                << text << " step " << step;
            ASSERT_EQ(NumberToText(-value), oracle::ReferenceNumberToText(-value)) << text;
        }
    }
}

} // namespace
} // namespace deskcalc
