// The sun's side of a run beside the floor its trigonometry sets: each timed
// routine has a twin loop of as many bare sin calls as it makes
// trigonometric calls (sin, cos, tan, atan).

#include <benchmark/benchmark.h>

#include "astro/Angles.h"
#include "bench/BenchSupport.h"
#include "sun/SolarPosition.h"
#include "runs/SunRun.h"
#include "sun/SunSearch.h"

namespace vesperin {
namespace {

// Trigonometric calls: 12 in the solar longitude (two Kepler corrections);
// 25 per evaluation of the geometry, three per date, plus 24 once per date
// for nutation and obliquity.
constexpr int kSolarLongitudeTrig = 12;
constexpr int kSearchTrig = 3 * 25 + 24;
constexpr int kRunDates = 400;

void BM_SolarLongitude(benchmark::State& state) {
    float dayNumber = 32873.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolarLongitude(dayNumber));
        dayNumber = dayNumber < 33273 ? dayNumber + 1 : 32873.5f;
    }
}
BENCHMARK(BM_SolarLongitude);

void BM_SunEventSearchOneDate(benchmark::State& state) {
    AstroContext context;
    context.latitudeRadians = DegToRad(45);
    float day = 1;
    for (auto _ : state) {
        ClearDateCaches(context);
        SetWorkingDate(context, {1, day, 1990});
        benchmark::DoNotOptimize(SunEventSearch(context, -120));
        day = day < 365 ? day + 1 : 1;
    }
}
BENCHMARK(BM_SunEventSearchOneDate);

void BM_SunRun400Dates(benchmark::State& state) {
    RunParameters values;
    values.dayCount = kRunDates - 1;
    values.longitude = -120;
    values.latitudeRadians = DegToRad(45);
    values.day = 1;
    values.month = 1;
    values.year = 1990;
    values.zoneHours = 8;
    for (auto _ : state) {
        AstroContext context;
        EventTable table;
        ComputeSunEvents(values, context, DayProgress{}, table);
        benchmark::DoNotOptimize(table.riseTime.data());
    }
}
BENCHMARK(BM_SunRun400Dates)->Unit(benchmark::kMillisecond);

BENCHMARK(bench::BareSine)->Arg(kSolarLongitudeTrig)->Arg(kSearchTrig);
BENCHMARK(bench::BareSine)->Arg(kSearchTrig * kRunDates)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesperin

BENCHMARK_MAIN();
