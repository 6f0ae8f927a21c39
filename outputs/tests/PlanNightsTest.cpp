// The nights of a plan with settings: a fixed zone of the tz database gives
// the plain solved plan's lines through the civil windows and clock. (The
// nights over clock changes: tests/end_to_end/check_plan_options.py.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outputs/PlanCsv.h"
#include "outputs/PlanText.h"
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
    return PlanLines(plan);
}

NightPlan Planned(const std::string& run, const PlanOptions& options) {
    testing::InsideDirectory inside(kRuns + run);
    NightPlan planned;
    RunError error;
    EXPECT_TRUE(ReadNightPlan(options, planned, error)) << error.message;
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
        PlanOptions options;
        options.civilZone = CivilZone::Find(c.zone);
        ASSERT_TRUE(options.civilZone);
        const NightPlan planned = Planned(c.run, options);
        const std::vector<std::string> plain = PlainLines(c.run);
        ASSERT_EQ(planned.nights.size(), plain.size());
        for (std::size_t k = 0; k < plain.size(); ++k) {
            EXPECT_EQ(NightLine(planned, planned.nights[k]), plain[k]);
            EXPECT_NEAR(planned.nights[k].WindowHours(), 24, 1e-6);
        }
    }
}

// Local times on the plan's clock, hand-checked: 1990 January 1, 23:30 UT on the clocks
// of four fixed zones, and Berlin on either side of its change of 2024 March
// 31, 01:00 UT.
TEST(PlanNightsTest, LocalTimesWithTheirOffsets) {
    const double newYear = DayNumberOfNoon({1990, 1, 1}) - 0.5;
    const double berlinChange = DayNumberOfNoon({2024, 3, 31}) - 0.5 + 1.0 / 24;
    const std::optional<CivilZone> berlin = CivilZone::Find("Europe/Berlin");
    ASSERT_TRUE(berlin);
    const auto clock = [](float zoneHours, std::optional<CivilZone> zone) {
        NightPlan plan;
        plan.run.zoneHours = zoneHours;
        plan.options.civilZone = std::move(zone);
        return plan;
    };
    const struct {
        NightPlan clock;
        double dayNumber;
        const char* time;
        const char* offsetHours;
    } cases[] = {
        {clock(7.0f, std::nullopt), newYear + 23.5 / 24, "1990-01-01 16:30", "-7"},
        {clock(-9.5f, std::nullopt), newYear + 23.5 / 24, "1990-01-02 09:00", "9.5"},
        {clock(0.0f, std::nullopt), newYear + 23.5 / 24, "1990-01-01 23:30", "0"},
        {clock(3.5f, std::nullopt), newYear + 1.0 / 24, "1989-12-31 21:30", "-3.5"},
        {clock(0.0f, berlin), berlinChange - 0.5 / 24, "2024-03-31 01:30", "1"},
        {clock(0.0f, berlin), berlinChange + 0.5 / 24, "2024-03-31 03:30", "2"},
        // Rounded to the minute: 20 seconds before the change is 02:00 CET.
        {clock(0.0f, berlin), berlinChange - 20.0 / 86400, "2024-03-31 02:00", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SheetTime(c.clock, c.dayNumber), c.time);
        EXPECT_EQ(OffsetHours(c.clock.OffsetMinutes(c.dayNumber)), c.offsetHours);
    }
}

}  // namespace
}  // namespace vesperin
