// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The portable arithmetic against the x87 one, per operator, on the same fixed operand pairs.
// After the usual table it prints the ratio portable / hardware of the time per operation.

#include "apply_operator.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using deskcalc::Operator;

constexpr std::size_t kPairs = 4096; // small enough to stay in the first-level cache

struct Pair {
    double first;
    double second;
};

// Operand sets: what a calculator meets (finite, results in range) and any bit pattern
// (NaNs, infinities, subnormals and overflows included).
std::vector<Pair> MakePairs(bool anyBits)
{
    std::mt19937_64 random(20240611);
    std::vector<Pair> pairs(kPairs);
    for (Pair &pair : pairs) {
        const auto operand = [&] {
            if (anyBits)
                return std::bit_cast<double>(random());
            const std::uint64_t sign = (random() & 1) << 63;
            const std::uint64_t field = 1023 - 40 + random() % 81; // 2^-40 .. 2^40
            return std::bit_cast<double>(sign | field << 52 | (random() & 0xFFFFFFFFFFFFF));
        };
        pair = {operand(), operand()};
    }
    return pairs;
}

const std::vector<Pair> &Pairs(bool anyBits)
{
    static const std::vector<Pair> kInRange = MakePairs(false);
    static const std::vector<Pair> kAnyBits = MakePairs(true);
    return anyBits ? kAnyBits : kInRange;
}

template <double (*Apply)(double, Operator, double)>
void BM_Arithmetic(benchmark::State &state, Operator op, bool anyBits)
{
    deskcalc::SetArithmeticMode();
    const std::vector<Pair> &pairs = Pairs(anyBits);
    for (auto _ : state) {
        for (const Pair &pair : pairs)
            benchmark::DoNotOptimize(Apply(pair.first, op, pair.second));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * pairs.size()));
}

// Registers name/portable and name/hardware for one operator and operand set.
void RegisterPair(const std::string &name, Operator op, bool anyBits)
{
    benchmark::RegisterBenchmark((name + "/portable").c_str(),
                                 BM_Arithmetic<deskcalc::ApplyOperatorPortable>, op, anyBits);
    benchmark::RegisterBenchmark((name + "/hardware").c_str(),
                                 BM_Arithmetic<deskcalc::ApplyOperatorHardware>, op, anyBits);
}

// Whether the run stopped before it measured a time. Google Benchmark 1.8 replaced the run's
// error flag with the reason it was skipped (an error or a message; none is 0).
template <typename BenchmarkRun> bool MeasuredNothing(const BenchmarkRun &run)
{
    if constexpr (requires { run.error_occurred; })
        return run.error_occurred;
    else
        return run.skipped != decltype(run.skipped){};
}

// Prints the usual table, then portable / hardware for every pair of runs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that saved output reads as plain text.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With --benchmark_repetitions the median stands for the runs; otherwise the one run.
        for (const Run &run : runs) {
            if (MeasuredNothing(run))
                continue;
            if (run.run_type == Run::RT_Iteration && medians_.count(run.run_name.str()) == 0)
                cpuTime_[run.run_name.str()] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_.insert(run.run_name.str());
                cpuTime_[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream &out = GetOutputStream();
        out << "\nTime per operation, portable / hardware:\n";
        for (const auto &[name, time] : cpuTime_) {
            const std::string suffix = "/portable";
            if (name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string base = name.substr(0, name.size() - suffix.size());
            const auto hardware = cpuTime_.find(base + "/hardware");
            if (hardware != cpuTime_.end() && hardware->second > 0)
                out << "  " << std::left << std::setw(20) << base << std::right << std::fixed
                    << std::setprecision(2) << std::setw(8) << time / hardware->second << '\n';
        }
    }

private:
    std::map<std::string, double> cpuTime_; // by run name, without the aggregate's suffix
    std::set<std::string> medians_;
};

} // namespace

int main(int argc, char **argv)
{
    if (!deskcalc::HasExtendedHardware())
        std::printf("no extended format here: the hardware form is the portable one\n");
    const std::pair<const char *, Operator> operators[] = {{"Add", Operator::Add},
                                                           {"Subtract", Operator::Subtract},
                                                           {"Multiply", Operator::Multiply},
                                                           {"Divide", Operator::Divide}};
    for (const auto &[name, op] : operators)
        RegisterPair(std::string("InRange/") + name, op, false);
    for (const auto &[name, op] : operators)
        RegisterPair(std::string("AnyBits/") + name, op, true);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
