#pragma once
// What the benchmarks share: the floor that bare sin calls set for routines
// made mostly of trigonometry.

#include <benchmark/benchmark.h>

#include <cmath>

namespace vesperin::bench {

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
