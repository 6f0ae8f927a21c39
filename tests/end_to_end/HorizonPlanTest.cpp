// A plan against the observer's horizon through the real programs: the
// sample profile of the repository cuts a target's dark hours, the tables
// and the spreadsheet say by how much and when it is high, the headers name
// the profile, and a profile refused leaves the folder as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testing/CsvColumn.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::Column;
using testing::CsvRows;
using testing::ReadWholeFile;
using testing::RunProgram;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;

const std::string kSample = ReadWholeFile(fs::path(VESPERIN_SOURCE_DIR) / "horizon/data/backyard.hrz");

// Berlin in November: M 31 stands high to the south in the evening, where
// the sample's balcony hides the sky above 70 degrees.
std::vector<std::string> BerlinPlan(const fs::path& folder, bool horizon) {
    std::vector<std::string> arguments = {"plan",   "--dir",     folder.string(), "--lon",   "13.4",  "--lat",
                                          "52.5",   "--tz",      "Europe/Berlin", "--start", "2026-11-01",
                                          "--nights", "5",       "--target",      "M31",     "--target", "M42", "--csv", "--pdf"};
    if (horizon) arguments.insert(arguments.end(), {"--horizon", "backyard.hrz"});  // in the folder it runs in
    return arguments;
}

TEST(HorizonPlanTest, TheProfileCutsTheTargetsAndSaysSo) {
    TemporaryDirectory with, without;
    WriteWholeFile(with.path() / "backyard.hrz", kSample);
    const testing::ProgramRun run = RunProgram("vesperin", BerlinPlan(with.path(), true), with.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    ASSERT_EQ(RunProgram("vesperin", BerlinPlan(without.path(), false), without.path(), "").exitStatus, 0);

    const std::string text = ReadWholeFile(with.path() / "PLAN.TXT");
    EXPECT_NE(text.find("Horizon: backyard.hrz, 12 points"), std::string::npos) << text;
    EXPECT_NE(text.find("--horizon backyard.hrz"), std::string::npos) << "among the settings";
    EXPECT_NE(text.find("\n  0 15; 50 15; 60 45;"), std::string::npos);
    EXPECT_NE(text.find("160 10 70;"), std::string::npos);
    EXPECT_NE(text.find("High   Hidden Free"), std::string::npos);
    EXPECT_NE(text.find("Above-below"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(without.path() / "PLAN.TXT").find("Horizon"), std::string::npos);

    // Per target-night: the hidden minutes are what the profile takes from
    // the plan without it, and the first and last time high lie within it.
    const auto rows = CsvRows(ReadWholeFile(with.path() / "PLAN-TARGETS.CSV"));
    const auto bare = CsvRows(ReadWholeFile(without.path() / "PLAN-TARGETS.CSV"));
    ASSERT_EQ(rows.size(), 11u);
    ASSERT_EQ(bare.size(), rows.size());
    const std::size_t high = Column(rows[0], "high_dark_minutes");
    const std::size_t hidden = Column(rows[0], "hidden_minutes");
    const std::size_t from = Column(rows[0], "above_limit_from");
    const std::size_t until = Column(rows[0], "below_limit_at");
    EXPECT_EQ(rows[0].back(), "horizon_points");
    EXPECT_EQ(std::count(bare[0].begin(), bare[0].end(), "hidden_minutes"), 0) << "no horizon columns without one";
    EXPECT_EQ(rows[1][Column(rows[0], "horizon")], "backyard.hrz");
    int hiddenM31 = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r][0] + " " + rows[r][1]);
        const int difference = std::stoi(bare[r][high]) - std::stoi(rows[r][high]);
        EXPECT_LE(std::abs(difference - std::stoi(rows[r][hidden])), 1);
        if (rows[r][1] == "M 31") hiddenM31 += std::stoi(rows[r][hidden]);
        EXPECT_FALSE(rows[r][from].empty());
        EXPECT_LT(rows[r][from], rows[r][until]);
        EXPECT_EQ(rows[r].back(), rows[1].back());
    }
    EXPECT_GT(hiddenM31, 5 * 60) << "the balcony hides M 31 for hours each night";
    // The chart shades the hours the profile hides in each of the target's
    // rows, as long as the spreadsheet says (28 pixels an hour), and shows
    // the profile; the plan without one has neither.
    const std::string svg = ReadWholeFile(with.path() / "PLAN.SVG");
    EXPECT_NE(svg.find("<g class=\"horizon-plot\">"), std::string::npos);
    const std::size_t from31 = svg.find("<g class=\"target\" data-label=\"M 31\">");
    ASSERT_NE(from31, std::string::npos);
    const std::string m31 = svg.substr(from31, svg.find("<g class=\"target\" data-label=", from31 + 1) - from31);
    std::map<std::string, double> shadedMinutes;
    const std::regex night(R"re(<g class="target-night" data-date="([0-9-]+)">)re");
    const std::regex shade(R"re(<rect [^>]*width="([0-9.]+)"[^>]*class="hidden"/>)re");
    std::string date;
    std::istringstream lines(m31);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, night)) date = match[1];
        if (std::regex_search(line, match, shade)) shadedMinutes[date] += std::stod(match[1]) / 28 * 60;
    }
    EXPECT_EQ(shadedMinutes.size(), 5u);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r][1] != "M 31") continue;
        EXPECT_NEAR(shadedMinutes[rows[r][0]], std::stoi(rows[r][hidden]), 1) << rows[r][0];
    }
    const std::string plain = ReadWholeFile(without.path() / "PLAN.SVG");
    EXPECT_EQ(plain.find("horizon-"), std::string::npos);
    EXPECT_EQ(plain.find("class=\"hidden\""), std::string::npos);
    EXPECT_TRUE(fs::exists(with.path() / "PLAN.PDF"));

    // PLAN.CSV names the profile too, in every row.
    const auto nights = CsvRows(ReadWholeFile(with.path() / "PLAN.CSV"));
    EXPECT_EQ(nights[1][Column(nights[0], "horizon")], "backyard.hrz");
    EXPECT_EQ(rows[1].back(), "12");
    EXPECT_EQ(nights[1].back(), "0 15; 50 15; 60 45; 125 45; 135 20; 150 10; 160 10 70; 245 10 70; 255 12; 270 35; "
                                "300 35; 320 15");
}

// A planet and the Moon move through the night: held to the profile at
// their moving azimuth, their hidden minutes are what it takes from the plan
// without it, and their charts' limits follow it (Jupiter rises in the east
// behind the sample's trees before dawn in November).
TEST(HorizonPlanTest, APlanetAndTheMoonAreHeldToTheProfile) {
    TemporaryDirectory with, without;
    WriteWholeFile(with.path() / "backyard.hrz", kSample);
    for (const bool horizon : {true, false}) {
        const fs::path& folder = horizon ? with.path() : without.path();
        std::vector<std::string> arguments = BerlinPlan(folder, horizon);
        arguments.insert(arguments.end(), {"--target", "Jupiter", "--target", "Moon", "--json"});
        const testing::ProgramRun run = RunProgram("vesperin", arguments, folder, "");
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
    }
    const std::string svg = ReadWholeFile(with.path() / "PLAN.SVG");
    for (const std::string body : {"Jupiter", "Moon"}) {
        const std::size_t at = svg.find("<g class=\"target\" data-label=\"" + body + "\">");
        ASSERT_NE(at, std::string::npos) << body;
        const std::string chart = svg.substr(at, svg.find("<g class=\"target\" data-label=", at + 1) - at);
        EXPECT_NE(chart.find("horizon-limit"), std::string::npos) << body;
        EXPECT_NE(chart.find("class=\"hidden\""), std::string::npos) << body;
    }
    const std::string text = ReadWholeFile(with.path() / "PLAN.TXT");
    EXPECT_NE(text.find("High   Hidden Free"), std::string::npos) << "the planet's table";
    EXPECT_NE(text.find("High   Hidden Longest high  Above-below"), std::string::npos) << "the Moon's table";
    const auto rows = CsvRows(ReadWholeFile(with.path() / "PLAN-TARGETS.CSV"));
    const auto bare = CsvRows(ReadWholeFile(without.path() / "PLAN-TARGETS.CSV"));
    ASSERT_EQ(rows.size(), bare.size());
    const std::size_t high = Column(rows[0], "high_dark_minutes");
    const std::size_t hidden = Column(rows[0], "hidden_minutes");
    const std::size_t from = Column(rows[0], "above_limit_from");
    std::map<std::string, int> hiddenMinutes;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r][1] != "Jupiter" && rows[r][1] != "Moon") continue;
        SCOPED_TRACE(rows[r][0] + " " + rows[r][1]);
        const int difference = std::stoi(bare[r][high]) - std::stoi(rows[r][high]);
        EXPECT_LE(std::abs(difference - std::stoi(rows[r][hidden])), 1);
        EXPECT_EQ(rows[r][from].empty(), rows[r][high] == "0");
        hiddenMinutes[rows[r][1]] += std::stoi(rows[r][hidden]);
    }
    EXPECT_GT(hiddenMinutes["Jupiter"], 5 * 60);
    EXPECT_GT(hiddenMinutes["Moon"], 60);
    const std::string json = ReadWholeFile(with.path() / "PLAN.JSON");
    EXPECT_EQ(json.find("\"horizon_hidden_minutes\": null"), std::string::npos);
}

// The legend of a target's chart names the profile's upper limit where it
// has one (the dashed line above), and the Moon's own page names its curve
// once.
TEST(HorizonPlanTest, TheLegendNamesTheUpperLimitAndTheMoonOnce) {
    const std::string upper = "and the upper limit of the horizon above";
    const struct {
        const char* profile;
        bool upperShown;
    } cases[] = {
        {"0 10\n180 25 70\n", true},
        {"0 10\n180 25\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        TemporaryDirectory plan;
        WriteWholeFile(plan.path() / "yard.hrz", c.profile);
        const testing::ProgramRun run = RunProgram(
            "vesperin",
            {"plan", "--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--start", "2026-11-01", "--nights",
             "5", "--target", "Moon", "--horizon", "yard.hrz"},
            plan.path(), "");
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
        const std::string svg = ReadWholeFile(plan.path() / "PLAN.SVG");
        EXPECT_EQ(svg.find(upper) != std::string::npos, c.upperShown);
        EXPECT_NE(svg.find("Altitude of Moon"), std::string::npos);
        // The night chart's legend names the moon's curve; the Moon's page does not again.
        const std::size_t page = svg.find("Altitude of Moon");
        EXPECT_EQ(svg.find("Altitude of the moon", page), std::string::npos);
    }
}

// A profile saved with a byte-order mark (as editors on Windows save UTF-8)
// reads as the same file without it; a file of too few altitudes alone says
// what it holds and what it would need.
TEST(HorizonPlanTest, AByteOrderMarkIsPassedOverAndAShortFileSaysWhatItNeeds) {
    const struct {
        const char* text;
        int status;
        const char* errors;
    } cases[] = {
        {"\xEF\xBB\xBF# a yard\r\n0 10\r\n180 25\r\n", 0, ""},
        {"\xEF\xBB\xBF""0 10\n180 25\n", 0, ""},
        {"\xEF\xBB\xBF""15\n", 1,
         "vesperin plan: 1 altitude alone, where a file of altitudes alone needs 360, one a line for azimuth 0 to 359; "
         "a flat horizon is one point, an azimuth and an altitude: yard.hrz\n"},
        {"15\n20\n", 1,
         "vesperin plan: 2 altitudes alone, where a file of altitudes alone needs 360, one a line for azimuth 0 to 359: "
         "yard.hrz\n"},
    };
    TemporaryDirectory plain;
    WriteWholeFile(plain.path() / "yard.hrz", "0 10\n180 25\n");
    std::vector<std::string> arguments = BerlinPlan(plain.path(), false);
    arguments.insert(arguments.end(), {"--horizon", "yard.hrz"});
    ASSERT_EQ(RunProgram("vesperin", arguments, plain.path(), "").exitStatus, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TemporaryDirectory plan;
        WriteWholeFile(plan.path() / "yard.hrz", c.text);
        arguments = BerlinPlan(plan.path(), false);
        arguments.insert(arguments.end(), {"--horizon", "yard.hrz"});
        const testing::ProgramRun run = RunProgram("vesperin", arguments, plan.path(), "");
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.errors, c.errors);
        if (c.status == 0) {
            // The same figures as the file without the mark (the header names the file alike).
            EXPECT_EQ(ReadWholeFile(plan.path() / "PLAN-TARGETS.CSV"), ReadWholeFile(plain.path() / "PLAN-TARGETS.CSV"));
        } else {
            EXPECT_EQ(std::distance(fs::directory_iterator(plan.path()), fs::directory_iterator()), 1);
        }
    }
}

TEST(HorizonPlanTest, ARefusedProfileWritesNothing) {
    TemporaryDirectory plan;
    WriteWholeFile(plan.path() / "yard.hrz", "# a yard\n0 10\n90 twenty\n");
    std::vector<std::string> arguments = BerlinPlan(plan.path(), false);
    arguments.insert(arguments.end(), {"--horizon", "yard.hrz"});
    const testing::ProgramRun run = RunProgram("vesperin", arguments, plan.path(), "");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errors.find("Not a horizon point (azimuth and altitude in degrees, an upper limit optional) in line "
                              "3: yard.hrz"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(std::distance(fs::directory_iterator(plan.path()), fs::directory_iterator()), 1);

    // nightplan: the run's files stay, and no plan is written.
    ASSERT_EQ(RunProgram("vesperin", BerlinPlan(plan.path(), false), plan.path(), "").exitStatus, 0);
    const std::string before = ReadWholeFile(plan.path() / "PLAN.TXT");
    fs::remove(plan.path() / "PLAN.TXT");
    const testing::ProgramRun refused = RunProgram("nightplan", {"--horizon", "yard.hrz"}, plan.path(), "");
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_NE(refused.output.find("line 3"), std::string::npos) << refused.output << refused.errors;
    EXPECT_FALSE(fs::exists(plan.path() / "PLAN.TXT"));
    WriteWholeFile(plan.path() / "yard.hrz", "0 10\n90 20\n");
    const testing::ProgramRun read = RunProgram("nightplan", {"--horizon", "yard.hrz"}, plan.path(), "");
    EXPECT_EQ(read.exitStatus, 0) << read.output;
    EXPECT_NE(ReadWholeFile(plan.path() / "PLAN.TXT").find("Horizon: yard.hrz, 2 points"), std::string::npos);
    EXPECT_FALSE(before.empty());
}

}  // namespace
}  // namespace vesperin
