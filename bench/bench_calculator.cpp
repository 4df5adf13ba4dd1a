// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// One million random key actions through the Calculator, with a plain text holder as the entry
// and a display that does nothing, so the figure is the engine's own work per key.

#include "apply_operator.h"
#include "calculator.h"
#include "key.h"
#include "text_holder.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using deskcalc::Calculator;

class NullDisplay : public deskcalc::DisplayTarget
{
public:
    void SetCaption(const deskcalc::Text &) override {}

    void SetFontBold(bool) override {}

    void SetFontSize(int) override {}

    void SetFontFace(const deskcalc::Text &) override {}
};

constexpr std::size_t kKeyActions = 1'000'000;

// The ten digit keys come first among the keys.
constexpr auto kFirstNonDigit = static_cast<std::size_t>(deskcalc::Key::Equals);

// Key indices drawn with a fixed seed; digitsOnly keeps to the ten digit keys.
std::vector<std::uint8_t> KeySequence(bool digitsOnly)
{
    std::mt19937_64 random(20240611);
    const std::size_t count = digitsOnly ? kFirstNonDigit : deskcalc::kKeyNames.size();
    std::vector<std::uint8_t> keys(kKeyActions);
    for (std::uint8_t &key : keys)
        key = static_cast<std::uint8_t>(random() % count);
    return keys;
}

void BM_KeyActions(benchmark::State &state, bool digitsOnly)
{
    deskcalc::SetArithmeticMode();
    const std::vector<std::uint8_t> keys = KeySequence(digitsOnly);
    for (auto _ : state) {
        deskcalc::TextHolder entry;
        NullDisplay display;
        Calculator calc(entry, display);
        for (const std::uint8_t key : keys)
            deskcalc::Press(calc, static_cast<deskcalc::Key>(key));
        benchmark::DoNotOptimize(entry.ReadContent());
    }
    const auto actions = static_cast<double>(state.iterations()) * kKeyActions;
    state.counters["per_key"] =
        benchmark::Counter(actions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// All eighteen keys alike: about one key in six is an operator and one in eighteen is equals,
// so conversions and arithmetic run often.
BENCHMARK_CAPTURE(BM_KeyActions, AllKeys, false)->Unit(benchmark::kMillisecond);
// The digit keys alone: the typing path, without any conversion; the baseline for the above.
// The entry soon holds its 17 bytes, more than a short string keeps in place, so every read of
// it copies on the heap.
BENCHMARK_CAPTURE(BM_KeyActions, DigitKeysOnly, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
