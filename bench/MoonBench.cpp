// The moon's side of a run beside the floor its trigonometry sets: each
// timed routine has a twin loop of as many bare sin calls as it makes
// trigonometric calls (sin, cos, tan, atan).

#include <benchmark/benchmark.h>

#include "astro/Angles.h"
#include "bench/BenchSupport.h"
#include "moon/LunarPosition.h"
#include "moon/MoonSearch.h"
#include "runs/MoonRun.h"

namespace vesperin {
namespace {

// Trigonometric calls: 131 in the lunar position; 145 per evaluation of the
// geometry, five per date, plus 24 once per date for nutation and obliquity.
constexpr int kLunarPositionTrig = 131;
constexpr int kSearchTrig = 5 * 145 + 24;
constexpr int kRunDates = 400;

void BM_LunarPosition(benchmark::State& state) {
    AstroContext context;
    context.dayNumberCurrent = 1;
    float dayNumber = 32873.5f;
    for (auto _ : state) {
        context.dayNumber = dayNumber;
        LunarPosition(context);
        benchmark::DoNotOptimize(context.moonLongitude);
        dayNumber = dayNumber < 33273 ? dayNumber + 1 : 32873.5f;
    }
}
BENCHMARK(BM_LunarPosition);

void BM_MoonEventSearchOneDate(benchmark::State& state) {
    AstroContext context;
    context.latitudeRadians = DegToRad(40);
    MoonEvents events;
    float day = 1;
    for (auto _ : state) {
        ClearDateCaches(context);
        SetWorkingDate(context, {1, day, 1990});
        benchmark::DoNotOptimize(MoonEventSearch(context, -100, events));
        day = day < 365 ? day + 1 : 1;
    }
}
BENCHMARK(BM_MoonEventSearchOneDate);

void BM_MoonRun400Dates(benchmark::State& state) {
    RunParameters parameters;
    PutSite({-100, 40, 7, "Bench"}, parameters);
    parameters.latitudeRadians = DegToRad(40);
    parameters.month = 1;
    parameters.day = 1;
    parameters.year = 1990;
    parameters.dayCount = kRunDates - 1;
    for (auto _ : state) {
        AstroContext context;
        EventTable table;
        ComputeMoonEventTable(parameters, context, DayProgress{}, table);
        SmoothEventTable(table, parameters.dayCount);
        benchmark::DoNotOptimize(table.riseTime.data());
    }
}
BENCHMARK(BM_MoonRun400Dates)->Unit(benchmark::kMillisecond);

// The floor: state.range(0) bare sin calls on arguments of the size the
// series take (up to some 60 radians).
BENCHMARK(bench::BareSine)->Arg(kLunarPositionTrig)->Arg(kSearchTrig);
BENCHMARK(bench::BareSine)->Arg(kSearchTrig * kRunDates)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesperin

BENCHMARK_MAIN();
