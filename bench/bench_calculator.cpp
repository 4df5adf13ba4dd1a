// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// One million random key actions through the Calculator, with a plain text holder as the entry
// and a display that does nothing, so the figure is the engine's own work per key.

#include "apply_operator.h"
#include "calculator.h"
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

// The eighteen keys; the operator keys use the engine's GBK signs.
const auto kKeys = std::to_array<void (*)(Calculator &)>({
    [](Calculator &calc) { calc.PressDigit("0"); },
    [](Calculator &calc) { calc.PressDigit("1"); },
    [](Calculator &calc) { calc.PressDigit("2"); },
    [](Calculator &calc) { calc.PressDigit("3"); },
    [](Calculator &calc) { calc.PressDigit("4"); },
    [](Calculator &calc) { calc.PressDigit("5"); },
    [](Calculator &calc) { calc.PressDigit("6"); },
    [](Calculator &calc) { calc.PressDigit("7"); },
    [](Calculator &calc) { calc.PressDigit("8"); },
    [](Calculator &calc) { calc.PressDigit("9"); },
    [](Calculator &calc) { calc.PressPoint(); },
    [](Calculator &calc) { calc.PressOperator(deskcalc::kOperatorSigns[0]); },
    [](Calculator &calc) { calc.PressOperator(deskcalc::kOperatorSigns[1]); },
    [](Calculator &calc) { calc.PressOperator(deskcalc::kOperatorSigns[2]); },
    [](Calculator &calc) { calc.PressOperator(deskcalc::kOperatorSigns[3]); },
    [](Calculator &calc) { calc.PressEquals(); },
    [](Calculator &calc) { calc.PressBackspace(); },
    [](Calculator &calc) { calc.PressClear(); },
});
constexpr std::size_t kFirstNonDigit = 10;

// Key indices drawn with a fixed seed; digitsOnly keeps to the ten digit keys.
std::vector<std::uint8_t> KeySequence(bool digitsOnly)
{
    std::mt19937_64 random(20240611);
    const std::size_t count = digitsOnly ? kFirstNonDigit : kKeys.size();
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
            kKeys[key](calc);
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
