// vesperin plan against the interactive path: the same answers typed into
// moonrise (piped), then sunrise and nightplan, give the same files byte for
// byte; and the option values the dialog would take but a plan refuses.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::RunProgram;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;

const char* const kRunFiles[] = {"INITAL.DAT", "MOON.DAT", "SUN.DAT"};
const char* const kPlanFiles[] = {"PLAN.TXT", "PLAN.SVG"};

// The dialog path in `folder`: moonrise with `answers`, sunrise, nightplan.
void RunDialogPath(const fs::path& folder, const std::string& answers) {
    for (const char* program : {"moonrise", "sunrise", "nightplan"}) {
        const testing::ProgramRun run = RunProgram(program, folder, program == std::string("moonrise") ? answers : "");
        ASSERT_EQ(run.exitStatus, 0) << program << run.output << run.errors;
    }
}

std::vector<std::string> PlanArguments(const std::vector<std::string>& options, const fs::path& folder) {
    std::vector<std::string> arguments = {"plan", "--dir", folder.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

struct SameAsDialog {
    const char* what;
    std::string answers;               // typed into moonrise, line by line
    std::vector<std::string> options;  // of vesperin plan
    bool planFilesToo;                 // PLAN.TXT and PLAN.SVG compared as well
};

// Intro pauses, "N" (no saved site), zone, longitude, latitude, name, the
// date before the first night, the day count, "N" (do not save).
std::string Typed(const std::string& site, const std::string& date, const std::string& days) {
    return "\n\nN\n" + site + "\n" + date + "\n" + days + "\nN\n";
}

const SameAsDialog kSameAsDialog[] = {
    {"the README's worked example: 100 W, 40 N, zone typed -7",
     Typed("-7\n-100\n40\nTest site", "1,1,1990", "10"),
     {"--lon", "-100", "--lat", "40", "--zone", "-7", "--name", "Test site", "--start", "1990-01-01", "--nights", "10"},
     true},
    {"east of Greenwich, south, a half-hour zone", Typed("9.5\n138.6\n-34.93\nAdelaide", "12,30,2023", "5"),
     {"--lon", "138.6", "--lat", "-34.93", "--zone", "9.5", "--name", "Adelaide", "--start", "2023-12-30",
      "--nights", "5"},
     true},
    {"zone 0, many decimals, a name with a comma (quoted when typed)",
     Typed("0\n-0.1234567\n51.4769\n\"Greenwich, the meridian\"", "6,15,2024", "7"),
     {"--lon", "-0.1234567", "--lat", "51.4769", "--zone", "0", "--name", "Greenwich, the meridian", "--start",
      "2024-06-15", "--nights", "7"},
     true},
    {"polar summer", Typed("1\n20\n69.5\nTromso", "6,1,1990", "6"),
     {"--lon", "20", "--lat", "69.5", "--zone", "1", "--name", "Tromso", "--start", "1990-06-01", "--nights", "6"},
     true},
    // --tz: the files keep the zone's standard time, as the dialog path writes them.
    {"--tz America/Denver is zone -7 in the files", Typed("-7\n-105\n39.7\nDenver", "7,4,2024", "5"),
     {"--lon", "-105", "--lat", "39.7", "--tz", "America/Denver", "--name", "Denver", "--start", "2024-07-04",
      "--nights", "5"},
     false},
    {"--tz Australia/Adelaide in summer is zone 9.5 in the files",
     Typed("9.5\n138.6\n-34.93\nAdelaide", "1,10,2024", "5"),
     {"--lon", "138.6", "--lat", "-34.93", "--tz", "Australia/Adelaide", "--name", "Adelaide", "--start",
      "2024-01-10", "--nights", "5"},
     false},
};

TEST(VesperinPlanTest, SameFilesAsTheDialogPath) {
    for (const SameAsDialog& c : kSameAsDialog) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory dialog;
        TemporaryDirectory plan;
        RunDialogPath(dialog.path(), c.answers);
        // With the cross-check, as nightplan plans files that may come from elsewhere.
        std::vector<std::string> options = c.options;
        options.push_back("--cross-check");
        const testing::ProgramRun run = RunProgram("vesperin", PlanArguments(options, plan.path()), plan.path(), "");
        ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
        EXPECT_EQ(run.errors, "");
        for (const char* name : kRunFiles) {
            EXPECT_EQ(ReadWholeFile(plan.path() / name), ReadWholeFile(dialog.path() / name)) << name;
        }
        if (c.planFilesToo) {
            for (const char* name : kPlanFiles) {
                EXPECT_EQ(ReadWholeFile(plan.path() / name), ReadWholeFile(dialog.path() / name)) << name;
            }
        }
        // The plan is printed: its first night line is on standard output.
        const std::string text = ReadWholeFile(plan.path() / "PLAN.TXT");
        const std::size_t first = text.find("\r\n", text.find("\r\nDate ") + 2) + 2;
        EXPECT_NE(run.output.find(text.substr(first, 16)), std::string::npos) << run.output;
    }
}

// A saved site: moonrise saves it from the dialog, both paths load it.
TEST(VesperinPlanTest, SavedSiteSameAsTheDialogPath) {
    TemporaryDirectory dialog;
    TemporaryDirectory plan;
    const testing::ProgramRun saving =
        RunProgram("moonrise", dialog.path(), "\n\nN\n-8\n-122.42\n37.77\nMission Peak\n3,1,2025\n5\nY\nmission\n");
    ASSERT_EQ(saving.exitStatus, 0) << saving.output;
    fs::copy_file(dialog.path() / "mission.loc", plan.path() / "mission.loc");
    RunDialogPath(dialog.path(), "\n\nY\nmission\n\n3,1,2025\n5\n");
    const testing::ProgramRun run = RunProgram(
        "vesperin", {"plan", "--site", "mission.loc", "--start", "2025-03-01", "--nights", "5", "--cross-check"},
        plan.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
    for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT", "PLAN.SVG"}) {
        EXPECT_EQ(ReadWholeFile(plan.path() / name), ReadWholeFile(dialog.path() / name)) << name;
    }
}

// Without --start the first night is tonight: today's date at the site
// (zone 0: today's UT date, or the next one should the day end meanwhile);
// without --nights 30 nights.
TEST(VesperinPlanTest, DefaultsAreTonightAndThirtyNights) {
    TemporaryDirectory plan;
    const std::time_t before = std::time(nullptr);
    const testing::ProgramRun run =
        RunProgram("vesperin", {"plan", "--lon", "0", "--lat", "51.5", "--zone", "0"}, plan.path(), "");
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    // The night in progress at Greenwich: the date twelve hours ago.
    auto dateOf = [](std::time_t t) {
        char text[16];
        const std::time_t noonBefore = t - 12 * 3600;
        std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&noonBefore));
        return std::string(text);
    };
    const std::string text = ReadWholeFile(plan.path() / "PLAN.TXT");
    const bool today = text.find("First date " + dateOf(before)) != std::string::npos ||
                       text.find("First date " + dateOf(after)) != std::string::npos;
    EXPECT_TRUE(today) << text.substr(0, 400);
    EXPECT_NE(text.find(", 30 nights"), std::string::npos);
}

struct Refused {
    std::vector<std::string> options;
    const char* named;  // the option the message names
};

TEST(VesperinPlanTest, RefusedValuesNameTheOptionAndWriteNothing) {
    const std::vector<std::string> site = {"--lon", "-100", "--lat", "40", "--zone", "-7"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = site;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Refused cases[] = {
        {with({"--start", "2023-02-30"}), "--start"},
        {with({"--start", "2024-02-30"}), "--start"},
        {with({"--start", "2023-13-01"}), "--start"},
        {with({"--start", "1990/01/01"}), "--start"},
        {with({"--start", "1-1-1990"}), "--start"},
        {with({"--nights", "10.5"}), "--nights"},
        {with({"--nights", "4"}), "--nights"},
        {with({"--nights", "400"}), "--nights"},
        {with({"--nights", "ten"}), "--nights"},
        {with({"--dir", "/no/such/folder"}), "--dir"},
        {{"--lon", "-100", "--lat", "40", "--zone", "14.5"}, "--zone"},
        {{"--lon", "-100", "--lat", "40", "--zone", "-15"}, "--zone"},
        {{"--lon", "-100", "--lat", "90.5", "--zone", "-7"}, "--lat"},
        {{"--lon", "-100", "--lat", "-91", "--zone", "-7"}, "--lat"},
        {{"--lon", "-180.5", "--lat", "40", "--zone", "-7"}, "--lon"},
        {{"--lon", "1e39", "--lat", "40", "--zone", "-7"}, "--lon"},
        {{"--lon", "nan", "--lat", "40", "--zone", "-7"}, "--lon"},
        {{"--lon", "-100", "--lat", "40"}, "--zone"},
        {{"--lon", "-100", "--zone", "-7"}, "--lat"},
        // No site at all: the easiest way to give one first.
        {{}, "vesperin plan: --place, or --lon and --lat, are needed (or --site)\n"},
        {{"--nights", "10"}, "vesperin plan: --place, or --lon and --lat, are needed (or --site)\n"},
        {{"--lon", "-100", "--lat", "40", "--tz", "Mars/Olympus_Mons"}, "--tz"},
        {{"--lon", "-100", "--lat", "40", "--zone", "-7", "--tz", "America/Denver"}, "--tz"},
        {{"--site", "home.loc", "--lon", "3"}, "--lon"},
        {with({"--name", "two\nlines"}), "--name"},
        {with({"--bogus"}), "--bogus"},
        {with({"--twilight", "dusk"}), "--twilight"},
        {with({"--pdf", "--paper", "a5"}), "--paper: 'a5' is none of a4, letter"},
        {with({"--pdf", "--paper", "a4paper"}), "--paper"},
        {with({"--paper", "letter"}), "--paper requires --pdf"},
        {with({"--nights"}), "--nights"},
        // In the program's own words, each value as typed.
        {with({"--start", ""}), "--start: '' is not a date"},
        {with({"--nights", ""}), "--nights: '' is not a whole number of nights in digits"},
        {with({"--nights", "1e2"}), "--nights: '1e2' is not a whole number of nights in digits"},
        {with({"--name", std::string(401, 'x')}), "--name: longer than 400 characters"},
        {{"--lon", "180.00001", "--lat", "40", "--zone", "-7"}, "--lon: 180.00001 is beyond +-180 degrees"},
        {with({"--nigths", "5"}), "unknown option --nigths; did you mean --nights?"},
        {with({"--lat", "41"}), "--lat is given more than once; give it once"},
        {{"--lon", "-100", "--lat", "40", "--tz", "europe/berlin"}, "; did you mean Europe/Berlin?"},
        // The years of the plan: Gregorian dates, the ephemeris' good span.
        {with({"--start", "1500-02-29"}), "--start: The plan covers the nights from 1600-01-01 to 2500-12-31; 1500-02-29"},
        {with({"--start", "1582-10-05"}), "1582-10-05 is not within them"},
        {with({"--start", "2500-12-20", "--nights", "30"}), "2500-12-20 and 30 nights are not within them"},
        {with({"--start", "9999-12-20"}), "9999-12-20 is not within them"},
        // A local mean time of more than 14 hours, kept before the zone's standard time.
        {{"--lon", "121", "--lat", "14.6", "--tz", "Asia/Manila", "--start", "1800-01-01"},
         "--tz: on 1800-01-01 Asia/Manila kept UT-15:56, beyond the files' 14 hours from UT"},
    };
    for (const Refused& c : cases) {
        std::string shown;
        for (const std::string& option : c.options) shown += option + " ";
        SCOPED_TRACE(shown);
        TemporaryDirectory plan;
        std::vector<std::string> arguments = {"plan"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const testing::ProgramRun run = RunProgram("vesperin", arguments, plan.path(), "");
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("Usage: vesperin plan"), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(fs::is_empty(plan.path()));
    }
}

// A saved site is held to the ranges of the options, with the file and the
// item named, before anything is written.
TEST(VesperinPlanTest, SavedSiteOutOfRangeIsRefused) {
    const struct {
        const char* content;
        const char* report;
    } cases[] = {
        {"-190 40 7 Far west\r\n", "Longitude beyond 180 degrees in item 1: far.loc"},
        {"-100 95 7 Past the pole\r\n", "Latitude beyond 90 degrees in item 2: far.loc"},
        {"-100 40 20 Odd zone\r\n", "Zone of more than 14 hours in item 3: far.loc"},
    };
    for (const auto& c : cases) {
        TemporaryDirectory plan;
        WriteWholeFile(plan.path() / "far.loc", c.content);
        const testing::ProgramRun run = RunProgram("vesperin", {"plan", "--site", "far.loc"}, plan.path(), "");
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.errors.find(c.report), std::string::npos) << run.errors;
        EXPECT_EQ(std::distance(fs::directory_iterator(plan.path()), fs::directory_iterator()), 1);
    }
}

// Samoa skipped 2011 December 30: no line for it, and the night before runs
// from noon on the 29th to noon on the 31st, 24 hours later.
TEST(VesperinPlanTest, ADateTheZoneSkipsHasNoNight) {
    TemporaryDirectory plan;
    const testing::ProgramRun run =
        RunProgram("vesperin", PlanArguments({"--lon", "-171.75", "--lat", "-13.83", "--tz", "Pacific/Apia", "--start",
                                              "2011-12-26", "--nights", "8", "--csv"},
                                             plan.path()),
                   plan.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const std::string text = ReadWholeFile(plan.path() / "PLAN.TXT");
    EXPECT_EQ(text.find("2011-12-30"), std::string::npos) << text;
    EXPECT_NE(text.find("2011-12-29 Thu"), std::string::npos);
    EXPECT_NE(text.find("clocks 00:00 -> 2011-12-31 00:00, a 24-hour night"), std::string::npos) << text;
    EXPECT_NE(text.find("2011-12-31 Sat"), std::string::npos);
    const std::string csv = ReadWholeFile(plan.path() / "PLAN.CSV");
    EXPECT_EQ(csv.find("2011-12-30,"), std::string::npos) << csv;
}

TEST(VesperinPlanTest, MissingSiteFileIsAFileError) {
    TemporaryDirectory plan;
    const testing::ProgramRun run = RunProgram("vesperin", {"plan", "--site", "nowhere.loc"}, plan.path(), "");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errors.find("File not found: nowhere.loc"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::is_empty(plan.path()));
}

TEST(VesperinPlanTest, NeedsTheSubcommand) {
    TemporaryDirectory plan;
    const testing::ProgramRun run = RunProgram("vesperin", {}, plan.path(), "");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.errors.find("Usage: vesperin"), std::string::npos) << run.errors;
    const testing::ProgramRun help = RunProgram("vesperin", {"plan", "--help"}, plan.path(), "");
    EXPECT_EQ(help.exitStatus, 0);
    for (const char* option : {"--site", "--lon", "--lat", "--zone", "--tz", "--name", "--start", "--nights", "--dir"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
    EXPECT_TRUE(fs::is_empty(plan.path()));
}

// A mistyped command is named, with the nearest one, not taken for a
// missing one.
TEST(VesperinPlanTest, NamesAnUnknownCommand) {
    TemporaryDirectory plan;
    const struct {
        std::vector<std::string> arguments;
        std::string named;
    } cases[] = {
        {{"plna", "--nights", "5"}, "vesperin: unknown command plna; did you mean plan?\n"},
        {{"targts", "M31"}, "vesperin: unknown command targts; did you mean targets?\n"},
        {{"bogus"}, "vesperin: unknown command bogus\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const testing::ProgramRun run = RunProgram("vesperin", c.arguments, plan.path(), "");
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.errors.substr(0, c.named.size()), c.named) << run.errors;
        EXPECT_NE(run.errors.find("Usage: vesperin"), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
    EXPECT_TRUE(fs::is_empty(plan.path()));
}

// Near the poles the files' own events stray far from the solved ones; a
// plan made from the tables it has just computed plans them all the same
// (before, 88.5 S was refused as "Not from this run" for its own MOON.DAT).
TEST(VesperinPlanTest, PlansItsOwnTablesAtThePoles) {
    const std::vector<std::vector<std::string>> sites = {
        {"--lon", "60.94", "--lat", "-88.48", "--zone", "-11", "--start", "1994-10-18", "--nights", "344"},
        {"--lon", "91", "--lat", "87.99", "--zone", "-4", "--start", "2001-07-04", "--nights", "374"},
    };
    for (const auto& site : sites) {
        TemporaryDirectory plan;
        const testing::ProgramRun run = RunProgram("vesperin", PlanArguments(site, plan.path()), plan.path(), "");
        EXPECT_EQ(run.exitStatus, 0) << site[3] << run.errors;
        for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT", "PLAN.SVG"}) {
            EXPECT_TRUE(fs::exists(plan.path() / name)) << name;
        }
    }
}

// A plan without --csv, --ics or --pdf leaves no export of an earlier plan beside
// its own files, for vesperin plan and for nightplan alike.
TEST(VesperinPlanTest, StaleExportsGoWithTheNewPlan) {
    TemporaryDirectory plan;
    const std::vector<std::string> site = {"--lon", "-100", "--lat", "40", "--zone", "-7", "--start", "1990-01-01",
                                           "--nights", "10"};
    std::vector<std::string> withExports = site;
    withExports.insert(withExports.end(), {"--csv", "--ics", "--pdf"});
    ASSERT_EQ(RunProgram("vesperin", PlanArguments(withExports, plan.path()), plan.path(), "").exitStatus, 0);
    ASSERT_TRUE(fs::exists(plan.path() / "PLAN.CSV") && fs::exists(plan.path() / "PLAN.ICS") &&
                fs::exists(plan.path() / "PLAN.PDF"));
    ASSERT_EQ(RunProgram("vesperin", PlanArguments(site, plan.path()), plan.path(), "").exitStatus, 0);
    EXPECT_FALSE(fs::exists(plan.path() / "PLAN.CSV"));
    EXPECT_FALSE(fs::exists(plan.path() / "PLAN.ICS"));
    EXPECT_FALSE(fs::exists(plan.path() / "PLAN.PDF"));

    ASSERT_EQ(RunProgram("nightplan", {"--csv", "--ics", "--pdf"}, plan.path(), "").exitStatus, 0);
    ASSERT_TRUE(fs::exists(plan.path() / "PLAN.CSV") && fs::exists(plan.path() / "PLAN.ICS") &&
                fs::exists(plan.path() / "PLAN.PDF"));
    ASSERT_EQ(RunProgram("nightplan", {"--csv"}, plan.path(), "").exitStatus, 0);
    EXPECT_TRUE(fs::exists(plan.path() / "PLAN.CSV"));
    EXPECT_FALSE(fs::exists(plan.path() / "PLAN.ICS"));
    EXPECT_FALSE(fs::exists(plan.path() / "PLAN.PDF"));
}

// A file of the plan that cannot be written leaves the folder's whole
// earlier set, the data files included, and the run says which file failed.
TEST(VesperinPlanTest, AFailedPlanFileLeavesTheOldSet) {
    TemporaryDirectory plan;
    const std::vector<std::string> first = {"--lon", "-100", "--lat", "40", "--zone", "-7", "--start", "1990-01-01",
                                            "--nights", "10"};
    ASSERT_EQ(RunProgram("vesperin", PlanArguments(first, plan.path()), plan.path(), "").exitStatus, 0);
    std::vector<std::string> before;
    for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT", "PLAN.SVG"}) {
        before.push_back(ReadWholeFile(plan.path() / name));
    }
    fs::create_directory(plan.path() / "PLAN.CSV");
    const std::vector<std::string> second = {"--lon", "13.4", "--lat", "52.5", "--zone", "1", "--start",
                                             "2024-01-01", "--nights", "20", "--csv"};
    const testing::ProgramRun run = RunProgram("vesperin", PlanArguments(second, plan.path()), plan.path(), "");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errors.find("PLAN.CSV"), std::string::npos) << run.errors;
    std::size_t i = 0;
    for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT", "PLAN.SVG"}) {
        EXPECT_EQ(ReadWholeFile(plan.path() / name), before[i++]) << name;
    }
}

// --dir names the folder of the files; the program stays in its own, so a
// saved site is read where the user typed it, and a report names the file
// as it is seen from there.
TEST(VesperinPlanTest, TheFolderIsNamedNotEntered) {
    TemporaryDirectory here;
    fs::create_directory(here.path() / "plans");
    WriteWholeFile(here.path() / "home.loc", "-100 " + std::string(9, ' ') + " 40 " + std::string(10, ' ') + " 7 " +
                                                 std::string(11, ' ') + "Home\r\n");
    const std::vector<std::string> plan = {"plan", "--site", "home.loc", "--dir", "plans", "--start", "1990-01-01",
                                           "--nights", "10"};
    const testing::ProgramRun run = RunProgram("vesperin", plan, here.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT", "PLAN.SVG"}) {
        EXPECT_TRUE(fs::exists(here.path() / "plans" / name)) << name;
        EXPECT_FALSE(fs::exists(here.path() / name)) << name;
    }

    // An export of the earlier plan goes with the new one, in that folder too.
    std::vector<std::string> withCsv = plan;
    withCsv.push_back("--csv");
    ASSERT_EQ(RunProgram("vesperin", withCsv, here.path(), "").exitStatus, 0);
    ASSERT_TRUE(fs::exists(here.path() / "plans" / "PLAN.CSV"));
    WriteWholeFile(here.path() / "PLAN.CSV", "not the plan's");
    ASSERT_EQ(RunProgram("vesperin", plan, here.path(), "").exitStatus, 0);
    EXPECT_FALSE(fs::exists(here.path() / "plans" / "PLAN.CSV"));
    EXPECT_EQ(ReadWholeFile(here.path() / "PLAN.CSV"), "not the plan's");

    fs::create_directory(here.path() / "plans" / "PLAN.CSV");
    const testing::ProgramRun failed = RunProgram("vesperin", withCsv, here.path(), "");
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_EQ(failed.errors, "vesperin plan: Is a directory: plans/PLAN.CSV\n");
}

}  // namespace
}  // namespace vesperin
