// Planets and the Moon as targets through the real program: their tables
// titled by the sun's 6 degrees whatever the twilight, the Moon without
// moon-free time, their rows in PLAN-TARGETS.CSV, their calendar events and
// their season's events; `vesperin targets` lists them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::ReadWholeFile;
using testing::RunProgram;
using testing::TemporaryDirectory;

bool Holds(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line == text) return true;
    }
    return false;
}

// Denver from 2025-12-20 for 40 nights: Jupiter's opposition of 2026-01-10
// falls in the run, Venus is near superior conjunction (2026-01-06), the Moon
// goes from new to full and back.
std::vector<std::string> DenverRun(const std::string& twilight) {
    return {"--lon", "-104.9847", "--lat", "39.7392", "--tz", "America/Denver", "--start", "2025-12-20",
            "--nights", "40", "--twilight", twilight, "--target", "JUPITER", "--target", "venus", "--target", "Moon",
            "--target", "M 42", "--csv", "--ics"};
}

TEST(BodyTargetPlan, TablesCsvAndCalendar) {
    std::string astronomicalTables;
    for (const char* twilight : {"astronomical", "civil"}) {
        SCOPED_TRACE(twilight);
        TemporaryDirectory folder;
        std::vector<std::string> options = DenverRun(twilight);
        options.insert(options.begin(), {"plan", "--dir", folder.path().string()});
        const testing::ProgramRun run = RunProgram("vesperin", options, folder.path(), "");
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
        const std::string text = ReadWholeFile(folder.path() / "PLAN.TXT");
        const std::vector<std::string> lines = Lines(text);
        EXPECT_TRUE(Holds(lines, "Jupiter: at or above 30 degrees with the sun 6 degrees or more below the horizon"));
        EXPECT_TRUE(Holds(lines, "Moon: at or above 30 degrees with the sun 6 degrees or more below the horizon"));
        EXPECT_TRUE(Holds(lines, "M 42: at or above 30 degrees in the dark"));
        EXPECT_TRUE(Holds(lines, "Event: opposition 2026-01-10 (180 degrees from the sun)"));
        EXPECT_TRUE(Holds(lines, "Event: superior conjunction 2026-01-06 (1 degree from the sun)") ||
                    Holds(lines, "Event: superior conjunction 2026-01-06 (0 degrees from the sun)"));
        // The Moon's table: no moon-free column.
        EXPECT_NE(text.find("\nDate            High   Longest high  Transit"), std::string::npos);
        // A body's tables do not move with the plan's twilight; a catalogue target's do.
        const std::size_t from = text.find("\nJupiter: ");
        const std::size_t to = text.find("\nM 42: ");
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        if (astronomicalTables.empty()) {
            astronomicalTables = text.substr(from, to - from);
        } else {
            EXPECT_EQ(text.substr(from, to - from), astronomicalTables);
        }
        // A row a night and body, the window's twilight civil, a planet's figures filled.
        const std::vector<std::string> csv = Lines(ReadWholeFile(folder.path() / "PLAN-TARGETS.CSV"));
        ASSERT_EQ(csv.size(), 1u + 4 * 40);
        EXPECT_NE(csv[0].find(",twilight,magnitude,diameter_arcsec,illuminated_percent,elongation,elongation_side"),
                  std::string::npos);
        int jupiterRows = 0;
        for (const std::string& row : csv) {
            if (row.find(",Jupiter,") == std::string::npos) continue;
            ++jupiterRows;
            EXPECT_NE(row.find(",civil,-2."), std::string::npos) << row;
        }
        EXPECT_EQ(jupiterRows, 40);
        const std::string calendar = ReadWholeFile(folder.path() / "PLAN.ICS");
        EXPECT_NE(calendar.find("SUMMARY:Jupiter above 30 deg"), std::string::npos);
        EXPECT_NE(calendar.find("SUMMARY:Moon above 30 deg"), std::string::npos);
        EXPECT_EQ(calendar.find("SUMMARY:Moon moon-free"), std::string::npos);
    }
}

TEST(BodyTargetPlan, TargetsListsTheBodies) {
    TemporaryDirectory folder;
    const testing::ProgramRun run = RunProgram("vesperin", {"targets", "jup"}, folder.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].rfind("Jupiter ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("planet"), std::string::npos);
    EXPECT_NE(run.output.find("Jupiter's Ghost Nebula"), std::string::npos);
}

}  // namespace
}  // namespace vesperin
