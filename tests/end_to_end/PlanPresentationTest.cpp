// What a new user reads: the plan's header within a page's 80 columns with
// numbers written for people, the screen's summary and key, the cross-check
// mark only where the files may come from elsewhere, and the polar days and
// nights said in words.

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

testing::ProgramRun Plan(const fs::path& folder, std::vector<std::string> options) {
    options.insert(options.begin(), {"plan", "--dir", folder.string()});
    return RunProgram("vesperin", options, folder, "");
}

// Every header line of PLAN.TXT (up to the column headings) within 80
// columns, for zones whose offsets made the longest lines.
TEST(PlanPresentation, HeaderFitsThePage) {
    const std::vector<std::vector<std::string>> runs = {
        {"--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--start", "2024-01-01", "--nights", "399"},
        {"--lon", "159.08", "--lat", "-31.55", "--tz", "Australia/Lord_Howe", "--name",
         "Lord Howe Island, the observatory above the lagoon, New South Wales, Australia", "--start", "2024-01-01",
         "--nights", "399", "--twilight", "nautical"},
    };
    for (const auto& options : runs) {
        TemporaryDirectory folder;
        ASSERT_EQ(Plan(folder.path(), options).exitStatus, 0);
        for (const std::string& line : Lines(ReadWholeFile(folder.path() / "PLAN.TXT"))) {
            if (line.rfind("Date ", 0) == 0) break;
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

// Numbers for people: a leading zero before the decimal point.
TEST(PlanPresentation, NumbersWithALeadingZero) {
    TemporaryDirectory folder;
    ASSERT_EQ(Plan(folder.path(), {"--lon", "-0.13", "--lat", "51.5", "--zone", "0", "--start", "2024-01-01",
                                   "--nights", "5"})
                  .exitStatus,
              0);
    const std::string text = ReadWholeFile(folder.path() / "PLAN.TXT");
    EXPECT_NE(text.find("Longitude -0.13 (west negative), latitude 51.5 (south negative)\r\n"), std::string::npos)
        << text.substr(0, 300);
    // The files keep their own number text.
    EXPECT_NE(ReadWholeFile(folder.path() / "INITAL.DAT").find("-.13 "), std::string::npos);
}

// nightplan and vesperin plan show the same summary before the nights.
TEST(PlanPresentation, ScreenSaysWhatThePlanIs) {
    TemporaryDirectory folder;
    const testing::ProgramRun plan = Plan(folder.path(), {"--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin",
                                                          "--name", "Home", "--start", "2024-03-28", "--nights", "5",
                                                          "--twilight", "nautical"});
    ASSERT_EQ(plan.exitStatus, 0);
    for (const char* line : {"Site: Home\n", "Longitude 13.4 (west negative), latitude 52.5 (south negative)\n",
                             "Local time: civil time of Europe/Berlin: UT+1 (CET),\n  UT+2 (CEST) from 2024-03-31 03:00\n",
                             "Twilight: nautical, the sun's centre 12 degrees below the horizon\n",
                             "Events: SS/SR sunset/sunrise, TE/TS twilight ends/starts, MR/MS moonrise/moonset\n",
                             "All night: NODARK ALLDARK MOONUP MOONDOWN SUNUP SUNDOWN; VT moon-free dark time\n"}) {
        EXPECT_NE(plan.output.find(line), std::string::npos) << line << plan.output;
    }
    const testing::ProgramRun night = RunProgram("nightplan", {"--tz", "Europe/Berlin", "--twilight", "nautical"},
                                                 folder.path(), "");
    ASSERT_EQ(night.exitStatus, 0);
    const std::size_t from = night.output.find("Site: Home");
    ASSERT_NE(from, std::string::npos) << night.output;
    // nightplan keys the cross-check mark as well.
    EXPECT_NE(night.output.find("! after a date: MOON.DAT or SUN.DAT differs"), std::string::npos);
}

// Tromso, 1990 June 1: MOON.DAT misses the night's moonset by minutes. The
// mark stands in nightplan's plan of the files and in vesperin plan's only
// with --cross-check.
TEST(PlanPresentation, CrossCheckMarkWhereItIsNews) {
    const std::vector<std::string> site = {"--lon", "20", "--lat", "69.5", "--zone", "1", "--start", "1990-06-01",
                                           "--nights", "6"};
    TemporaryDirectory folder;
    ASSERT_EQ(Plan(folder.path(), site).exitStatus, 0);
    EXPECT_EQ(ReadWholeFile(folder.path() / "PLAN.TXT").find("Fri!"), std::string::npos);
    std::vector<std::string> checked = site;
    checked.push_back("--cross-check");
    ASSERT_EQ(Plan(folder.path(), checked).exitStatus, 0);
    EXPECT_NE(ReadWholeFile(folder.path() / "PLAN.TXT").find("1990-06-01 Fri!"), std::string::npos);
    ASSERT_EQ(RunProgram("nightplan", {}, folder.path(), "").exitStatus, 0);
    EXPECT_NE(ReadWholeFile(folder.path() / "PLAN.TXT").find("1990-06-01 Fri!"), std::string::npos);
}

// The midnight sun and the polar night have markers of their own, in the
// text and in the spreadsheet.
TEST(PlanPresentation, PolarDaysAndNightsInWords) {
    const struct {
        const char* start;
        const char* marker;
    } cases[] = {{"2024-06-15", "SUNUP"}, {"2024-12-15", "SUNDOWN"}};
    for (const auto& c : cases) {
        TemporaryDirectory folder;
        ASSERT_EQ(Plan(folder.path(), {"--lon", "18.95", "--lat", "69.65", "--tz", "Europe/Oslo", "--start", c.start,
                                       "--nights", "5", "--csv"})
                      .exitStatus,
                  0);
        const std::string text = ReadWholeFile(folder.path() / "PLAN.TXT");
        std::size_t nights = 0;
        for (const std::string& line : Lines(text)) {
            if (line.rfind("2024-", 0) != 0) continue;
            ++nights;
            EXPECT_NE(line.find(c.marker), std::string::npos) << line;
        }
        EXPECT_EQ(nights, 5u);
        const std::vector<std::string> rows = Lines(ReadWholeFile(folder.path() / "PLAN.CSV"));
        ASSERT_EQ(rows.size(), 6u);
        for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_NE(rows[i].find(c.marker), std::string::npos) << rows[i];
    }
}

// A chart of its own for the first twelve targets only, and a word that
// says so in PLAN.SVG and on the first page of PLAN.PDF; PLAN.TXT keeps
// every target's table.
TEST(PlanPresentation, TwelveTargetChartsAtMost) {
    TemporaryDirectory folder;
    std::vector<std::string> options = {"--lon", "13.4", "--lat", "52.5", "--zone", "1", "--start", "2024-10-01",
                                        "--nights", "5"};
    for (int m = 1; m <= 14; ++m) options.insert(options.end(), {"--target", "M" + std::to_string(m)});
    options.push_back("--pdf");
    ASSERT_EQ(Plan(folder.path(), options).exitStatus, 0);
    // The PDF's first page says it too, read back by poppler.
    const testing::ProgramRun firstPage = testing::RunProgramFile(
        "/usr/bin/pdftotext", {"-f", "1", "-l", "1", (folder.path() / "PLAN.PDF").string(), "-"}, folder.path(), "");
    ASSERT_EQ(firstPage.exitStatus, 0) << firstPage.errors;
    EXPECT_NE(firstPage.output.find("Charts of the first 12 targets; PLAN.TXT and PLAN-TARGETS.CSV hold all 14."),
              std::string::npos)
        << firstPage.output;
    const std::string chart = ReadWholeFile(folder.path() / "PLAN.SVG");
    std::size_t charts = 0;
    for (std::size_t at = chart.find("<g class=\"target\""); at != std::string::npos;
         at = chart.find("<g class=\"target\"", at + 1)) {
        ++charts;
    }
    EXPECT_EQ(charts, 12u);
    EXPECT_NE(chart.find("Charts of the first 12 targets; PLAN.TXT and PLAN-TARGETS.CSV hold all 14."), std::string::npos);
    const std::string text = ReadWholeFile(folder.path() / "PLAN.TXT");
    EXPECT_NE(text.find("\r\nM 14: "), std::string::npos);
}

}  // namespace
}  // namespace vesperin
