// vesperin plan's request made into a job: the default first night.

#include "planning/PlanJob.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vesperin {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;

// The night in progress: before local noon the night that began the day
// before, from noon the coming one; hand-checked instants.
TEST(PlanJob, DefaultFirstNightIsTheNightInProgress) {
    const struct {
        const char* where;
        PlanRequest request;
        std::chrono::system_clock::time_point now;
        float month, day, year;
    } cases[] = {
        // 2024-06-10 20:07 UT is 05:07 on June 11 in Tokyo (UT+9).
        {"Tokyo 05:07", {.longitude = "139.7", .latitude = "35.7", .zone = "9"},
         sys_days(std::chrono::year(2024) / 6 / 10) + 20h + 7min, 6, 10, 2024},
        {"Tokyo 12:00", {.longitude = "139.7", .latitude = "35.7", .zone = "9"},
         sys_days(std::chrono::year(2024) / 6 / 11) + 3h, 6, 11, 2024},
        // 2024-01-01 10:59 UT is 11:59 in Berlin: still New Year's Eve's night.
        {"Berlin 11:59", {.longitude = "13.4", .latitude = "52.5", .options = {.civilZone = CivilZone::Find("Europe/Berlin")}},
         sys_days(std::chrono::year(2024) / 1 / 1) + 10h + 59min, 12, 31, 2023},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        PlanJob job;
        std::string usage;
        RunError error;
        ASSERT_TRUE(MakePlanJob(c.request, c.now, job, usage, error)) << usage << error.message;
        EXPECT_EQ(job.parameters.startDate.month, c.month);
        EXPECT_EQ(job.parameters.startDate.day, c.day);
        EXPECT_EQ(job.parameters.startDate.year, c.year);
    }
}

}  // namespace
}  // namespace vesperin
