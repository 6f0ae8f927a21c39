// Solved nights against the reference crossings of the ephemeris fixture
// (ephemeris/tests/data/event_reference.csv, written by make_event_fixture.py
// from an independent ephemeris): every event of each night within a minute,
// none missing or added, and the moon-free dark time within 2 minutes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "ephemeris/DeltaT.h"
#include "ephemeris/tests/EventFixture.h"
#include "nights/MoonlitHours.h"
#include "nights/SolvedNights.h"
#include "nights/tests/TestRuns.h"

namespace vesperin {
namespace {

using testing::FixtureSeries;

// The spans of [start, end) (day numbers) on the above side of a series
// when `above`, else on the other side.
std::vector<Interval> Spans(const FixtureSeries& series, double start, double end, bool above) {
    bool on = series.aboveAtStart == above;
    double since = start;
    std::vector<Interval> spans;
    for (const testing::FixtureEvent& e : series.events) {
        const double t = DayNumberFromJulianDate(e.jdUt);
        if (t < start) {
            on = e.rising == above;
            continue;
        }
        if (t >= end) break;
        const bool next = e.rising == above;
        if (on && !next) spans.push_back({(since - start) * 24, (t - start) * 24});
        if (!on && next) since = t;
        on = next;
    }
    if (on) spans.push_back({(since - start) * 24, (end - start) * 24});
    return spans;
}

struct RunCase {
    const char* site;     // fixture code
    float day, month, year, dayCount;
    float zoneHours;      // as INITAL.DAT holds it: hours subtracted from UT
};

TEST(SolvedNights, AgreeWithTheFixtureNightByNight) {
    const testing::EventFixture fixture = testing::ReadEventFixture();
    // The worked run's site for 80 nights of winter; the arctic run's for a
    // whole year of polar night, midnight sun and a circumpolar moon.
    const RunCase cases[] = {{"USA", 1, 1, 1990, 80, 7}, {"ARC", 1, 1, 1990, 360, 0}};
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.site);
        const auto site = std::find_if(fixture.sites.begin(), fixture.sites.end(),
                                       [&](const testing::FixtureSite& s) { return s.code == c.site; });
        ASSERT_NE(site, fixture.sites.end());
        const RunParameters values = testing::TestRun(float(site->longitudeDegrees), float(site->latitudeDegrees),
                                                      c.year, c.month, c.day, c.dayCount, c.zoneHours);
        const SolvedNights solved = SolveNights(values, EventTable{}, EventTable{}, PlanOptions{});
        ASSERT_EQ(int(solved.nights.size()), int(c.dayCount));

        const std::map<EventCode, std::pair<const char*, bool>> sources = {
            {EventCode::Sunrise, {"SUN", true}},         {EventCode::Sunset, {"SUN", false}},
            {EventCode::Moonrise, {"MOON", true}},       {EventCode::Moonset, {"MOON", false}},
            {EventCode::TwilightStarts, {"TW18", true}}, {EventCode::TwilightEnds, {"TW18", false}}};
        for (int k = 0; k < int(solved.nights.size()); ++k) {
            const Night& night = solved.nights[std::size_t(k)];
            const DayNumberWindow window = WindowOf(values, c.zoneHours, k);
            for (const auto& [code, source] : sources) {
                std::vector<double> want;
                for (const testing::FixtureEvent& e : site->series.at(source.first).events) {
                    const double t = DayNumberFromJulianDate(e.jdUt);
                    if (e.rising == source.second && t >= window.start && t < window.end) {
                        want.push_back(std::round((t - window.start) * 1440));
                    }
                }
                std::vector<double> got;
                for (const NightEvent& e : night.events) {
                    if (e.code == code) got.push_back(std::round(e.hours * 60));
                }
                ASSERT_EQ(got.size(), want.size()) << "night " << k << " " << CodeLetters(code);
                for (std::size_t i = 0; i < got.size(); ++i) {
                    EXPECT_LE(std::fabs(got[i] - want[i]), 1) << "night " << k << " " << CodeLetters(code);
                }
            }
            const double freeHours =
                OverlapHours(Spans(site->series.at("TW18"), window.start, window.end, false),
                             Spans(site->series.at("MOON"), window.start, window.end, false));
            EXPECT_NEAR(night.freeHours * 60, freeHours * 60, 2) << "night " << k;
            // The moon's sampled altitude, in time order to the window's end,
            // stands at the horizon of its rising (the limb 34' below the
            // horizon: the centre some 0.83 degree below it) at each of the
            // fixture's moonrises and moonsets: topocentric, at the right hours.
            const std::vector<MoonSample>& samples = night.moonSamples;
            ASSERT_EQ(samples.empty(), night.moonUp.empty()) << "night " << k;
            for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
                const double step = samples[i + 1].hours - samples[i].hours;
                const double middle = (samples[i].hours + samples[i + 1].hours) / 2;
                const bool up = std::any_of(night.moonUp.begin(), night.moonUp.end(), [&](const Interval& span) {
                    return span.begin <= middle && middle <= span.end;
                });
                EXPECT_GT(step, 0) << "night " << k << " sample " << i;
                if (up) {
                    EXPECT_LE(step, kMoonCurveHours + 1e-9) << "night " << k << " sample " << i;
                }
            }
            for (const testing::FixtureEvent& e : site->series.at("MOON").events) {
                const double hours = (DayNumberFromJulianDate(e.jdUt) - window.start) * 24;
                if (hours < 0 || hours >= (window.end - window.start) * 24) continue;
                const auto after = std::upper_bound(samples.begin(), samples.end(), hours,
                                                    [](double t, const MoonSample& s) { return t < s.hours; });
                ASSERT_TRUE(after != samples.begin() && after != samples.end()) << "night " << k << " moon event at " << hours;
                // The chart's straight line between the samples either side,
                // within its tolerance of the moon's path.
                const MoonSample& a = *(after - 1);
                const MoonSample& b = *after;
                const double altitude =
                    a.altitudeDegrees + (b.altitudeDegrees - a.altitudeDegrees) * (hours - a.hours) / (b.hours - a.hours);
                EXPECT_NEAR(altitude, -0.83, 0.1 + kMoonCurveToleranceDegrees)
                    << "night " << k << " moon event at " << hours;
            }
        }
    }
}

// The moon's samples carry the brightening by which the chart shades
// moonlit dark time: at both ends of every step that meets it, the model's
// own figure; such a step is half an hour at most, and a quarter hour where
// the shade's step changes across it.
TEST(SolvedNights, MoonSamplesCarryTheShade) {
    const RunParameters values = testing::TestRun(2.35f, 48.86f, 1990, 1, 1, 60, -1);  // Paris
    const PlanOptions options;
    const SolvedNights solved = SolveNights(values, EventTable{}, EventTable{}, options);
    int shadedSteps = 0;
    for (std::size_t k = 0; k < solved.nights.size(); ++k) {
        const Night& night = solved.nights[k];
        const double startJd = JulianDateFromDayNumber(solved.windows[k].start);
        const std::vector<Interval> moonlitDark = Intersection(night.dark, night.moonUp);
        const std::vector<MoonSample>& samples = night.moonSamples;
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
            const MoonSample& a = samples[i];
            const MoonSample& b = samples[i + 1];
            const bool meets = std::any_of(moonlitDark.begin(), moonlitDark.end(), [&](const Interval& span) {
                return std::min(span.end, b.hours) > std::max(span.begin, a.hours);
            });
            if (!meets) continue;
            ++shadedSteps;
            for (const MoonSample* s : {&a, &b}) {
                const double model =
                    MoonlightAtPoint(solved.nodes, solved.site, startJd + s->hours / kHoursPerDay, std::nullopt, options.sky)
                        .brighteningMagnitudes;
                EXPECT_EQ(s->brighteningMagnitudes, model) << "night " << k << " at " << s->hours;
            }
            const double step = b.hours - a.hours;
            EXPECT_LE(step, kMoonShadeHours + 1e-9) << "night " << k << " at " << a.hours;
            if (step > kMoonSampleHours + 1e-9) {
                EXPECT_EQ(ShadeStep(a.brighteningMagnitudes), ShadeStep(b.brighteningMagnitudes))
                    << "night " << k << " at " << a.hours;
            }
        }
    }
    EXPECT_GT(shadedSteps, 200);
}

}  // namespace
}  // namespace vesperin
