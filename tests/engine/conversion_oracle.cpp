// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The conversions' exact reference implementations, in slow and obvious big-number arithmetic.

#include "conversion_oracle.h"

#include "text.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace deskcalc::oracle {
namespace {

// Computes reference results for both conversions exactly, over base-10^9 limbs and decimal
// strings. Text is parsed into a Decimal, and NearestDouble finds its double by comparing it with
// the exact midpoints between neighbouring doubles. In the other direction a double is split into
// its bit fields, expanded to every decimal digit and rounded as a string. Both directions meet in
// DyadicValue, which expands m·2^e, and Compare relies on the stripped form that Normalised
// produces.
constexpr std::uint32_t kBase = 1000000000; // nine decimal digits per limb

// Little-endian base-10^9 natural number.
using Limbs = std::vector<std::uint32_t>;

// Works in place from the lowest limb up. Zero is the empty vector and stays empty.
void Multiply(Limbs &x, std::uint32_t factor) // factor < 2^32, limb·factor + carry < 2^64
{
    std::uint64_t carry = 0;
    for (auto &limb : x) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product % kBase);
        carry = product / kBase;
    }
    // A factor above 10^9, such as 5^13, can leave a carry of 10^9 or more, which needs two new
    // limbs.
    while (carry != 0) {
        x.push_back(static_cast<std::uint32_t>(carry % kBase));
        carry /= kBase;
    }
}

std::string DecimalDigits(const Limbs &x)
{
    std::string digits;
    for (auto it = x.rbegin(); it != x.rend(); ++it) {
        std::string limb = std::to_string(*it);
        // Limbs below the top one need their leading zeros back: {5, 1} is 1000000005, not 15. An
        // empty vector gives "".
        if (it != x.rbegin())
            limb.insert(0, 9 - limb.size(), '0');
        digits += limb;
    }
    return digits;
}

struct Fields {
    bool negative;
    int biased;
    std::uint64_t fraction;
};

Fields FieldsOf(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return {(bits >> 63) != 0, static_cast<int>((bits >> 52) & 0x7FF),
            bits & ((std::uint64_t{1} << 52) - 1)};
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the grammar the simple way: returns false when no mantissa digit is there.
bool ReadReference(std::string_view text, bool &negative, Decimal &value)
{
    const std::string s = FoldFullWidth(text); // ends at the first zero byte, like every text
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= 0x09 && s[i] <= 0x0D)))
        ++i;
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::string whole;
    std::string fraction;
    while (i < s.size() && IsDigit(s[i]))
        whole += s[i++];
    // A point counts after a whole digit or before a fraction digit, so "5." and ".5" are numbers
    // but "." alone is not.
    if (i < s.size() && s[i] == '.' &&
        (!whole.empty() || (i + 1 < s.size() && IsDigit(s[i + 1])))) {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            fraction += s[i++];
    }
    if (whole.empty() && fraction.empty())
        return false;
    long long exponent = 0;
    if (i < s.size() && std::string_view("eEdD").find(s[i]) != std::string_view::npos) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            negativeExponent = s[j++] == '-';
        // Without a digit here the marker is ignored: "5e" and "5e+" both read as 5.
        if (j < s.size() && IsDigit(s[j])) {
            // The cap keeps a long run of exponent digits from overflowing; once reached, 5201
            // stays 5201.
            for (; j < s.size() && IsDigit(s[j]); ++j)
                exponent = std::min(exponent * 10 + (s[j] - '0'), 5201LL);
            if (negativeExponent)
                exponent = -exponent;
        }
    }
    // Each fraction digit lowers the power by one: "1.25e3" becomes 125·10^(3-2), or 1250.
    value = Normalised(whole + fraction, exponent - static_cast<long long>(fraction.size()));
    return true;
}

// Rounds half up to keep digits by looking at the next digit alone. exponent is the decimal
// exponent of the first digit and grows when a carry runs off the front: "9996" kept to 3 becomes
// "100" with exponent one higher.
std::string RoundedDigits(std::string digits, std::size_t keep, int &exponent)
{
    // Pads short input with zeros so that digits[keep] exists.
    digits.resize(std::max(digits.size(), keep + 1), '0');
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        std::size_t i = keep;
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    return digits;
}

} // namespace

// "00120" with power 0 becomes "12" with power 1. Empty or all-zero input gives the zero Decimal,
// whose digits are "".
Decimal Normalised(const std::string &digits, long long power)
{
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {};
    const std::size_t last = digits.find_last_not_of('0');
    power += static_cast<long long>(digits.size() - 1 - last);
    return {digits.substr(first, last - first + 1), power};
}

Decimal DyadicValue(std::uint64_t m, int e)
{
    Limbs x;
    for (std::uint64_t rest = m; rest != 0; rest /= kBase)
        x.push_back(static_cast<std::uint32_t>(rest % kBase));
    long long power = 0;
    if (e >= 0) {
        for (int left = e; left > 0; left -= std::min(left, 29))
            Multiply(x, std::uint32_t{1} << std::min(left, 29));
    } else {
        // m·2^e = m·5^-e·10^e
        for (int left = -e; left > 0; left -= std::min(left, 13)) {
            std::uint32_t factor = 1;
            for (int i = 0; i < std::min(left, 13); ++i)
                factor *= 5;
            Multiply(x, factor);
        }
        power = e;
    }
    return Normalised(DecimalDigits(x), power);
}

// Subnormals have no implicit leading bit and share the exponent -1074. For normal numbers 1075 is
// the bias 1023 plus the 52 fraction bits: 1.0 has biased 1023 and gives 2^52·2^-52.
Decimal ExactMagnitude(double value)
{
    const Fields f = FieldsOf(value);
    if (f.biased == 0)
        return DyadicValue(f.fraction, -1074);
    return DyadicValue(f.fraction | (std::uint64_t{1} << 52), f.biased - 1075);
}

Decimal MidpointAbove(double lower)
{
    const Fields f = FieldsOf(lower);
    const std::uint64_t m = f.biased == 0 ? f.fraction : f.fraction | (std::uint64_t{1} << 52);
    const int e = f.biased == 0 ? -1074 : f.biased - 1075;
    // The neighbours are m·2^e and (m+1)·2^e, even where m+1 reaches the next binade, so halfway
    // is (2m+1)·2^(e-1).
    return DyadicValue(2 * m + 1, e - 1);
}

int Compare(const Decimal &a, const Decimal &b)
{
    if (a.digits.empty() || b.digits.empty())
        return a.digits.empty() == b.digits.empty() ? 0 : (a.digits.empty() ? -1 : 1);
    // Digit count plus power places the leading digit, which settles most sizes: 95 gives 2, 100
    // (1·10^2) gives 3. When they match, the strings decide: "12"·10 is below "125".
    const long long leadA = static_cast<long long>(a.digits.size()) + a.power;
    const long long leadB = static_cast<long long>(b.digits.size()) + b.power;
    if (leadA != leadB)
        return leadA < leadB ? -1 : 1;
    const int order = a.digits.compare(b.digits); // no trailing zeros: a prefix is smaller
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string ScientificText(const Decimal &value)
{
    if (value.digits.empty())
        return "0";
    return value.digits + "e" + std::to_string(value.power);
}

std::string PositionalText(const Decimal &value)
{
    if (value.digits.empty())
        return "0";
    if (value.power >= 0)
        return value.digits + std::string(static_cast<std::size_t>(value.power), '0');
    const auto fractionDigits = static_cast<std::size_t>(-value.power);
    // 125·10^-2 splits into "1.25"; with 125·10^-3 no whole digit is left, so the last return
    // gives "0.125".
    if (fractionDigits < value.digits.size())
        return value.digits.substr(0, value.digits.size() - fractionDigits) + "." +
               value.digits.substr(value.digits.size() - fractionDigits);
    return "0." + std::string(fractionDigits - value.digits.size(), '0') + value.digits;
}

double NearestDouble(const Decimal &value)
{
    if (value.digits.empty())
        return 0;
    // glibc's strtod is within one unit of the answer (exact but for ties): a start, then
    // walk until value lies in (midpoint below, midpoint above].
    double candidate = std::strtod(ScientificText(value).c_str(), nullptr);
    for (;;) {
        // Zero has no smaller magnitude to step to. From infinity the step down is to the largest
        // double, so a start that overflowed can come back.
        if (candidate != 0) {
            const double below = std::nextafter(candidate, 0.0);
            // Equality also steps down, which sends a tie to the smaller magnitude. The check
            // below uses a strict comparison, so the walk cannot bounce between two neighbours.
            if (Compare(value, MidpointAbove(below)) <= 0) {
                candidate = below;
                continue;
            }
        }
        if (!std::isinf(candidate) && Compare(value, MidpointAbove(candidate)) > 0) {
            candidate = std::nextafter(candidate, INFINITY);
            continue;
        }
        return candidate;
    }
}

double ReferenceTextToNumber(std::string_view text)
{
    bool negative = false;
    Decimal value;
    if (!ReadReference(text, negative, value))
        return 0.0;
    const double magnitude = NearestDouble(value);
    // "-0" therefore gives negative zero, while text without a number gives positive zero above.
    return negative ? -magnitude : magnitude;
}

bool IsExactTie(std::string_view text)
{
    bool negative = false;
    Decimal value;
    if (!ReadReference(text, negative, value) || value.digits.empty())
        return false;
    const double nearest = NearestDouble(value);
    // NearestDouble resolves ties downwards, so a tied value can only sit on the midpoint above
    // its result.
    return !std::isinf(nearest) && Compare(value, MidpointAbove(nearest)) == 0;
}

std::string ReferenceNumberToText(double value)
{
    const Fields f = FieldsOf(value);
    const std::string sign = f.negative ? "-" : "";
    if (f.biased == 0x7FF) {
        if (f.fraction == 0)
            return sign + "1.#INF";
        const bool quiet = (f.fraction & (std::uint64_t{1} << 51)) != 0;
        // Only the negative quiet NaN with no other fraction bit set is written as IND.
        if (f.negative && f.fraction == (std::uint64_t{1} << 51))
            return "-1.#IND";
        return sign + (quiet ? "1.#QNAN" : "1.#SNAN");
    }
    const Decimal exact = ExactMagnitude(value);
    // Returned without the sign, so negative zero also shows "0".
    if (exact.digits.empty())
        return "0";
    int exponent = static_cast<int>(static_cast<long long>(exact.digits.size()) + exact.power - 1);
    std::string digits = RoundedDigits(exact.digits, 17, exponent);
    // Rounding twice is part of the expected result: 1.2345678901235 is stored just below that
    // value, but 17 digits bring it up to the half, and 13 digits then give 1.234567890124.
    digits = RoundedDigits(digits, 13, exponent);
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text;
    // Tested after rounding, because a carry can change the form: 9999999999999.5 has exponent 12
    // before it and 13 after, and is written 1e+013.
    if (exponent < -4 || exponent >= 13) {
        text = digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        std::string magnitude = std::to_string(std::abs(exponent));
        // A finite double's exponent has at most three digits, so the padding count cannot go
        // below zero.
        text += std::string(exponent < 0 ? "e-" : "e+") + std::string(3 - magnitude.size(), '0') +
                magnitude;
    } else {
        // The power passed is that of the last digit: "45" with exponent 0 is 45·10^-1, written
        // 4.5.
        text = PositionalText(
            Normalised(digits, exponent - static_cast<long long>(digits.size()) + 1));
    }
    return sign + text;
}

} // namespace deskcalc::oracle
