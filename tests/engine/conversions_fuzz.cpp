// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Feeds byte strings to FoldFullWidth, TextToNumber and NumberToText and checks what must hold
// for every input; the first failure prints the input in hex and aborts. Built twice: as a
// standalone driver with a fixed seed, which ctest runs, and (with clang) as a libFuzzer target.

#include "conversion_oracle.h"
#include "number_to_text.h"
#include "text.h"
#include "text_to_number.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace deskcalc {
namespace {

[[noreturn]] void Fail(const char *what, std::string_view input, const std::string &detail)
{
    std::fprintf(stderr, "conversions_fuzz: %s\n  input bytes:", what);
    for (const char c : input)
        std::fprintf(stderr, " %02X", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n  %s\n", detail.c_str());
    std::abort();
}

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string Show(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (%a)", value, value);
    return text;
}

// Significant digits of a finite display text: its digits before any "e", leading zeros not
// counted.
int SignificantDigits(const Text &text)
{
    int count = 0;
    for (const char c : text.substr(0, text.find('e'))) {
        if ((c >= '1' && c <= '9') || (c == '0' && count > 0))
            ++count;
    }
    return count;
}

void CheckNumberToText(std::string_view input, double value)
{
    const Text text = NumberToText(value);
    if (text.empty())
        Fail("NumberToText gave an empty text", input, Show(value));
    if (text != oracle::ReferenceNumberToText(value))
        Fail("NumberToText differs from the exact expansion", input,
             Show(value) + " -> " + text + ", want " + oracle::ReferenceNumberToText(value));
    if (!std::isfinite(value))
        return;
    if (SignificantDigits(text) > 13 || text.size() > 20)
        Fail("NumberToText wrote too much", input, text);
    const double back = TextToNumber(text);
    if (!SameBits(back, oracle::ReferenceTextToNumber(text)))
        Fail("a display text reads back wrongly", input, text + " -> " + Show(back));
    if (std::fabs(value) >= DBL_MIN && std::fabs(back) >= DBL_MIN && !std::isinf(back)) {
        // 13 digits: within half a unit of the 13th digit, plus the 17-digit step.
        if (std::fabs(back - value) > 5.01e-13 * std::fabs(value))
            Fail("a display text is too far from its number", input, text + " for " + Show(value));
        if (NumberToText(back) != text)
            Fail("a display text does not survive reading back", input,
                 text + " -> " + Show(back) + " -> " + NumberToText(back));
    }
}

void CheckConversions(std::string_view input)
{
    const Text folded = FoldFullWidth(input);
    if (folded.size() > input.size() || FoldFullWidth(folded) != folded)
        Fail("FoldFullWidth grew or changed on a second fold", input, folded);
    const double number = TextToNumber(input);
    if (!SameBits(number, oracle::ReferenceTextToNumber(input)))
        Fail("TextToNumber differs from the exact reference", input,
             Show(number) + ", want " + Show(oracle::ReferenceTextToNumber(input)));
    if (!SameBits(number, TextToNumber(folded)))
        Fail("TextToNumber changed with the fold", input, Show(number));
    CheckNumberToText(input, number);
    if (input.size() >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, input.data(), sizeof raw);
        CheckNumberToText(input, raw);
    }
}

#ifndef DESKCALC_LIBFUZZER // libFuzzer makes its own inputs
// Mostly what a number is made of, some full-width forms and white space, zero bytes, lone lead
// bytes and arbitrary bytes.
std::string RandomInput(std::mt19937_64 &random)
{
    static constexpr auto kPieces = std::to_array<std::string_view>({
        "0",
        "1",
        "2",
        "5",
        "7",
        "9",
        "0",
        "00000",
        "99999",
        "12345678901234567",
        ".",
        ".",
        "e",
        "E",
        "d",
        "D",
        "+",
        "-",
        " ",
        "\t",
        "\xA3\xB0",
        "\xA3\xB9",
        "\xA3\xAE",
        "\xA3\xAD",
        "\xA3\xAB",
        "\xA3\xE5",
        "\xA1\xA1",
        "\xA1\xC1",
        "#",
        "x",
        std::string_view("\0", 1),
        "\xA3",
        "\xFF",
        "9007199254740993",
        "4503599627370496.5", // halfway: the smaller magnitude
    });
    const std::size_t length = random() % 8 == 0 ? random() % 400 : random() % 30;
    std::string input;
    while (input.size() < length) {
        if (random() % 8 == 0)
            input += static_cast<char>(random());
        else
            input += kPieces[random() % kPieces.size()];
    }
    return input;
}
#endif

} // namespace
} // namespace deskcalc

#ifdef DESKCALC_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    deskcalc::CheckConversions({reinterpret_cast<const char *>(data), size});
    return 0;
}
#else
int main(int argc, char **argv)
{
    char *end = nullptr;
    const long count = argc > 1 ? std::strtol(argv[1], &end, 10) : 6000;
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    if (argc > 3 || count < 0 || (argc > 1 && *end != '\0')) {
        std::fprintf(stderr, "usage: conversions_fuzz [count [seed]]\n");
        return 2;
    }
    std::mt19937_64 random(seed);
    for (long i = 0; i < count; ++i) {
        deskcalc::CheckConversions(deskcalc::RandomInput(random));
        // Any bit pattern, NaNs and subnormals included, through NumberToText.
        deskcalc::CheckNumberToText("", std::bit_cast<double>(random()));
    }
    std::printf("conversions_fuzz: %ld inputs (seed %lu), every check held\n", count, seed);
    return 0;
}
#endif
