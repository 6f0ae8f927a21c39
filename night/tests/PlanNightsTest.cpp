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

}  // namespace
}  // namespace vesperin
