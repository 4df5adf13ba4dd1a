// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// ApplyOperator: the double rounding, special values and NaN operands, the arithmetic mode,
// and the portable rounding against the hardware's.

#include "apply_operator.h"
#include "text.h"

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
#include <utility>

namespace deskcalc {
namespace {

using Bits = std::uint64_t;

constexpr double FromBits(Bits bits)
{
    return std::bit_cast<double>(bits);
}

Bits ToBits(double value)
{
    return std::bit_cast<Bits>(value);
}

std::string Hex(Bits bits)
{
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(bits));
    return buffer;
}

// Every test runs in the mode the program sets at start.
class ArithmeticModeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { SetArithmeticMode(); }
};

[[maybe_unused]] const auto *const kModeEnvironment =
    ::testing::AddGlobalTestEnvironment(new ArithmeticModeEnvironment);

constexpr double kInf = FromBits(0x7FF0000000000000);
constexpr double kIndefinite = FromBits(0xFFF8000000000000); // sign set, quiet, payload 0
constexpr double kSmallestSubnormal = 0x0.0000000000001p-1022;

Operator OperatorOf(char face)
{
    switch (face) {
    case '+':
        return Operator::Add;
    case '-':
        return Operator::Subtract;
    case '*':
        return Operator::Multiply;
    default:
        return Operator::Divide;
    }
}

const Text &SignOf(char face)
{
    return kOperatorSigns[static_cast<std::size_t>(OperatorOf(face))];
}

struct Row {
    const char *name; // ASCII letters and digits only (gtest forbids '_')
    double first;
    char op; // + - * /
    double second;
    double expected; // compared bit for bit
};

void PrintTo(const Row &row, std::ostream *os)
{
    *os << Hex(ToBits(row.first)) << ' ' << row.op << ' ' << Hex(ToBits(row.second));
}

// Checks the result of every form the program has: the sign-driven entry point, the portable
// form and, where the processor has it, the hardware form.
void ExpectAllFormsGive(const Row &row)
{
    const Bits expected = ToBits(row.expected);
    EXPECT_EQ(Hex(ToBits(ApplyOperator(row.first, SignOf(row.op), row.second))), Hex(expected));
    EXPECT_EQ(Hex(ToBits(ApplyOperatorPortable(row.first, OperatorOf(row.op), row.second))),
              Hex(expected))
        << "portable";
    if (HasExtendedHardware()) {
        EXPECT_EQ(Hex(ToBits(ApplyOperatorHardware(row.first, OperatorOf(row.op), row.second))),
                  Hex(expected))
            << "hardware";
    }
}

// Results where the first rounding, to 64 bits, lands exactly on a halfway point between two
// doubles and the second goes to the even one, while rounding the exact value straight to a
// double goes the other way. `direct` is that single rounding.
struct DoubleRoundingRow {
    Row row;
    double direct;
};

void PrintTo(const DoubleRoundingRow &row, std::ostream *os)
{
    PrintTo(row.row, os);
}

constexpr auto kDoubleRoundingRows = std::to_array<DoubleRoundingRow>({
    // 1 + 2^-53 + 2^-80: just above the halfway point 1 + 2^-53, by less than 2^-64.
    {{"SumJustAboveHalfwayGoesDownToEven", 0x1p0, '+', 0x1.0000002p-53, 0x1p0},
     0x1.0000000000001p0},
    // (1 + 2^-52) + (2^-53 - 2^-80): just below the halfway point between an odd and an even
    // significand.
    {{"SumJustBelowHalfwayGoesUpToEven", 0x1.0000000000001p0, '+', 0x1.ffffffcp-54,
      0x1.0000000000002p0},
     0x1.0000000000001p0},
    // (1 + 2^-51) - (2^-53 + 2^-80) = 1 + 3 * 2^-53 - 2^-80.
    {{"DifferenceJustBelowHalfwayGoesUpToEven", 0x1.0000000000002p0, '-', 0x1.0000002p-53,
      0x1.0000000000002p0},
     0x1.0000000000001p0},
    // (1 + 2^-40) * (1 - 2^-40 + 3 * 2^-53) = 1 + 3 * 2^-53 - 2^-80 + 3 * 2^-93.
    {{"ProductJustBelowHalfwayGoesUpToEven", 0x1.0000000001p0, '*', 0x1.fffffffffe003p-1,
      0x1.0000000000002p0},
     0x1.0000000000001p0},
    // 1 / (1 - 2^-53) = 1 + 2^-53 + 2^-106 + ...
    {{"QuotientJustAboveHalfwayGoesDownToEven", 0x1p0, '/', 0x1.fffffffffffffp-1, 0x1p0},
     0x1.0000000000001p0},
    // 3 * 2^-600 * (1 + 2^-33) * 2^-475 * (1 - 2^-33) = 1.5 * 2^-1074 * (1 - 2^-66): the
    // subnormal result rounds to 1.5 units of 2^-1074 first, then to 2 units.
    {{"SubnormalProductGoesUpToEven", 0x1.80000000cp-599, '*', 0x1.ffffffffp-476,
      0x0.0000000000002p-1022},
     0x0.0000000000001p-1022},
    // DBL_MAX + 2^970 - 2^917 lies just below the halfway point to 2^1024, which the first
    // rounding reaches; the second then overflows.
    {{"SumJustBelowOverflowHalfwayOverflows", DBL_MAX, '+', 0x1.fffffffffffffp969, kInf}, DBL_MAX},
});

class DoubleRoundingTest : public testing::TestWithParam<DoubleRoundingRow>
{
};

TEST_P(DoubleRoundingTest, RoundsToSixtyFourBitsFirst)
{
    ExpectAllFormsGive(GetParam().row);
}

TEST_P(DoubleRoundingTest, DiffersFromOneRoundingToDouble)
{
    if (FLT_EVAL_METHOD != 0)
        GTEST_SKIP() << "double arithmetic here is not rounded once";
    const Row &row = GetParam().row;
    volatile double first = row.first;
    volatile double second = row.second;
    double direct = 0;
    switch (row.op) {
    case '+':
        direct = first + second;
        break;
    case '-':
        direct = first - second;
        break;
    case '*':
        direct = first * second;
        break;
    default:
        direct = first / second;
        break;
    }
    EXPECT_EQ(Hex(ToBits(direct)), Hex(ToBits(GetParam().direct)));
    EXPECT_NE(ToBits(direct), ToBits(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, DoubleRoundingTest, testing::ValuesIn(kDoubleRoundingRows),
                         [](const testing::TestParamInfo<DoubleRoundingRow> &info) {
                             return info.param.row.name;
                         });

constexpr auto kSpecialRows = std::to_array<Row>({
    {"OneOverZero", 1, '/', 0, kInf},
    {"MinusOneOverZero", -1, '/', 0, -kInf},
    {"OneOverMinusZero", 1, '/', -0.0, -kInf},
    {"ZeroOverZero", 0, '/', 0, kIndefinite},
    {"InfinityMinusInfinity", kInf, '-', kInf, kIndefinite},
    {"InfinityPlusMinusInfinity", kInf, '+', -kInf, kIndefinite},
    {"ZeroTimesInfinity", 0, '*', kInf, kIndefinite},
    {"InfinityOverInfinity", -kInf, '/', kInf, kIndefinite},
    {"InfinityMinusMinusInfinity", kInf, '-', -kInf, kInf},
    {"InfinityPlusOne", kInf, '+', 1, kInf},
    {"MinusInfinityTimesMinusTwo", -kInf, '*', -2, kInf},
    {"InfinityOverZero", kInf, '/', 0, kInf},
    {"FiveOverMinusInfinity", 5, '/', -kInf, -0.0},
    {"MinusFiveTimesZero", -5, '*', 0, -0.0},
    {"MinusZeroOverFive", -0.0, '/', 5, -0.0},
    {"NumberMinusItselfIsPlusZero", 2.5, '-', 2.5, 0.0},
    {"MinusNumberPlusItselfIsPlusZero", -2.5, '+', 2.5, 0.0},
    {"MinusZeroPlusMinusZero", -0.0, '+', -0.0, -0.0},
    {"MinusZeroMinusZero", -0.0, '-', 0.0, -0.0},
    {"ZeroPlusMinusZero", 0.0, '+', -0.0, 0.0},
    {"MinusZeroMinusMinusZero", -0.0, '-', -0.0, 0.0},
    {"TenToThe308TimesTen", 1e308, '*', 10, kInf},
    {"MinusTenToThe308TimesTen", -1e308, '*', 10, -kInf},
    {"LargestPlusHalfItsStepOverflows", DBL_MAX, '+', 0x1p970, kInf},
    {"LargestTimesOneStays", DBL_MAX, '*', 1, DBL_MAX},
    {"SmallestNormalHalvedIsSubnormal", 0x1p-1022, '/', 2, 0x0.8p-1022},
    {"HalfTheSmallestSubnormalIsZero", kSmallestSubnormal, '*', 0.5, 0.0},
    {"ThreeHalvesOfSmallestSubnormalGoToTwo", 0x0.0000000000003p-1022, '*', 0.5,
     0x0.0000000000002p-1022},
    {"SubnormalsAddUpToSmallestNormal", 0x0.fffffffffffffp-1022, '+', kSmallestSubnormal,
     0x1p-1022},
    {"SubnormalsDivide", 0x0.0000000000003p-1022, '/', 0x0.0000000000002p-1022, 1.5},
    {"NegativeUnderflowKeepsSign", -0x1p-1000, '*', 0x1p-100, -0.0},
    {"OnePlusSmallestSubnormal", 1, '+', kSmallestSubnormal, 1},
    {"OneMinusSmallestSubnormal", 1, '-', kSmallestSubnormal, 1},
    {"OneTenthPlusTwoTenths", 0.1, '+', 0.2, 0x1.3333333333334p-2},
    {"OneThird", 1, '/', 3, 0x1.5555555555555p-2},
    {"SevenPlusThree", 7, '+', 3, 10},
    {"NineOverTwo", 9, '/', 2, 4.5},
});

class SpecialValueTest : public testing::TestWithParam<Row>
{
};

TEST_P(SpecialValueTest, GivesExpectedBits)
{
    ExpectAllFormsGive(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, SpecialValueTest, testing::ValuesIn(kSpecialRows),
                         [](const testing::TestParamInfo<Row> &info) { return info.param.name; });

// What the x87 does with NaN operands, found by trying it: both operands are loaded from doubles
// into registers first, which quiets a signalling NaN; a single NaN operand is the result; of
// two NaNs the one with the larger significand wins, and of two with equal significands the one
// without the sign bit.
constexpr auto kNaNRows = std::to_array<Row>({
    {"QuietNaNPassesThrough", FromBits(0x7FF8000000000123), '+', 1, FromBits(0x7FF8000000000123)},
    {"SubtractingKeepsTheSignOfNaN", 1, '-', FromBits(0xFFF8000000000456),
     FromBits(0xFFF8000000000456)},
    {"SignallingNaNIsQuieted", FromBits(0x7FF0000000000001), '*', 2, FromBits(0x7FF8000000000001)},
    {"NaNBeatsInfinityMinusInfinity", kInf, '-', FromBits(0x7FF8000000000007),
     FromBits(0x7FF8000000000007)},
    {"NaNTimesZero", 0, '*', FromBits(0xFFF4000000000000), FromBits(0xFFFC000000000000)},
    {"LargerSignificandWinsSecond", FromBits(0x7FF8000000000001), '+', FromBits(0xFFF8000000000002),
     FromBits(0xFFF8000000000002)},
    {"LargerSignificandWinsFirst", FromBits(0xFFF8000000000002), '/', FromBits(0x7FF8000000000001),
     FromBits(0xFFF8000000000002)},
    {"QuietedSignallingNaNCompetesBySignificand", FromBits(0x7FF8000000000000), '+',
     FromBits(0x7FF0000000000001), FromBits(0x7FF8000000000001)},
    {"QuietBitDecidesNothingOnceQuieted", FromBits(0x7FF4000000000000), '-',
     FromBits(0x7FFC000000000000), FromBits(0x7FFC000000000000)},
    {"EqualSignificandsPositiveWinsSecond", FromBits(0xFFF8000000000005), '-',
     FromBits(0x7FF8000000000005), FromBits(0x7FF8000000000005)},
    {"EqualSignificandsPositiveWinsFirst", FromBits(0x7FF8000000000005), '*',
     FromBits(0xFFF8000000000005), FromBits(0x7FF8000000000005)},
    {"EqualNegativeNaNsStayNegative", FromBits(0xFFFC000000000000), '+',
     FromBits(0xFFFC000000000000), FromBits(0xFFFC000000000000)},
    {"IndefiniteAgainstPositiveQuietNaN", kIndefinite, '/', FromBits(0x7FF8000000000000),
     FromBits(0x7FF8000000000000)},
});

class NaNOperandTest : public testing::TestWithParam<Row>
{
};

TEST_P(NaNOperandTest, PicksTheNaNAsTheHardwareDoes)
{
    ExpectAllFormsGive(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Arithmetic, NaNOperandTest, testing::ValuesIn(kNaNRows),
                         [](const testing::TestParamInfo<Row> &info) { return info.param.name; });

TEST(ApplyOperator, OtherSignReturnsFirstOperand)
{
    EXPECT_EQ(ApplyOperator(7, "x", 3), 7);
    EXPECT_EQ(ApplyOperator(7, "", 3), 7);
    EXPECT_EQ(ApplyOperator(7, "\xA1\xC3", 3), 7); // a GBK pair next to the division sign
}

#if defined(__x86_64__) || defined(__i386__)
unsigned short ReadX87ControlWord()
{
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

// Clears the exception flags first: earlier tests leave some set, and a set flag whose exception
// gets unmasked would trap at the next x87 instruction.
void WriteX87ControlWord(unsigned short word)
{
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

#if defined(__SSE__)
unsigned ReadMxcsr()
{
    unsigned value = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(value));
    return value;
}

void WriteMxcsr(unsigned value)
{
    __asm__ volatile("ldmxcsr %0" : : "m"(value));
}
#endif

TEST(SetArithmeticMode, SetsExtendedPrecisionNearestAndMasksEverything)
{
    WriteX87ControlWord(0x0E72); // 53-bit precision, round toward zero, three exceptions unmasked
#if defined(__SSE__)             // i386 without SSE has no MXCSR
    WriteMxcsr(0xFFC0);          // flush to zero, denormals are zero, round toward zero
#endif
    SetArithmeticMode();
    EXPECT_EQ(ReadX87ControlWord(), 0x037F);
#if defined(__SSE__)
    EXPECT_EQ(ReadMxcsr() & ~0x3Fu, 0x1F80u); // the low six bits are sticky exception flags
#endif
}

TEST(SetArithmeticMode, ReplacesDoublePrecisionThatWouldRoundOnce)
{
    if (!HasExtendedHardware())
        GTEST_SKIP() << "no extended format";
    const Row &row = kDoubleRoundingRows[0].row; // 1 + (2^-53 + 2^-80)
    WriteX87ControlWord(0x027F);                 // 53-bit precision, as a C run time may leave it
    const double once = ApplyOperatorHardware(row.first, OperatorOf(row.op), row.second);
    SetArithmeticMode();
    const double twice = ApplyOperatorHardware(row.first, OperatorOf(row.op), row.second);
    EXPECT_EQ(Hex(ToBits(once)), Hex(ToBits(kDoubleRoundingRows[0].direct)));
    EXPECT_EQ(Hex(ToBits(twice)), Hex(ToBits(row.expected)));
}
#endif

// Operand pairs for the differential test: a fixed seed, so a failure always comes back.
class OperandSource
{
public:
    explicit OperandSource(std::uint64_t seed) : random_(seed) {}

    // Whether the last pair was built to land near a halfway point or a range end, where
    // rounding twice differs from rounding once.
    bool LastNearHalfway() const { return lastNearHalfway_; }

    std::pair<double, double> Next()
    {
        const std::uint64_t kind = Below(7);
        lastNearHalfway_ = kind >= 4;
        switch (kind) {
        case 0:
            return {FromBits(random_()), FromBits(random_())};
        case 1:
            return NearExponents();
        case 2:
            return WithSubnormal();
        case 3:
            return WithSpecial();
        case 4:
            return SumNearHalfway();
        case 5:
            return ProductOrQuotientNearHalfway();
        default:
            return NearRangeEnds();
        }
    }

private:
    std::uint64_t Below(std::uint64_t bound) { return random_() % bound; }

    Bits Sign() { return (random_() & 1) << 63; }

    Bits Fraction() { return random_() & 0xFFFFFFFFFFFFF; }

    // A fraction with few set bits now and then, since ones at the ends matter most.
    Bits ShapedFraction()
    {
        switch (Below(4)) {
        case 0:
            return Fraction() >> Below(52);
        case 1:
            return Fraction() << Below(52) & 0xFFFFFFFFFFFFF;
        case 2:
            return 0xFFFFFFFFFFFFF ^ (Bits{1} << Below(52));
        default:
            return Fraction();
        }
    }

    double Make(Bits sign, int field, Bits fraction)
    {
        field = field < 0 ? 0 : field > 2046 ? 2046 : field;
        return FromBits(sign | Bits{static_cast<unsigned>(field)} << 52 | fraction);
    }

    int Field() { return static_cast<int>(Below(2047)); }

    std::pair<double, double> NearExponents()
    {
        const int field = Field();
        const Bits fraction = ShapedFraction();
        const int near = field + static_cast<int>(Below(7)) - 3;
        if (Below(2) == 0) // nearly equal magnitudes: cancellation
            return {Make(Sign(), field, fraction),
                    Make(Sign(), near, (fraction + Below(9) - 4) & 0xFFFFFFFFFFFFF)};
        return {Make(Sign(), field, fraction), Make(Sign(), near, ShapedFraction())};
    }

    std::pair<double, double> WithSubnormal()
    {
        const double subnormal = Make(Sign(), 0, ShapedFraction());
        double other = 0;
        switch (Below(4)) {
        case 0:
            other = Make(Sign(), 0, ShapedFraction());
            break;
        case 1:
            other = Make(Sign(), static_cast<int>(Below(64)), ShapedFraction());
            break;
        case 2:
            other = Make(Sign(), 1000 + static_cast<int>(Below(47)), ShapedFraction());
            break;
        default:
            other = Make(Sign(), 1900 + static_cast<int>(Below(147)), ShapedFraction());
            break;
        }
        return Below(2) == 0 ? std::pair{subnormal, other} : std::pair{other, subnormal};
    }

    double Special()
    {
        switch (Below(8)) {
        case 0:
            return FromBits(Sign()); // zero
        case 1:
            return FromBits(Sign() | 0x7FF0000000000000); // infinity
        case 2:
            return FromBits(Sign() | 0x7FF8000000000000 | (Fraction() >> Below(52))); // quiet
        case 3:
            return FromBits(Sign() | 0x7FF0000000000000 | (Fraction() >> (Below(51) + 1) | 1));
        case 4:
            return FromBits(Sign() | 0x7FF8000000000000 | Below(4)); // NaNs that tie often
        case 5:
            return FromBits(Sign() | 1); // smallest subnormal
        case 6:
            return FromBits(Sign() | 0x7FEFFFFFFFFFFFFF); // largest
        default:
            return FromBits(Sign() | 0x0010000000000000); // smallest normal
        }
    }

    std::pair<double, double> WithSpecial()
    {
        const double special = Special();
        const double other = Below(2) == 0 ? Special() : FromBits(random_());
        return Below(2) == 0 ? std::pair{special, other} : std::pair{other, special};
    }

    // a + b within 2^-12 of a step of a from the halfway point: b is half a step of a, times
    // 1 + 2^-k or 1 - 2^-k.
    std::pair<double, double> SumNearHalfway()
    {
        const double a = Make(Sign(), Field(), ShapedFraction());
        int exponent = 0;
        std::frexp(a, &exponent);
        const double ratio = 1.0 + (Below(2) == 0 ? 1 : -1) * std::ldexp(1.0, -12 - int(Below(41)));
        const double b = std::ldexp(ratio, exponent - 54) * (Below(2) == 0 ? 1 : -1);
        return {a, b};
    }

    // (1 + m * 2^-52) * (1 - 2^-53) and (1 + m * 2^-52) / (1 - 2^-53) lie within m * 2^-105 of a
    // halfway point; the powers of two spread the results over the whole range.
    std::pair<double, double> ProductOrQuotientNearHalfway()
    {
        const Bits m = random_() >> (24 + Below(40));
        const double a = Make(Sign(), Field(), m & 0xFFFFFFFFFFFFF);
        const double b = Make(Sign(), Field(), 0xFFFFFFFFFFFFF); // (1 - 2^-53) * 2^(field - 1022)
        return {a, b};
    }

    // Exponents whose sum or difference puts a product or quotient near overflow or into the
    // subnormal range.
    std::pair<double, double> NearRangeEnds()
    {
        const int first = Field();
        static constexpr int kTargets[] = {2046, 1, -52, -10};
        const int target = kTargets[Below(4)] + static_cast<int>(Below(5)) - 2;
        // field(a * b) ~ first + second - 1023; field(a / b) ~ first - second + 1023
        const int second = Below(2) == 0 ? target - first + 1023 : first + 1023 - target;
        return {Make(Sign(), first, ShapedFraction()), Make(Sign(), second, ShapedFraction())};
    }

    std::mt19937_64 random_;
    bool lastNearHalfway_ = false;
};

constexpr int kDifferentialPairs = 1 << 20;

// DESKCALC_DIFFERENTIAL_PAIRS=N checks only the first N of the other pairs, for slow (emulated)
// processors; the pairs built to land near a halfway point are always checked, all of them.
int OtherPairsToCheck()
{
    const char *const text = std::getenv("DESKCALC_DIFFERENTIAL_PAIRS");
    return text != nullptr && *text != '\0' ? std::atoi(text) : kDifferentialPairs;
}

TEST(ApplyOperatorPortable, MatchesHardwareOnAMillionPairs)
{
    if (!HasExtendedHardware())
        GTEST_SKIP() << "no extended format to compare with";
    OperandSource source(20240611);
    constexpr char kFaces[] = {'+', '-', '*', '/'};
    const int otherPairs = OtherPairsToCheck();
    int mismatches = 0;
    int doubleRoundings = 0; // results that differ from a single rounding to double
    for (int i = 0; i < kDifferentialPairs; ++i) {
        const auto [first, second] = source.Next();
        if (i >= otherPairs && !source.LastNearHalfway())
            continue;
        for (const char face : kFaces) {
            const Operator op = OperatorOf(face);
            const Bits portable = ToBits(ApplyOperatorPortable(first, op, second));
            const Bits hardware = ToBits(ApplyOperatorHardware(first, op, second));
            if (portable != hardware && ++mismatches <= 10)
                ADD_FAILURE() << Hex(ToBits(first)) << ' ' << face << ' ' << Hex(ToBits(second))
                              << ": portable " << Hex(portable) << ", hardware " << Hex(hardware);
            if (FLT_EVAL_METHOD == 0 && !std::isnan(FromBits(hardware))) {
                double direct = 0;
                switch (face) {
                case '+':
                    direct = first + second;
                    break;
                case '-':
                    direct = first - second;
                    break;
                case '*':
                    direct = first * second;
                    break;
                default:
                    direct = first / second;
                    break;
                }
                doubleRoundings += ToBits(direct) != hardware ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The constructed pairs must really reach the cases where rounding twice matters.
    if (FLT_EVAL_METHOD == 0) {
        EXPECT_GT(doubleRoundings, 10000);
    }
}

} // namespace
} // namespace deskcalc
