// vesperin plan --schedule through the real program: every block of
// PLAN-SCHEDULE.CSV stands under its night's line in PLAN.TXT and is an
// event of PLAN.ICS, the goal is kept, and bad lines and rules are refused
// with nothing written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

using testing::Lines;
using testing::RunProgram;
using testing::TemporaryDirectory;

// Both tests write this list as season.txt. Its lines are all valid, so where a refusal case uses
// it, the option is what gets refused. M 31 is the one target with an hours goal, which is why the
// summary check below reads its line alone.
constexpr const char* kSeason =
    "# winter\n"
    "M 42 priority=7 filters=narrowband\n"
    "NGC 7000 filters=narrowband\n"
    "M 31 hours=10 priority=6\n"
    "M 81\n"
    "M 45 priority=4 min-altitude=40\n";

// Expects season.txt in the folder of the run, so a test writes that file first. The extra options
// go after the fixed ones.
std::vector<std::string> PlanArguments(const std::vector<std::string>& more) {
    std::vector<std::string> arguments = {"plan", "--lat", "52.52", "--lon", "13.41", "--tz", "Europe/Berlin",
                                          "--start", "2027-01-03", "--nights", "30", "--targets", "season.txt"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(SchedulePlan, BlocksAgreeAcrossTextSpreadsheetAndCalendar) {
    TemporaryDirectory folder;
    testing::WriteWholeFile(folder.path() / "season.txt", kSeason);
    const testing::ProgramRun run =
        RunProgram("vesperin", PlanArguments({"--schedule", "--csv", "--ics", "--flip-pause", "10"}), folder.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const std::vector<std::string> text = Lines(testing::ReadWholeFile(folder.path() / "PLAN.TXT"));
    const auto rows = testing::CsvRows(testing::ReadWholeFile(folder.path() / "PLAN-SCHEDULE.CSV"));
    // The heading and at least 30 blocks, so an empty schedule can't pass the loop below
    // unnoticed, and rows[0] and rows[1] exist.
    ASSERT_GT(rows.size(), 30u);
    EXPECT_EQ(rows[0][0], "date");
    EXPECT_EQ(rows[0].back(), "reason");
    // Each row's block, "      M 31 18:15-22:35: reason", under its date's line.
    std::size_t line = 0;
    // The search goes on from the last match and never back, so the blocks must stand in PLAN.TXT
    // in the order of the rows. Cutting 11 characters from "2027-01-03 18:15" drops the date and
    // the blank and leaves "18:15".
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        SCOPED_TRACE(row[0] + " " + row[3]);
        const std::string block = "      " + row[3] + " " + row[1].substr(11) + "-" + row[2].substr(11) + ": " + row[12];
        while (line < text.size() && text[line] != block) ++line;
        // A block that isn't found leaves line at text.size(); stopping here keeps the steps below
        // from reading past the end.
        ASSERT_LT(line, text.size()) << block;
        // Goes up over the lines indented by six blanks, which are blocks of the same night, to
        // the first line that isn't; its first 10 characters are the date.
        std::size_t night = line;
        while (night > 0 && text[night].rfind("      ", 0) == 0) --night;
        EXPECT_EQ(text[night].substr(0, 10), row[0]);
    }
    // The summary keeps the goal: met to within a block.
    bool summary = false;
    for (const std::string& l : text) {
        // The prefix is 8 characters long, so the number starts at index 8, and stod stops at the
        // first character after it. 10.4 hours would pass, 9.9 and 11.2 would not.
        if (l.rfind("  M 31: ", 0) != 0) continue;
        summary = true;
        const double hours = std::stod(l.substr(8));
        EXPECT_GE(hours, 10 - 1e-9) << l;
        EXPECT_LE(hours, 10 + 1) << l;
        EXPECT_NE(l.find("of a goal of 10.0 h"), std::string::npos) << l;
    }
    // Without this, a summary with no line for M 31 would pass, as the checks in the loop would
    // never run.
    EXPECT_TRUE(summary);
    // An event a block.
    const std::string calendar = testing::ReadWholeFile(folder.path() / "PLAN.ICS");
    // Counts only summaries that start with "Shoot ", so an event with another kind of summary
    // doesn't upset the comparison with the rows, less their heading.
    std::size_t events = 0;
    for (std::size_t at = calendar.find("SUMMARY:Shoot "); at != std::string::npos;
         at = calendar.find("SUMMARY:Shoot ", at + 1)) {
        ++events;
    }
    EXPECT_EQ(events, rows.size() - 1);
    // The screen shows the blocks too.
    EXPECT_NE(run.output.find("      " + rows[1][3] + " " + rows[1][1].substr(11)), std::string::npos);

    // A plan without the schedule takes the spreadsheet of the last away.
    const testing::ProgramRun plain = RunProgram("vesperin", PlanArguments({"--csv"}), folder.path(), "");
    ASSERT_EQ(plain.exitStatus, 0) << plain.errors;
    // This run shares the folder with the first, whose PLAN-SCHEDULE.CSV was still there when it
    // began. It asks for --csv too, so the file isn't missing for want of that option.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "PLAN-SCHEDULE.CSV"));
    EXPECT_EQ(testing::ReadWholeFile(folder.path() / "PLAN.TXT").find("Schedule:"), std::string::npos);
}

TEST(SchedulePlan, RefusesBadLinesAndRulesWritingNothing) {
    const struct {
        const char* file;
        std::vector<std::string> options;
        // 1 where a line of season.txt is refused, 2 where an option is.
        int status;
        // Part of the error text is enough. File lines count from 1: the unknown key in "M 31\nM
        // 42 colour=red\n" is reported at season.txt:2.
        const char* message;
    } cases[] = {
        {"M 31\nM 42 colour=red\n", {"--schedule"}, 1,
         "season.txt:2: unknown key 'colour' (priority, hours, filters, min-altitude)"},
        {"M 31 priority=0\n", {"--schedule"}, 1, "season.txt:1: priority=0 is not a whole number from 1 to 10"},
        {kSeason, {"--schedule", "--min-block", "3"}, 2, "--min-block: 3 is outside 5 to 720 minutes"},
        {kSeason, {"--schedule", "--switch-cost", "-1"}, 2, "--switch-cost: -1 is outside 0 to 120 minutes"},
        {kSeason, {"--min-block", "30"}, 2, "--min-block requires --schedule"},
        {kSeason, {"--narrowband-avoidance", "60"}, 2, "is not DIST,WIDTH"},
    };
    // Nothing to schedule.
    {
        // Spells out its arguments because PlanArguments always passes --targets.
        TemporaryDirectory folder;
        const testing::ProgramRun run =
            RunProgram("vesperin", {"plan", "--lat", "52.52", "--lon", "13.41", "--zone", "1", "--schedule"}, folder.path(), "");
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.errors.find("--schedule: no targets to schedule (--target, --targets)"), std::string::npos)
            << run.errors;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TemporaryDirectory folder;
        testing::WriteWholeFile(folder.path() / "season.txt", c.file);
        const testing::ProgramRun run = RunProgram("vesperin", PlanArguments(c.options), folder.path(), "");
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        // Each case has a new folder, so a PLAN.TXT found here could only come from the refused
        // run.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "PLAN.TXT"));
    }
}

}  // namespace
}  // namespace vesperin
