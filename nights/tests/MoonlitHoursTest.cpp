// The moonlit hours still good against the verdict sampled densely: the
// scan that steps over the hours a bound on the moonlight's rate leaves
// alone loses no span of a minute or more, and finds each change where the
// dense samples put it. Sites north and south, a lunation, the zenith and
// points on and off the moon's path (some pass within a degree of it),
// with the default limit, a loose one and moon avoidance.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "ephemeris/TopocentricMoon.h"
#include "nights/MoonlitHours.h"
#include "nights/SolvedNights.h"
#include "nights/tests/TestRuns.h"

namespace vesperin {
namespace {

constexpr double kDenseStepHours = 40.0 / 3600;

// The spans in which `usable` holds, sampled every kDenseStepHours.
template <class F>
std::vector<Interval> DenseSpans(const std::vector<Interval>& moonlit, const F& usable) {
    std::vector<Interval> spans;
    for (const Interval& span : moonlit) {
        double since = -1;
        for (double t = span.begin;; t = std::min(t + kDenseStepHours, span.end)) {
            const bool good = usable(t);
            if (good && since < 0) since = t;
            if (!good && since >= 0) {
                spans.push_back({since, t});
                since = -1;
            }
            if (t == span.end) break;
        }
        if (since >= 0) spans.push_back({since, span.end});
    }
    return spans;
}

// Every span of `a` of two minutes or more meets one of `b` whose ends lie
// within the dense step (and the halving's few seconds) of its own.
void EachFoundIn(const std::vector<Interval>& a, const std::vector<Interval>& b, const std::string& what) {
    const double slack = kDenseStepHours + 5.0 / 3600;
    for (const Interval& span : a) {
        if (span.end - span.begin < 2.0 / 60) continue;
        bool found = false;
        for (const Interval& other : b) {
            if (std::fabs(other.begin - span.begin) <= slack && std::fabs(other.end - span.end) <= slack) found = true;
        }
        EXPECT_TRUE(found) << what << " span " << span.begin << "-" << span.end << " h";
    }
}

TEST(MoonlitHours, NoSpanLostAgainstDenseSampling) {
    struct Site {
        double longitude, latitude;
    };
    const Site sites[] = {{13.4, 52.5}, {-70.7, -30.2}, {36.8, -1.3}, {18.95, 69.65}};
    // Zenith, M 31, and points of the ecliptic the moon passes in the month.
    const std::optional<std::pair<double, double>> points[] = {
        std::nullopt, std::pair(10.68, 41.27), std::pair(30.0, 12.0), std::pair(120.0, 20.4), std::pair(210.0, -8.3),
        std::pair(300.0, -19.9)};
    struct Limits {
        double brightening;
        bool avoidance;
    };
    const Limits limits[] = {{0.3, false}, {0.3, true}, {0.1, false}, {1.0, false}, {1.0, true}, {2.5, false}};
    int spans = 0;
    int shortSpans = 0;
    for (const Site& s : sites) {
        const RunParameters values = testing::TestRun(float(s.longitude), float(s.latitude), 2024, 3, 1, 30);
        const SolvedNights solved = SolveNights(values, EventTable{}, EventTable{}, PlanOptions{});
        const SkyNodes& nodes = solved.nodes;
        const SiteFrame& site = solved.site;
        for (std::size_t n = 0; n < solved.nights.size(); ++n) {
            const double startJd = JulianDateFromDayNumber(solved.windows[n].start);
            // The whole time the moon is up, day and night: the model cares not for the sun.
            const std::vector<Interval>& moonUp = solved.nights[n].moonUp;
            for (const auto& point : points) {
                std::optional<Vector3> direction;
                if (point) direction = DirectionOf(point->first * kDegreesToRadians, point->second * kDegreesToRadians);
                for (const Limits& l : limits) {
                    if (l.avoidance && !direction) continue;
                    PlanOptions options;
                    options.moonBrighteningLimit = l.brightening;
                    if (l.avoidance) options.moonAvoidance = MoonAvoidance{};
                    const auto usable = [&](double hours) {
                        const MoonlightAt light =
                            MoonlightAtPoint(nodes, site, startJd + hours / 24, direction, options.sky);
                        if (light.brighteningMagnitudes > l.brightening) return false;
                        return !l.avoidance ||
                               light.separationDegrees >= AvoidanceDegrees(MoonAvoidance{}, light.daysFromFullMoon);
                    };
                    const std::vector<Interval> dense = DenseSpans(moonUp, usable);
                    const std::vector<Interval> found = UsableMoonlit(nodes, site, startJd, moonUp, direction, options);
                    const std::string what = "night " + std::to_string(n) + " point " +
                                             (point ? std::to_string(point->first) : std::string("zenith")) +
                                             " limit " + std::to_string(l.brightening) + (l.avoidance ? " avoiding" : "");
                    EachFoundIn(dense, found, what + " dense");
                    EachFoundIn(found, dense, what + " found");
                    for (const Interval& span : dense) {
                        ++spans;
                        if (span.end - span.begin < 10.0 / 60 && span.end - span.begin >= 2.0 / 60) ++shortSpans;
                    }
                }
            }
        }
    }
    // Enough spans, and short ones among them (a ten-minute grid alone
    // would miss a span between two of its samples).
    EXPECT_GT(spans, 300);
    EXPECT_GT(shortSpans, 3);
}

}  // namespace
}  // namespace vesperin
