#pragma once
// What the benchmarks share: a console that shows nothing, and the floor
// that bare sin calls set for routines made mostly of trigonometry.

#include <benchmark/benchmark.h>

#include <cmath>

#include "console/Console.h"

namespace vesperin::bench {

class NullConsole : public Console {
public:
    void Clear() override {}
    void MoveTo(int, int) override {}
    void Write(std::string_view) override {}
    void WriteLine(std::string_view) override {}
    std::optional<std::string> ReadLine() override { return std::nullopt; }
    void WaitForKey() override {}
};

// state.range(0) bare sin calls on changing arguments of the size the series
// take (a few turns).
inline void BareSine(benchmark::State& state) {
    const int calls = int(state.range(0));
    double argument = 0.1;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < calls; ++i) {
            sum += std::sin(argument);
            argument += 1.234567;
            if (argument > 60) argument -= 60;
        }
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace vesperin::bench
