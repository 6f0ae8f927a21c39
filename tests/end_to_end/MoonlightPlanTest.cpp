// The moonlight in a plan through the real program, over a lunation at
// Berlin: crescent nights keep most of their moonlit dark time, the nights
// around full moon lose all of it; a stricter limit keeps less.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

using testing::ReadWholeFile;
using testing::RunProgram;
using testing::CsvRows;
using testing::TemporaryDirectory;

// Per night: the moon's percentage and the moonlit minutes still good.
std::map<std::string, std::pair<int, int>> Moonlight(const std::vector<std::string>& more) {
    TemporaryDirectory folder;
    std::vector<std::string> arguments = {"plan", "--dir", folder.path().string(), "--lon", "13.4", "--lat", "52.5",
                                          "--tz", "Europe/Berlin", "--start", "2024-09-01", "--nights", "30", "--csv"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const testing::ProgramRun run = RunProgram("vesperin", arguments, folder.path(), "");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    const auto rows = CsvRows(ReadWholeFile(folder.path() / "PLAN.CSV"));
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < rows.at(0).size(); ++i) column[rows[0][i]] = i;
    std::map<std::string, std::pair<int, int>> nights;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        nights[rows[r][0]] = {std::stoi(rows[r].at(column.at("moon_illuminated_percent"))),
                              std::stoi(rows[r].at(column.at("usable_moonlit_minutes")))};
    }
    return nights;
}

TEST(MoonlightPlan, CrescentsKeepTheirHoursFullMoonsLoseThem) {
    const auto nights = Moonlight({});
    ASSERT_EQ(nights.size(), 30u);
    int crescentMinutes = 0;
    for (const auto& [date, night] : nights) {
        const auto [percent, usable] = night;
        if (percent >= 90) {
            EXPECT_EQ(usable, 0) << date;
        }
        if (percent <= 25) crescentMinutes += usable;
    }
    // The waning crescents of late September rise in the small hours, well
    // after dark: an hour or more each.
    EXPECT_GE(nights.at("2024-09-26").second, 120);
    EXPECT_GE(nights.at("2024-09-28").second, 60);
    EXPECT_GT(crescentMinutes, 6 * 60);

    // A stricter limit keeps less, never more.
    const auto strict = Moonlight({"--moon-brightening", "0.05"});
    int less = 0;
    for (const auto& [date, night] : nights) {
        EXPECT_LE(strict.at(date).second, night.second) << date;
        less += night.second - strict.at(date).second;
    }
    EXPECT_GT(less, 60);
}

// Moon avoidance keeps a target's moonlit time only while the target stands
// far enough from the moon for its phase: never more than without it, and
// less on the nights the moon passes the Pleiades (M 45), in Taurus.
TEST(MoonlightPlan, MoonAvoidanceKeepsLessNearTheMoon) {
    const auto usable = [](const std::vector<std::string>& more) {
        TemporaryDirectory folder;
        std::vector<std::string> arguments = {"plan", "--dir", folder.path().string(), "--lon", "13.4", "--lat", "52.5",
                                              "--tz", "Europe/Berlin", "--start", "2024-10-01", "--nights", "60",
                                              "--target", "M45", "--min-altitude", "20", "--moon-brightening", "3",
                                              "--csv"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        EXPECT_EQ(RunProgram("vesperin", arguments, folder.path(), "").exitStatus, 0);
        const auto rows = CsvRows(ReadWholeFile(folder.path() / "PLAN-TARGETS.CSV"));
        std::map<std::string, std::size_t> column;
        for (std::size_t i = 0; i < rows.at(0).size(); ++i) column[rows[0][i]] = i;
        std::map<std::string, int> minutes;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            minutes[rows[r][0]] = std::stoi(rows[r].at(column.at("usable_moonlit_minutes")));
        }
        return minutes;
    };
    const auto open = usable({});
    const auto avoiding = usable({"--moon-avoidance", "40,6"});
    ASSERT_EQ(open.size(), 60u);
    int lost = 0;
    for (const auto& [date, minutes] : open) {
        EXPECT_LE(avoiding.at(date), minutes) << date;
        lost += minutes - avoiding.at(date);
    }
    EXPECT_GT(lost, 60);
}

}  // namespace
}  // namespace vesperin
