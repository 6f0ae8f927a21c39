// Places by name: what a plan's --place costs on the 24,000 places of the
// gazetteer, each look-up one pass over their names folded.

#include <benchmark/benchmark.h>

#include "places/Gazetteer.h"

namespace vesperin {
namespace {

// A name of one place, one with a region code, and one the nearest names
// are sought for.
void BM_FindPlaces(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FindPlaces("Berlin"));
}
BENCHMARK(BM_FindPlaces)->Unit(benchmark::kMillisecond);

void BM_FindPlacesWithRegionCode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FindPlaces("Denver, CO"));
}
BENCHMARK(BM_FindPlacesWithRegionCode)->Unit(benchmark::kMillisecond);

// What a plan by place does: the place, then the near spellings of far more people.
void BM_PlaceWithNearSpellings(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<Place> places = FindPlaces("Sidney");
        benchmark::DoNotOptimize(NearSpellings("Sidney", places.front()));
    }
}
BENCHMARK(BM_PlaceWithNearSpellings)->Unit(benchmark::kMillisecond);

void BM_NearestNames(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(NearestNames("Berln", kNearestNames));
}
BENCHMARK(BM_NearestNames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesperin

BENCHMARK_MAIN();
