// The nights of a plan with settings: a fixed zone of the tz database gives
// the plain solved plan's lines through the civil windows and clock. (The
// nights over clock changes: tests/end_to_end/check_plan_options.py.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "night/NightPlan.h"
#include "night/PlanNights.h"
#include "night/PlanText.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

const std::string kRuns = VESPERIN_SOURCE_DIR "/tests/end_to_end/data/";

std::vector<std::string> PlainLines(const std::string& run) {
    testing::InsideDirectory inside(kRuns + run);
    NightPlan plan;
    RunError error;
    EXPECT_TRUE(ReadNightPlan({}, plan, error)) << error.message;
    std::vector<std::string> lines;
    for (const Night& night : plan.nights) lines.push_back(NightLine(night));
    return lines;
}

PlannedRun Planned(const std::string& run, const PlanSettings& settings) {
    testing::InsideDirectory inside(kRuns + run);
    PlannedRun planned;
    RunError error;
    EXPECT_TRUE(ReadPlannedRun(settings, planned, error)) << error.message;
    return planned;
}

// The worked run is at zone 7 (UT-7), the arctic run at zone 0: the tz
// database's fixed zones of those offsets (Etc/GMT+7 is seven hours west).
TEST(PlanNightsTest, FixedCivilZoneGivesThePlainLines) {
    const struct {
        const char* run;
        const char* zone;
    } cases[] = {{"worked_run", "Etc/GMT+7"}, {"arctic_run", "Etc/UTC"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        PlanSettings settings;
        settings.plan.civilZone = CivilZone::Find(c.zone);
        ASSERT_TRUE(settings.plan.civilZone);
        const PlannedRun planned = Planned(c.run, settings);
        const std::vector<std::string> plain = PlainLines(c.run);
        ASSERT_EQ(planned.nights.size(), plain.size());
        for (std::size_t k = 0; k < plain.size(); ++k) {
            EXPECT_EQ(PlannedLine(planned, planned.nights[k]), plain[k]);
            EXPECT_NEAR(planned.nights[k].WindowHours(), 24, 1e-6);
        }
    }
}

// Plain settings are the plain plan itself.
TEST(PlanNightsTest, PlainSettingsGiveThePlainPlan) {
    const PlannedRun planned = Planned("worked_run", {});
    const std::vector<std::string> plain = PlainLines("worked_run");
    ASSERT_EQ(planned.nights.size(), plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(PlannedLine(planned, planned.nights[k]), plain[k]);
}

// ISO 8601 local times, hand-checked: 1990 January 1, 23:30 UT on the clocks
// of four fixed zones, and Berlin on either side of its change of 2024 March
// 31, 01:00 UT.
TEST(PlanNightsTest, IsoLocalTimesWithTheirOffsets) {
    const double newYear = DayNumberOfNoon({1990, 1, 1}) - 0.5;
    const double berlinChange = DayNumberOfNoon({2024, 3, 31}) - 0.5 + 1.0 / 24;
    const std::optional<CivilZone> berlin = CivilZone::Find("Europe/Berlin");
    ASSERT_TRUE(berlin);
    const struct {
        PlanClock clock;
        double dayNumber;
        const char* iso;
    } cases[] = {
        {PlanClock(7, std::nullopt), newYear + 23.5 / 24, "1990-01-01T16:30-07:00"},
        {PlanClock(-9.5, std::nullopt), newYear + 23.5 / 24, "1990-01-02T09:00+09:30"},
        {PlanClock(0, std::nullopt), newYear + 23.5 / 24, "1990-01-01T23:30+00:00"},
        {PlanClock(3.5, std::nullopt), newYear + 1.0 / 24, "1989-12-31T21:30-03:30"},
        {PlanClock(0, berlin), berlinChange - 0.5 / 24, "2024-03-31T01:30+01:00"},
        {PlanClock(0, berlin), berlinChange + 0.5 / 24, "2024-03-31T03:30+02:00"},
        // Rounded to the minute: 20 seconds before the change is 02:00 CET.
        {PlanClock(0, berlin), berlinChange - 20.0 / 86400, "2024-03-31T02:00+01:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.clock.IsoText(c.dayNumber), c.iso);
}

}  // namespace
}  // namespace vesperin
