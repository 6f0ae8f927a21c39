// The moonlight in a plan through the real program, over a lunation at
// Berlin: crescent nights keep most of their moonlit dark time, the nights
// around full moon lose all of it; a stricter limit keeps less.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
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

// The "Settings:" lines of PLAN.TXT's header, joined: the options as typed.
std::vector<std::string> SettingsOf(const std::string& plan) {
    std::string settings;
    const std::size_t start = plan.find("\r\nSettings:");
    if (start == std::string::npos) return {};
    for (std::size_t at = start + 2;;) {
        const std::size_t end = plan.find("\r\n", at);
        settings += " " + plan.substr(at, end - at);
        at = end + 2;
        if (plan.compare(at, 2, "  ") != 0) break;
    }
    std::vector<std::string> words;
    std::istringstream in(settings.substr(settings.find(':') + 1));
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Every option that changes a figure is in PLAN.TXT's header, as typed, and
// in a column of both spreadsheets; the header's settings with the site and
// dates alone make the same plan again, byte for byte.
TEST(MoonlightPlan, TheSettingsMakeThePlanAgain) {
    const std::vector<std::string> site = {"--lon", "13.4", "--lat", "52.5", "--start", "2024-09-10", "--nights", "8",
                                           "--csv", "--target", "M 31"};
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> columns;  // tz, extinction, dark_sky, moon_brightening, moon_avoidance, limit
    } cases[] = {
        {{"--zone", "1"}, {"", "0.172", "21.6", "0.3", "", "30"}},
        {{"--tz", "Europe/Berlin", "--extinction", "0.25", "--dark-sky", "20.5", "--moon-brightening", "0.5",
          "--moon-avoidance", "20,4.5", "--twilight", "nautical", "--max-airmass", "1.8"},
         {"Europe/Berlin", "0.25", "20.5", "0.5", "20,4.5", "1.8"}},
        {{"--tz", "Europe/Berlin", "--extinction", "0.1", "--min-altitude", "12.5"},
         {"Europe/Berlin", "0.1", "21.6", "0.3", "", "12.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[1]);
        TemporaryDirectory first, again;
        std::vector<std::string> arguments = {"plan"};
        arguments.insert(arguments.end(), site.begin(), site.end());
        std::vector<std::string> repeated = arguments;
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const testing::ProgramRun run = RunProgram("vesperin", arguments, first.path(), "");
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
        const std::string plan = ReadWholeFile(first.path() / "PLAN.TXT");
        const std::vector<std::string> settings = SettingsOf(plan);
        ASSERT_FALSE(settings.empty()) << plan.substr(0, 2000);
        for (std::size_t i = 0; i + 1 < c.options.size(); i += 2) {
            if (c.options[i] == "--zone") continue;  // the header's "Local time: UT+1"
            const auto named = std::find(settings.begin(), settings.end(), c.options[i]);
            ASSERT_NE(named, settings.end()) << c.options[i];
            EXPECT_EQ(*(named + 1), c.options[i + 1]) << c.options[i];
        }
        for (const char* file : {"PLAN.CSV", "PLAN-TARGETS.CSV"}) {
            const auto rows = CsvRows(ReadWholeFile(first.path() / file));
            std::map<std::string, std::size_t> column;
            for (std::size_t i = 0; i < rows.at(0).size(); ++i) column[rows[0][i]] = i;
            const std::string limit = column.count("max_airmass") ? "max_airmass" : "min_altitude";
            std::size_t k = 0;
            for (const char* heading : {"tz", "extinction", "dark_sky", "moon_brightening", "moon_avoidance"}) {
                EXPECT_EQ(rows.at(1).at(column.at(heading)), c.columns[k++]) << file << " " << heading;
            }
            EXPECT_EQ(rows.at(1).at(column.at(limit)), c.columns[k]) << file;
        }
        // Made again from the header: its settings, and the zone it names.
        if (c.options[0] == "--zone") repeated.insert(repeated.end(), {"--zone", "1"});
        repeated.insert(repeated.end(), settings.begin(), settings.end());
        const testing::ProgramRun remade = RunProgram("vesperin", repeated, again.path(), "");
        ASSERT_EQ(remade.exitStatus, 0) << remade.errors;
        for (const char* file : {"PLAN.TXT", "PLAN.CSV", "PLAN-TARGETS.CSV", "PLAN.SVG"}) {
            EXPECT_EQ(ReadWholeFile(again.path() / file), ReadWholeFile(first.path() / file)) << file;
        }
    }
}

}  // namespace
}  // namespace vesperin
