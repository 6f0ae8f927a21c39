// The night plan's ephemeris: what one ERFA call costs (so how many nodes a
// day can be afforded), what a node grid and an altitude sample cost, and
// 400 nights of every event at a few sites.

#include <benchmark/benchmark.h>

#include <erfa.h>

#include "ephemeris/SkyEvents.h"

namespace vesperin {
namespace {

// ERFA takes a Julian date in two parts; keeping this large whole part fixed and passing the small
// offset apart preserves the precision of the time of day.
constexpr double kFirstNight = 2447893.0;  // 1990 January 1, 12h UT
constexpr int kNights = 400;

void BM_EraMoon98(benchmark::State& state) {
    double pv[2][3];
    double t = 0;
    for (auto _ : state) {
        eraMoon98(kFirstNight, t, pv);
        benchmark::DoNotOptimize(pv);
        // Steps of 0.37 day change both date and time of day from call to call, and the return to
        // 0 keeps the argument within about 400 days however many iterations run.
        t = t < 400 ? t + 0.37 : 0;
    }
}
BENCHMARK(BM_EraMoon98);

void BM_EraEpv00(benchmark::State& state) {
    double pvh[2][3];
    double pvb[2][3];
    double t = 0;
    for (auto _ : state) {
        // The returned status goes to DoNotOptimize, which keeps the result in use; the
        // heliocentric and barycentric vectors land in the two arrays.
        benchmark::DoNotOptimize(eraEpv00(kFirstNight, t, pvh, pvb));
        t = t < 400 ? t + 0.37 : 0;
    }
}
BENCHMARK(BM_EraEpv00);

void BM_EraPlan94(benchmark::State& state) {
    double pv[2][3];
    double t = 0;
    for (auto _ : state) {
        // Planet 3 is the Earth-Moon barycentre in this routine, not the Earth itself.
        benchmark::DoNotOptimize(eraPlan94(kFirstNight, t, 3, pv));
        t = t < 400 ? t + 0.37 : 0;
    }
}
BENCHMARK(BM_EraPlan94);

// The matrix with the shortened IAU 2000B nutation; its counterpart below uses the full 2000A
// series, so the pair shows what the extra terms cost.
void BM_EraPnm00b(benchmark::State& state) {
    double m[3][3];
    double t = 0;
    for (auto _ : state) {
        eraPnm00b(kFirstNight, t, m);
        benchmark::DoNotOptimize(m);
        t = t < 400 ? t + 0.37 : 0;
    }
}
BENCHMARK(BM_EraPnm00b);

void BM_EraPnm06a(benchmark::State& state) {
    double m[3][3];
    double t = 0;
    for (auto _ : state) {
        eraPnm06a(kFirstNight, t, m);
        benchmark::DoNotOptimize(m);
        t = t < 400 ? t + 0.37 : 0;
    }
}
BENCHMARK(BM_EraPnm06a);

void BM_SkyNodes400Nights(benchmark::State& state) {
    // The nodes are built and dropped within each iteration, so allocation and release count in
    // the time as well.
    for (auto _ : state) benchmark::DoNotOptimize(BuildSkyNodes(kFirstNight, kFirstNight + kNights));
}
BENCHMARK(BM_SkyNodes400Nights)->Unit(benchmark::kMillisecond);

void BM_MoonAltitudeSample(benchmark::State& state) {
    // Nodes and site are made before the loop and stay out of the timing; only the sample itself
    // is measured.
    const SkyNodes nodes = BuildSkyNodes(kFirstNight, kFirstNight + kNights);
    const SiteFrame site = MakeSiteFrame({2.35, 48.86});
    double t = kFirstNight;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MoonAboveHorizon(nodes, site, t));
        // 0.0123 day is about 18 minutes, so some 32,500 samples sweep the whole grid before the
        // time starts over, and the lookups do not keep hitting one node.
        t = t < kFirstNight + kNights ? t + 0.0123 : kFirstNight;
    }
}
BENCHMARK(BM_MoonAltitudeSample);

void BM_SunAltitudeSample(benchmark::State& state) {
    // Same grid, site and steps as for the moon, so the two sample costs can be compared directly.
    const SkyNodes nodes = BuildSkyNodes(kFirstNight, kFirstNight + kNights);
    const SiteFrame site = MakeSiteFrame({2.35, 48.86});
    double t = kFirstNight;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SunAltitude(nodes, site, t));
        t = t < kFirstNight + kNights ? t + 0.0123 : kFirstNight;
    }
}
BENCHMARK(BM_SunAltitudeSample);

// Latitude (degrees) in the argument; longitude of Paris. Nodes included.
void BM_Events400Nights(benchmark::State& state) {
    const SiteFrame site = MakeSiteFrame({2.35, double(state.range(0))});
    for (auto _ : state) {
        const SkyNodes nodes = BuildSkyNodes(kFirstNight, kFirstNight + kNights);
        int crossings = 0;
        for (int k = 0; k < kNights; ++k) {
            // The first night starts at 12h UT, so each window runs from noon to noon. One window
            // ends where the next begins, and the 400 together cover exactly the span the nodes
            // were built for.
            const SkyWindow w = SolveSkyWindow(nodes, site, kFirstNight + k, kFirstNight + k + 1,
                                               TwilightKind::Astronomical);
            crossings += int(w.sun.crossings.size() + w.twilight.crossings.size() + w.moon.crossings.size());
        }
        // The sum draws on all three crossing lists, so none of the solving can be dropped as
        // unused.
        benchmark::DoNotOptimize(crossings);
    }
}
// From the equator to well inside the polar circle: at 70 and 83 degrees there are days on which
// the sun does not cross the horizon at all.
BENCHMARK(BM_Events400Nights)->Arg(0)->Arg(49)->Arg(70)->Arg(83)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesperin

BENCHMARK_MAIN();
