// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The two conversions against the standard library's, on the same inputs in the same run:
// TextToNumber against strtod and std::from_chars, NumberToText against snprintf("%.13g") and
// std::to_chars(general, 13). Three kinds of input: entries as they are typed on the keys,
// results as the display shows them (13 significant digits), and random doubles (17 digits).
// The standard routines round ties to even and write other texts; they are the yardstick for
// speed only.

#include "number_to_text.h"
#include "text_to_number.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kInputs = 4096; // a power of two, so the index wraps with a mask
constexpr std::uint64_t kSeed = 20261216;

enum class Kind { Typed, Results, Random };

// Entries as typed: 1 to 17 bytes, digits with at most one point, no leading zeros except "0.".
std::string TypedEntry(std::mt19937_64 &random)
{
    std::uniform_int_distribution<int> length(1, 17);
    std::uniform_int_distribution<int> digit(0, 9);
    const int n = length(random);
    std::string text;
    const int point = std::uniform_int_distribution<int>(-n, n - 1)(random); // < 0: no point
    for (int i = 0; i < n; ++i) {
        if (i == point && i > 0) {
            text += '.';
            continue;
        }
        int d = digit(random);
        if (i == 0 && d == 0)
            d = 1;
        text += char('0' + d);
    }
    return text;
}

// Values of the three kinds, as doubles.
std::vector<double> Values(Kind kind)
{
    std::mt19937_64 random(kSeed + static_cast<std::uint64_t>(kind));
    std::vector<double> values;
    values.reserve(kInputs);
    while (values.size() < kInputs) {
        double value = 0.0;
        switch (kind) {
        case Kind::Typed:
            value = std::strtod(TypedEntry(random).c_str(), nullptr);
            break;
        case Kind::Results: {
            // Quotients and products of typed entries: what the display shows after "=".
            const double a = std::strtod(TypedEntry(random).c_str(), nullptr);
            const double b = std::strtod(TypedEntry(random).c_str(), nullptr);
            value = (random() & 1) != 0 ? a / b : a * b;
            break;
        }
        case Kind::Random:
            value = std::bit_cast<double>(random());
            break;
        }
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

// Texts of the three kinds: typed entries as typed, results with 13 significant digits in the
// display's own form, random doubles with the 17 digits that name them exactly.
std::vector<std::string> Texts(Kind kind)
{
    std::vector<std::string> texts;
    texts.reserve(kInputs);
    if (kind == Kind::Typed) {
        std::mt19937_64 random(kSeed);
        while (texts.size() < kInputs)
            texts.push_back(TypedEntry(random));
        return texts;
    }
    for (const double value : Values(kind)) {
        if (kind == Kind::Results) {
            texts.push_back(deskcalc::NumberToText(value));
        } else {
            char buffer[32];
            const int n = std::snprintf(buffer, sizeof buffer, "%.17g", value);
            texts.emplace_back(buffer, static_cast<std::size_t>(n));
        }
    }
    return texts;
}

const std::vector<std::string> &TextsOf(Kind kind)
{
    static const std::vector<std::string> typed = Texts(Kind::Typed);
    static const std::vector<std::string> results = Texts(Kind::Results);
    static const std::vector<std::string> random = Texts(Kind::Random);
    return kind == Kind::Typed ? typed : kind == Kind::Results ? results : random;
}

const std::vector<double> &ValuesOf(Kind kind)
{
    static const std::vector<double> typed = Values(Kind::Typed);
    static const std::vector<double> results = Values(Kind::Results);
    static const std::vector<double> random = Values(Kind::Random);
    return kind == Kind::Typed ? typed : kind == Kind::Results ? results : random;
}

void LabelOf(benchmark::State &state, Kind kind)
{
    state.SetLabel(kind == Kind::Typed     ? "typed entries"
                   : kind == Kind::Results ? "13-digit results"
                                           : "random doubles");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// Text to number.

void BM_TextToNumber(benchmark::State &state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const auto &texts = TextsOf(kind);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(deskcalc::TextToNumber(texts[i++ & (kInputs - 1)]));
    }
    LabelOf(state, kind);
}

void BM_Strtod(benchmark::State &state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const auto &texts = TextsOf(kind);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::strtod(texts[i++ & (kInputs - 1)].c_str(), nullptr));
    }
    LabelOf(state, kind);
}

void BM_FromChars(benchmark::State &state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const auto &texts = TextsOf(kind);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string &text = texts[i++ & (kInputs - 1)];
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    }
    LabelOf(state, kind);
}

// Number to text.

void BM_NumberToText(benchmark::State &state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const auto &values = ValuesOf(kind);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(deskcalc::NumberToText(values[i++ & (kInputs - 1)]));
    }
    LabelOf(state, kind);
}

// The other two produce a std::string too, so that all three pay for one small string.
void BM_Snprintf(benchmark::State &state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const auto &values = ValuesOf(kind);
    std::size_t i = 0;
    for (auto _ : state) {
        char buffer[32];
        const int n = std::snprintf(buffer, sizeof buffer, "%.13g", values[i++ & (kInputs - 1)]);
        std::string text(buffer, static_cast<std::size_t>(n));
        benchmark::DoNotOptimize(text);
    }
    LabelOf(state, kind);
}

void BM_ToChars(benchmark::State &state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const auto &values = ValuesOf(kind);
    std::size_t i = 0;
    for (auto _ : state) {
        char buffer[32];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, values[i++ & (kInputs - 1)],
                          std::chars_format::general, 13);
        std::string text(buffer, result.ptr);
        benchmark::DoNotOptimize(text);
    }
    LabelOf(state, kind);
}

void Kinds(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("kind")->DenseRange(0, 2);
}

} // namespace

BENCHMARK(BM_TextToNumber)->Apply(Kinds);
BENCHMARK(BM_Strtod)->Apply(Kinds);
BENCHMARK(BM_FromChars)->Apply(Kinds);
BENCHMARK(BM_NumberToText)->Apply(Kinds);
BENCHMARK(BM_Snprintf)->Apply(Kinds);
BENCHMARK(BM_ToChars)->Apply(Kinds);

BENCHMARK_MAIN();
