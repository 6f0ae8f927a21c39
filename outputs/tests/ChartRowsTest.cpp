// The rows the chart and the printable calendar share: instants placed at
// their clock time across clock changes, labels kept apart and inside the
// row, the months of a run.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outputs/ChartRows.h"

namespace vesperin {
namespace {

// A night of `hours` from day number 100 with one change `atHours` into it.
PlanNight NightWithChange(double hours, double atHours, int beforeMinutes, int afterMinutes) {
    PlanNight night;
    night.start = 100;
    night.end = 100 + hours / 24;
    night.clockChanges = {{100 + atHours / 24, beforeMinutes, afterMinutes}};
    return night;
}

PlanNight PlainNight() {
    PlanNight night;
    night.start = 100;
    night.end = 101;
    return night;
}

constexpr double kTolerance = 1e-9;

TEST(ChartRowsTest, InstantsStandAtTheirClockTime) {
    // Berlin 2024-03-31: 02:00 CET is 14 h after noon, then 03:00 CEST.
    const PlanNight spring = NightWithChange(23, 14, 60, 120);
    // 2024-10-27: 03:00 CEST is 15 h after noon, then 02:00 CET.
    const PlanNight autumn = NightWithChange(25, 15, 120, 60);
    // Lord Howe Island: the clocks go forward by half an hour at 02:00.
    const PlanNight half = NightWithChange(23.5, 14, 630, 660);
    const struct {
        const char* what;
        PlanNight night;
        double hours, axis;
    } cases[] = {
        {"no change", PlainNight(), 16.5, 16.5},
        {"spring, before", spring, 13.5, 13.5},
        {"spring, 04:41 CEST: 15h41m after noon, 16h41m on the clock", spring, 15 + 41.0 / 60, 16 + 41.0 / 60},
        {"spring, on the change: the clock after it", spring, 14, 15},
        {"spring, the next noon", spring, 23, 24},
        {"autumn, 02:30 CEST", autumn, 14.5, 14.5},
        {"autumn, 02:30 CET", autumn, 15.5, 14.5},
        {"autumn, the next noon", autumn, 25, 24},
        {"half an hour forward", half, 20, 20.5},
        // Apia skipped 2011-12-30: 00:00 on the 30th became 00:00 on the 31st.
        {"a day skipped: the same hour of the day", NightWithChange(24, 12, -600, 840), 17.7, 17.7},
    };
    for (const auto& c : cases) EXPECT_NEAR(RowClock(c.night).AxisHours(c.hours), c.axis, kTolerance) << c.what;
}

bool SameSpans(const std::vector<AxisSpan>& a, const std::vector<AxisSpan>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].axis.begin - b[i].axis.begin) > kTolerance ||
            std::abs(a[i].axis.end - b[i].axis.end) > kTolerance || a[i].lane != b[i].lane) {
            return false;
        }
    }
    return true;
}

std::string Shown(const std::vector<AxisSpan>& spans) {
    std::string text;
    for (const AxisSpan& s : spans) {
        text += "[" + std::to_string(s.axis.begin) + ", " + std::to_string(s.axis.end) + ") lane " +
                std::to_string(int(s.lane)) + " ";
    }
    return text;
}

// The hour the clocks skip holds nothing; the hour they repeat holds the
// first time round in the upper half of the bar, the second in the lower.
TEST(ChartRowsTest, SpansAcrossAChangeAreSplitAtTheClock) {
    const PlanNight spring = NightWithChange(23, 14, 60, 120);
    const PlanNight autumn = NightWithChange(25, 15, 120, 60);
    const struct {
        const char* what;
        PlanNight night;
        Interval hours;
        std::vector<AxisSpan> placed;
    } cases[] = {
        {"no change", PlainNight(), {3, 20}, {{{3, 20}, Lane::Whole}}},
        {"cut to the row", PlainNight(), {-2, 30}, {{{0, 24}, Lane::Whole}}},
        {"spring: the dark from 20:30 to 05:00 CEST", spring, {8.5, 16},
         {{{8.5, 14}, Lane::Whole}, {{15, 17}, Lane::Whole}}},
        {"spring: after the change only", spring, {15, 20}, {{{16, 21}, Lane::Whole}}},
        {"autumn: 01:00 CEST to 04:00 CET", autumn, {13, 17},
         {{{13, 14}, Lane::Whole}, {{14, 15}, Lane::Upper}, {{14, 15}, Lane::Lower}, {{15, 16}, Lane::Whole}}},
        {"autumn: the moon rises at 02:30 CEST", autumn, {14.5, 25},
         {{{14.5, 15}, Lane::Upper}, {{14, 15}, Lane::Lower}, {{15, 24}, Lane::Whole}}},
        {"autumn: a span before the repeated hour", autumn, {2, 10}, {{{2, 10}, Lane::Whole}}},
    };
    for (const auto& c : cases) {
        const std::vector<AxisSpan> placed = RowClock(c.night).Place(c.hours);
        EXPECT_TRUE(SameSpans(placed, c.placed)) << c.what << ": " << Shown(placed);
    }
}

TEST(ChartRowsTest, SkippedAndChangedHours) {
    const struct {
        const char* what;
        PlanNight night;
        std::vector<Interval> skipped, changes;
    } cases[] = {
        {"no change", PlainNight(), {}, {}},
        {"spring", NightWithChange(23, 14, 60, 120), {{14, 15}}, {{14, 15}}},
        {"autumn", NightWithChange(25, 15, 120, 60), {}, {{14, 15}}},
        {"half an hour forward", NightWithChange(23.5, 14, 630, 660), {{14, 14.5}}, {{14, 14.5}}},
    };
    const auto same = [](const std::vector<Interval>& a, const std::vector<Interval>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::abs(a[i].begin - b[i].begin) > kTolerance || std::abs(a[i].end - b[i].end) > kTolerance) {
                return false;
            }
        }
        return true;
    };
    for (const auto& c : cases) {
        const RowClock clock(c.night);
        EXPECT_TRUE(same(clock.Skipped(), c.skipped)) << c.what;
        EXPECT_TRUE(same(clock.Changes(), c.changes)) << c.what;
    }
}

TEST(ChartRowsTest, LabelsGoWhereTheyMeetNoOther) {
    const struct {
        const char* what;
        std::vector<LabelBox> labels;
        std::vector<PlacedLabel> placed;
    } cases[] = {
        {"apart: one line", {{2, 1}, {5, 1}, {8, 1}}, {{2, 0}, {5, 0}, {8, 0}}},
        // London 2026-12-24, 15:55SS and 16:08MR: 13 minutes apart.
        {"close: the second under the first", {{3.92, 1.3}, {4.13, 1.3}}, {{3.92, 0}, {4.13, 1}}},
        {"three close: three lines", {{10, 1}, {10.2, 1}, {10.4, 1}}, {{10, 0}, {10.2, 1}, {10.4, 2}}},
        {"a fourth further on: back on the first line", {{10, 1}, {10.2, 1}, {11.5, 1}}, {{10, 0}, {10.2, 1}, {11.5, 0}}},
        {"the gap counts", {{1, 1}, {2.05, 1}}, {{1, 0}, {2.05, 1}}},
        // Tromso 2026-12-03, 12:07MS: into the row at its left end.
        {"left edge", {{0.12, 1.3}}, {{0.65, 0}}},
        {"right edge", {{23.9, 1.3}}, {{23.35, 0}}},
        {"wider than the row: its start in view", {{12, 30}}, {{15, 0}}},
    };
    for (const auto& c : cases) {
        const std::vector<PlacedLabel> placed = PlaceLabels(c.labels, 0, 24, 0.1);
        ASSERT_EQ(placed.size(), c.placed.size()) << c.what;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_NEAR(placed[i].centre, c.placed[i].centre, kTolerance) << c.what << " " << i;
            EXPECT_EQ(placed[i].line, c.placed[i].line) << c.what << " " << i;
        }
    }
}

TEST(ChartRowsTest, MonthsOfARun) {
    NightPlan plan;
    for (const CivilDate& date : {CivilDate{2024, 1, 30}, CivilDate{2024, 1, 31}, CivilDate{2024, 2, 1},
                                  CivilDate{2024, 12, 31}, CivilDate{2025, 1, 1}}) {
        PlanNight night = PlainNight();
        night.night.date = date;
        plan.nights.push_back(night);
    }
    const std::vector<MonthOfNights> months = MonthsOf(plan);
    ASSERT_EQ(months.size(), 4u);
    const struct {
        std::size_t first, count;
        const char* title;
    } expected[] = {{0, 2, "January 2024"}, {2, 1, "February 2024"}, {3, 1, "December 2024"}, {4, 1, "January 2025"}};
    for (std::size_t i = 0; i < months.size(); ++i) {
        EXPECT_EQ(months[i].first, expected[i].first) << i;
        EXPECT_EQ(months[i].count, expected[i].count) << i;
        EXPECT_EQ(MonthTitle(months[i]), expected[i].title) << i;
    }
}

// A night without sunrise or sunset says which it is, among its labels.
TEST(ChartRowsTest, PolarNightsSayWhich) {
    NightPlan plan;
    PlanNight sun = PlainNight();
    sun.night.noSunEvent = true;
    sun.night.sunUp = {{0, 24}};
    PlanNight dark = PlainNight();
    dark.night.noSunEvent = true;
    dark.night.events = {{EventCode::TwilightEnds, 5}, {EventCode::TwilightStarts, 18}};
    PlanNight plain = PlainNight();
    plain.night.events = {{EventCode::Sunset, 5}, {EventCode::Sunrise, 19}};
    const ChartRow sunRow = RowFigures(plan, sun);
    const ChartRow darkRow = RowFigures(plan, dark);
    const ChartRow plainRow = RowFigures(plan, plain);
    EXPECT_TRUE(sunRow.midnightSun && !sunRow.polarNight);
    EXPECT_TRUE(darkRow.polarNight && !darkRow.midnightSun);
    EXPECT_FALSE(plainRow.polarNight || plainRow.midnightSun);
    ASSERT_EQ(sunRow.labels.size(), 1u);
    EXPECT_EQ(sunRow.labels[0].text, kMidnightSunWords);
    EXPECT_TRUE(sunRow.labels[0].polarWords);
    ASSERT_EQ(darkRow.labels.size(), 3u);
    EXPECT_EQ(darkRow.labels[2].text, kPolarNightWords);
    ASSERT_EQ(plainRow.labels.size(), 2u);
}

std::string Shown(const std::vector<Curve>& curves) {
    std::string text;
    for (const Curve& curve : curves) {
        text += "[";
        for (const CurvePoint& p : curve) text += " (" + std::to_string(p.axis) + ", " + std::to_string(p.degrees) + ")";
        text += " ] ";
    }
    return text;
}

bool SameCurves(const std::vector<Curve>& a, const std::vector<Curve>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (std::size_t j = 0; j < a[i].size(); ++j) {
            if (std::abs(a[i][j].axis - b[i][j].axis) > kTolerance ||
                std::abs(a[i][j].degrees - b[i][j].degrees) > kTolerance) {
                return false;
            }
        }
    }
    return true;
}

// An altitude curve is drawn where it is up, its ends on the horizon where
// it crosses it, and each stretch of the night at its clock time.
TEST(ChartRowsTest, CurvesCutAtTheHorizonAndWhereTheClocksChange) {
    const struct {
        const char* what;
        Curve curve;
        std::vector<Curve> up;
    } horizon[] = {
        {"rises and sets", {{0, -10}, {6, 20}, {12, -10}}, {{{2, 0}, {6, 20}, {10, 0}}}},
        {"sets and rises", {{0, 10}, {6, -10}, {12, 10}}, {{{0, 10}, {3, 0}}, {{9, 0}, {12, 10}}}},
        {"touches the horizon: nothing to draw", {{0, -10}, {6, 0}, {12, -10}}, {}},
        {"never up", {{0, -10}, {12, -1}}, {}},
        {"up throughout", {{0, 1}, {12, 50}}, {{{0, 1}, {12, 50}}}},
    };
    for (const auto& c : horizon) {
        const std::vector<Curve> up = AboveHorizon(c.curve);
        EXPECT_TRUE(SameCurves(up, c.up)) << c.what << ": " << Shown(up);
    }
    const Curve rising = {{12, 10}, {13, 20}, {16, 50}};
    const struct {
        const char* what;
        PlanNight night;
        std::vector<Curve> placed;
    } clocks[] = {
        {"no change", PlainNight(), {rising}},
        // Forward at 14 h: the rest an hour on, from the altitude at the change.
        {"spring", NightWithChange(23, 14, 60, 120), {{{12, 10}, {13, 20}, {14, 30}}, {{15, 30}, {17, 50}}}},
        // Back at 15 h: the rest an hour back, over the hour shown twice.
        {"autumn", NightWithChange(25, 15, 120, 60), {{{12, 10}, {13, 20}, {15, 40}}, {{14, 40}, {15, 50}}}},
        // Back between two samples: the point at the change worked out between them.
        {"autumn, between samples", NightWithChange(25, 12.5, 120, 60),
         {{{12, 10}, {12.5, 15}}, {{11.5, 15}, {12, 20}, {15, 50}}}},
    };
    for (const auto& c : clocks) {
        const std::vector<Curve> placed = RowClock(c.night).PlaceCurve(rising);
        EXPECT_TRUE(SameCurves(placed, c.placed)) << c.what << ": " << Shown(placed);
    }
    // The last hour of a 25-hour night, and of a 23-hour one, at the axis's end.
    const std::vector<Curve> longer = RowClock(NightWithChange(25, 3, 120, 60)).PlaceCurve({{24, 10}, {25, 20}});
    EXPECT_TRUE(SameCurves(longer, {{{23, 10}, {24, 20}}})) << Shown(longer);
    const std::vector<Curve> shorter = RowClock(NightWithChange(23, 20, 60, 120)).PlaceCurve({{22, 10}, {23, 20}});
    EXPECT_TRUE(SameCurves(shorter, {{{23, 10}, {24, 20}}})) << Shown(shorter);
}

// A curve keeps the points that draw it within the tolerance: a straight
// stretch its ends, a smooth altitude a few, a sharp turn its corner.
TEST(ChartRowsTest, CurvesKeepThePointsTheyNeed) {
    EXPECT_TRUE(SameCurves({Simplified({{0, 10}, {1, 20}, {2, 30}, {3, 40}}, 0.25)}, {{{0, 10}, {3, 40}}}));
    EXPECT_TRUE(SameCurves({Simplified({{0, 10}, {1, 30}, {2, 10}}, 0.25)}, {{{0, 10}, {1, 30}, {2, 10}}}));
    // A jump at one instant keeps both its ends.
    EXPECT_TRUE(SameCurves({Simplified({{0, 10}, {1, 10}, {1, 30}, {2, 30}}, 0.25)},
                           {{{0, 10}, {1, 10}, {1, 30}, {2, 30}}}));
    Curve altitude;  // M 31 from Berlin: 10 to 79 degrees over a day
    for (int i = 0; i <= 96; ++i) altitude.push_back({i * 0.25, 44.5 + 34.5 * std::cos((i * 0.25 - 14) * 3.14159 / 12)});
    const Curve kept = Simplified(altitude, 0.25);
    EXPECT_LT(kept.size(), altitude.size() / 3);
    std::size_t k = 0;
    for (const CurvePoint& p : altitude) {
        while (k + 1 < kept.size() && kept[k + 1].axis < p.axis) ++k;
        const CurvePoint& a = kept[k];
        const CurvePoint& b = kept[std::min(k + 1, kept.size() - 1)];
        const double drawn = b.axis > a.axis ? a.degrees + (p.axis - a.axis) / (b.axis - a.axis) * (b.degrees - a.degrees)
                                             : a.degrees;
        EXPECT_NEAR(drawn, p.degrees, 0.25) << p.axis;
    }
}

// The moonlit dark time's shades: dark without the moon's light, the
// twilight colour from 1.5 magnitudes on, in tenths of a magnitude between.
TEST(ChartRowsTest, MoonlitDarkTimeShadedByTheMoonsBrightening) {
    const struct {
        double magnitudes;
        ChartColour colour;
    } shades[] = {
        {0, kDarkColour},
        {0.04, kDarkColour},
        {0.3, {0x22, 0x31, 0x4f}},  // a fifth of the way: 0x0f + (0x6f - 0x0f) / 5 = 34.2, ...
        {1.5, kTwilightColour},
        {4, kTwilightColour},
    };
    for (const auto& c : shades) EXPECT_EQ(HexColour(MoonlitColour(c.magnitudes)), HexColour(c.colour)) << c.magnitudes;
    EXPECT_NE(HexColour(MoonlitColour(0.06)), HexColour(kDarkColour));

    NightPlan plan;
    PlanNight night = PlainNight();
    night.night.dark = {{6, 18}};
    night.night.moonUp = {{10, 24}};
    // The moon rises at 11 h, highest at 17 h; its light grows through the night.
    for (int i = 0; i <= 96; ++i) {
        const double hours = i * kMoonSampleHours;
        night.night.moonSamples.push_back({hours, 30 - 5 * std::abs(hours - 17), hours / 8});
    }
    const ChartRow row = RowFigures(plan, night);
    ASSERT_FALSE(row.moonlit.empty());
    EXPECT_TRUE(row.moonlitDark);
    EXPECT_NEAR(row.moonlit.front().placed.axis.begin, 10, kTolerance);
    EXPECT_NEAR(row.moonlit.back().placed.axis.end, 18, kTolerance);
    for (std::size_t i = 1; i < row.moonlit.size(); ++i) {
        EXPECT_NEAR(row.moonlit[i].placed.axis.begin, row.moonlit[i - 1].placed.axis.end, kTolerance);
        EXPECT_GT(row.moonlit[i].colour.red, row.moonlit[i - 1].colour.red) << "lighter as the light grows";
    }
    EXPECT_EQ(HexColour(row.moonlit.back().colour), HexColour(kTwilightColour));  // 1.5 mag from 12 h
    ASSERT_EQ(row.moonCurve.size(), 1u);
    EXPECT_NEAR(row.moonCurve[0].front().axis, 11, kTolerance);
    EXPECT_NEAR(row.moonCurve[0].back().axis, 23, kTolerance);

    // A thin moon's light under half a step: moonlit, but as dark as dark.
    for (MoonSample& sample : night.night.moonSamples) sample.brighteningMagnitudes = 0.02;
    const ChartRow thin = RowFigures(plan, night);
    EXPECT_TRUE(thin.moonlitDark);
    EXPECT_TRUE(thin.moonlit.empty());
    // A plan as filed has no samples: no shades and no curve.
    night.night.moonSamples.clear();
    const ChartRow filed = RowFigures(plan, night);
    EXPECT_FALSE(filed.moonlitDark);
    EXPECT_TRUE(filed.moonlit.empty() && filed.moonCurve.empty());
}

}  // namespace
}  // namespace vesperin

namespace vesperin {
namespace {

// A target's limit against a horizon on its row: at every point drawn, the
// larger of the plan's limit and the profile at the target's azimuth then;
// a vertical edge drawn upright (two points a second apart); the hidden
// hours shaded where the night says.
TEST(ChartRowsTest, HorizonLimitFollowsTheProfile) {
    NightPlan plan;
    // A wall of 50 degrees from azimuth 100 to 140, 20 degrees elsewhere.
    plan.options.horizon = MakeHorizonProfile(
        "wall", {{0, 20, {}}, {100, 20, {}}, {100, 50, {}}, {140, 50, {}}, {140, 20, {}}});
    const PlanNight night = PlainNight();
    TargetNight target;
    target.declinationRadians = 10 * kDegreesToRadians;
    target.hourAngleAtStartRadians = -2.5;  // rising in the east a few hours in
    target.sinLatitude = std::sin(40 * kDegreesToRadians);
    target.cosLatitude = std::cos(40 * kDegreesToRadians);
    target.hidden = {{3, 4.5}};
    const double floor = 30;
    const HorizonFigure figure =
        TargetHorizon(night, target, MakeAltitudeLimit(*plan.options.horizon, floor));
    ASSERT_FALSE(figure.lower.empty());
    const TargetTrack track = TrackOfNight(target);
    bool upright = false;
    for (const Curve& curve : figure.lower) {
        for (std::size_t i = 0; i < curve.size(); ++i) {
            const SkyDirection d = DirectionAt(track, curve[i].axis);
            EXPECT_GE(d.altitudeRadians, 0) << "drawn only while the target is up";
            const double expected =
                std::max(floor, LimitAt(*plan.options.horizon, d.azimuthRadians / kDegreesToRadians).lowerDegrees);
            // Beside an edge the point a second off may stand on either side.
            if (i > 0 && curve[i].axis - curve[i - 1].axis < 2.5 / 3600) {
                upright = upright || std::fabs(curve[i].degrees - curve[i - 1].degrees) > 15;
                continue;
            }
            EXPECT_NEAR(curve[i].degrees, expected, 1e-9) << curve[i].axis;
        }
    }
    EXPECT_TRUE(upright) << "the wall's edge";
    // It rises about 3 hours in (cos H = -tan 40 tan 10): the line starts
    // within a quarter hour of it.
    EXPECT_LT(figure.lower.front().front().axis, 3.3);
    EXPECT_TRUE(figure.upper.empty()) << "no upper limit in the profile";
    ASSERT_EQ(figure.hidden.size(), 1u);
    EXPECT_NEAR(figure.hidden[0].axis.begin, 3, kTolerance);
    EXPECT_NEAR(figure.hidden[0].axis.end, 4.5, kTolerance);
}

}  // namespace
}  // namespace vesperin
