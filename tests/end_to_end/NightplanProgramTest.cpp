// The nightplan program run as a whole, in a temporary directory, on files
// written by moonrise and sunrise and on small hand-written ones.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "files/EventFile.h"
#include "files/InitialFile.h"
#include "files/Items.h"
#include "files/LocationFile.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"
#include "nights/tests/ReferenceNights.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::ReadWholeFile;
using testing::ReferenceNamed;
using testing::ReferenceNight;
using testing::WriteWholeFile;

struct Row {
    float riseTime, riseAzimuth, riseFlag, setTime, setAzimuth, setFlag;
};

// The night lines of PLAN.TXT: those that start with a date.
std::vector<std::string> NightLines(const std::string& plan) {
    std::vector<std::string> nights;
    for (const std::string& line : Lines(plan)) {
        if (line.size() > 10 && line[4] == '-' && line[7] == '-') nights.push_back(line);
    }
    return nights;
}

int Minutes(const std::string& clock) { return std::stoi(clock.substr(0, 2)) * 60 + std::stoi(clock.substr(3, 2)); }

class NightplanProgramTest : public ::testing::Test {
public:
    fs::path In(const std::string& name) const { return directory.path() / name; }
    void WriteInitial(float dayCount, float longitude, float latitude, float day, float month, float year,
                      float zoneHours, const std::string& site = "Test site") {
        OutputFile file(In(kInitialFileName).string());
        WriteZonedLine(file, {dayCount, longitude, DegToRad(latitude), day, month, year, zoneHours, latitude, site});
        RunError error;
        ASSERT_TRUE(file.Commit(error)) << error.message;
    }
    void WriteEvents(const char* name, const std::vector<Row>& rows) {
        OutputFile file(In(name).string());
        for (const Row& r : rows) {
            WriteZonedLine(file, {r.riseTime, r.riseAzimuth, r.riseFlag, r.setTime, r.setAzimuth, r.setFlag});
        }
        RunError error;
        ASSERT_TRUE(file.Commit(error)) << error.message;
    }
    void CopyRun(const std::string& run) {
        for (const char* name : {kInitialFileName, kMoonFileName, kSunFileName}) {
            fs::copy_file(fs::path("data") / run / name, In(name));
        }
    }
    static void CopyRunInto(NightplanProgramTest& t, const std::string& run) { t.CopyRun(run); }
    void ExpectPlanOf(const std::string& run, const std::vector<std::string>& arguments, const std::string& expected);
    testing::ProgramRun Run(const std::vector<std::string>& arguments = {}) {
        return testing::RunProgram("nightplan", directory.path(), "", "", arguments);
    }
    // The rows of an event file of a checked-in run.
    static std::vector<Row> RowsOf(const std::string& run, const char* name, int lines) {
        EventTable table;
        RunError error;
        EXPECT_TRUE(ReadEventFile((fs::path("data") / run / name).string(), lines, table, error)) << error.message;
        std::vector<Row> rows;
        for (int k = 0; k < lines; ++k) {
            rows.push_back({table.riseTime[k], table.riseAzimuth[k], table.riseFlag[k], table.setTime[k],
                            table.setAzimuth[k], table.setFlag[k]});
        }
        return rows;
    }
    // The single night of a one-night run.
    std::string OnlyNight(const std::vector<std::string>& arguments = {}) {
        const testing::ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        const std::vector<std::string> nights = NightLines(ReadWholeFile(In("PLAN.TXT")));
        EXPECT_EQ(nights.size(), 1u);
        return nights.empty() ? "" : nights[0];
    }
    testing::TemporaryDirectory directory;
};

// A run of moonrise and sunrise: PLAN.TXT as checked in, the old one replaced,
// and the same night lines on the console.
void NightplanProgramTest::ExpectPlanOf(const std::string& run, const std::vector<std::string>& arguments,
                                        const std::string& expected) {
    CopyRun(run);
    WriteWholeFile(In("PLAN.TXT"), "an older plan\r\n");
    const testing::ProgramRun result = Run(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.output << result.errors;
    const std::string plan = ReadWholeFile(In("PLAN.TXT"));
    EXPECT_EQ(plan, ReadWholeFile(fs::path("data") / run / expected));
    for (const std::string& night : NightLines(plan)) {
        EXPECT_NE(result.output.find(night), std::string::npos) << night;
    }
    EXPECT_TRUE(fs::exists(In("PLAN.SVG")));
}

// 100 W, 40 N, zone 7, from 1990 January 1: the moon from first quarter past
// full. As filed: the plan of the files' events, as it has always been.
TEST_F(NightplanProgramTest, WorkedRunByteForByte) { ExpectPlanOf("worked_run", {"--as-filed"}, "expected_PLAN.TXT"); }

// 20 E, 69.5 N, zone 0, from 1990 January 5: polar night with twilight, a
// circumpolar moon, the first sunrises, and the never-rises marker.
TEST_F(NightplanProgramTest, ArcticRunByteForByte) { ExpectPlanOf("arctic_run", {"--as-filed"}, "expected_PLAN.TXT"); }

// The same runs solved. The worked run's files agree with the sky; the arctic
// run's do not on two nights, marked: on January 5 MOON.DAT keeps the moon up
// although it sets at 04:27 and rises at 07:11, and on January 17 it holds a
// moonrise at 22:14 besides the one at 00:01 (the fixture of the ephemeris
// tests has the moon setting at 4:26:40 and rising at 7:11:29 UT on
// January 6, and no crossing at 22:14 on the 17th).
TEST_F(NightplanProgramTest, WorkedRunSolvedByteForByte) {
    ExpectPlanOf("worked_run", {}, "expected_solved_PLAN.TXT");
}
TEST_F(NightplanProgramTest, ArcticRunSolvedByteForByte) {
    ExpectPlanOf("arctic_run", {}, "expected_solved_PLAN.TXT");
}

// A filed event moved by a few minutes marks its night and no other; the
// night's events stay the solved ones.
TEST_F(NightplanProgramTest, CrossCheckMarksTheNightWhoseFiledEventIsOff) {
    const std::string solved = ReadWholeFile(fs::path("data") / "worked_run" / "expected_solved_PLAN.TXT");
    struct Case {
        const char* name;
        const char* file;
        int slot;           // line of the file changed
        bool rise;          // the rise column, else the set column
        float shiftHours;
        int markedNight;    // the night line that gains the mark
    } cases[] = {
        // Sunset of January 4, filed 16:27, solved 16:28: filed at 16:31, night 3.
        {"sunset 4 minutes late", kSunFileName, 3, false, 4.0f / 60, 3},
        // Moonrise of January 3, filed 10:40 as solved, a morning of the
        // night that starts on January 2: filed at 10:37, night 1.
        {"moonrise 3 minutes early", kMoonFileName, 2, true, -3.0f / 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyRun("worked_run");
        std::vector<Row> rows = RowsOf("worked_run", c.file, 15);
        float& time = c.rise ? rows[std::size_t(c.slot)].riseTime : rows[std::size_t(c.slot)].setTime;
        time += c.shiftHours;
        fs::remove(In(c.file));
        WriteEvents(c.file, rows);
        const testing::ProgramRun run = Run();
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        const std::vector<std::string> want = NightLines(solved);
        const std::vector<std::string> got = NightLines(ReadWholeFile(In("PLAN.TXT")));
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            std::string expected = want[k];
            if (int(k) == c.markedNight) expected[14] = '!';
            EXPECT_EQ(got[k], expected) << "night " << k;
        }
        for (const char* name : {kInitialFileName, kMoonFileName, kSunFileName}) fs::remove(In(name));
    }
}

// Files that do not belong together are refused, naming the file and the
// program to run again, and nothing is planned.
TEST_F(NightplanProgramTest, MixedSetOfFilesIsRefused) {
    struct Case {
        const char* name;
        std::function<void(NightplanProgramTest&)> setUp;
        const char* report;
    } cases[] = {
        {"SUN.DAT of sunrise for a site 60 degrees east, moonrise run again for this one",
         [](NightplanProgramTest& t) {
             t.WriteInitial(14, -40, 40, 1, 1, 1990, 7);
             const testing::ProgramRun sunrise = testing::RunProgram("sunrise", t.directory.path(), "");
             ASSERT_EQ(sunrise.exitStatus, 0) << sunrise.output;
             fs::remove(t.In(kInitialFileName));
             fs::copy_file(fs::path("data") / "worked_run" / kInitialFileName, t.In(kInitialFileName));
             fs::copy_file(fs::path("data") / "worked_run" / kMoonFileName, t.In(kMoonFileName));
         },
         "run sunrise again: SUN.DAT"},
        {"MOON.DAT six hours off: another site's or another date's",
         [](NightplanProgramTest& t) {
             CopyRunInto(t, "worked_run");
             std::vector<Row> rows = RowsOf("worked_run", kMoonFileName, 15);
             for (Row& r : rows) {
                 if (r.riseTime > 0) r.riseTime = std::fmod(r.riseTime + 6, 24.0f);
                 if (r.setTime > 0) r.setTime = std::fmod(r.setTime + 6, 24.0f);
             }
             fs::remove(t.In(kMoonFileName));
             t.WriteEvents(kMoonFileName, rows);
         },
         "run moonrise again: MOON.DAT"},
        {"MOON.DAT of a run that started a day earlier",
         [](NightplanProgramTest& t) {
             CopyRunInto(t, "worked_run");
             std::vector<Row> rows = RowsOf("worked_run", kMoonFileName, 15);
             rows.insert(rows.begin(), rows.front());
             rows.pop_back();
             fs::remove(t.In(kMoonFileName));
             t.WriteEvents(kMoonFileName, rows);
         },
         "run moonrise again: MOON.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {kInitialFileName, kMoonFileName, kSunFileName}) fs::remove(In(name));
        c.setUp(*this);
        WriteWholeFile(In("PLAN.TXT"), "an older plan\r\n");
        const testing::ProgramRun run = Run();
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.output.find("Not from this run"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.report), std::string::npos) << run.output;
        EXPECT_EQ(ReadWholeFile(In("PLAN.TXT")), "an older plan\r\n");
        // The classic printout asks nothing of the sky and plans them as filed.
        EXPECT_EQ(Run({"--as-filed"}).exitStatus, 0);
    }
}

// A plan in a named zone, from a lone copy of nightplan in a folder of its
// own: it needs no other program. In January 1990 Denver's civil time is the
// worked run's zone 7, so the nights are the plain plan's.
TEST_F(NightplanProgramTest, LoneCopyMakesAPlanInANamedZone) {
    CopyRun("worked_run");
    const std::vector<std::string> plain =
        NightLines(ReadWholeFile(fs::path("data") / "worked_run" / "expected_solved_PLAN.TXT"));
    fs::create_directory(In("alone"));
    const fs::path lonely = In("alone") / "nightplan";
    fs::copy_file(testing::ProgramPath("nightplan"), lonely);
    const testing::ProgramRun run = testing::RunProgramFile(lonely, {"--tz", "America/Denver"}, directory.path(), "");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    const std::string plan = ReadWholeFile(In("PLAN.TXT"));
    EXPECT_NE(plan.find("civil time of America/Denver: UT-7 (MST)"), std::string::npos) << plan;
    EXPECT_EQ(NightLines(plan), plain);
}

TEST_F(NightplanProgramTest, UnknownOptionIsAUsageError) {
    CopyRun("worked_run");
    const testing::ProgramRun run = Run({"--as-filled"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.errors.find("--as-filled"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(In("PLAN.TXT")));
}

// Nights at 100 W, 40 N (zone 7) whose moon events are hand-written; the moon-
// free dark time is worked out from the reference instants of twilight.
TEST_F(NightplanProgramTest, MoonFreeDarkTimeOfHandCheckedNights) {
    struct Case {
        const char* name;
        const char* reference;
        float day;
        std::vector<Row> moon;
        std::vector<std::string> tokens;
        // Moon-free dark hours from the reference dusk and dawn (day numbers)
        // and the window start.
        std::function<double(const ReferenceNight&)> freeHours;
    } cases[] = {
        {"full moon: up from before dusk to after dawn",
         "40N 100W full moon",
         10,
         {{16 + 5.0f / 60, 1.2f, 0, 6.8f, 4.9f, 0}, {17.3f, 1.3f, 0, 7 + 32.0f / 60, 5.0f, 0}},
         {"16:05MR", "07:32MS"},
         [](const ReferenceNight&) { return 0.0; }},
        {"new moon: down from before dusk to after dawn",
         "40N 100W new moon",
         26,
         {{6 + 56.0f / 60, 2.05f, 0, 16.95f, 4.4f, 1}, {7.45f, 1.93f, 0, 18 + 8.0f / 60, 4.41f, 0}},
         {"16:57MS", "07:27MR"},
         [](const ReferenceNight& r) { return (r.dawn - r.dusk) * 24; }},
        {"moon sets at 23:00",
         "40N 100W winter",
         1,
         {{9.85f, 1.75f, 0, 23, 4.5f, 0}, {10.25f, 1.7f, 0, 22 + 38.0f / 60, 4.5f, 0}},
         {"23:00MS"},
         [](const ReferenceNight& r) { return (r.dawn - r.start) * 24 - 11; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReferenceNight reference = ReferenceNamed(c.reference);
        WriteInitial(1, -100, 40, c.day, 1, 1990, 7);
        WriteEvents(kMoonFileName, c.moon);
        WriteEvents(kSunFileName, {{7, 2, 0, 16.5f, 4.3f, 0}, {7, 2, 0, 16.5f, 4.3f, 0}});
        const std::string night = OnlyNight({"--as-filed"});
        for (const std::string& token : c.tokens) EXPECT_NE(night.find(token), std::string::npos) << night;
        ASSERT_GE(night.size(), 7u);
        EXPECT_EQ(night.substr(night.size() - 2), "VT");
        const int freeMinutes = Minutes(night.substr(night.size() - 7, 5));
        EXPECT_NEAR(freeMinutes, c.freeHours(reference) * 60, 1) << night;
    }
}

TEST_F(NightplanProgramTest, NightsWithoutDarknessAndDarkThroughout) {
    struct Case {
        const char* name;
        float longitude, latitude, day, month, year;
        const char* tokens;  // the events part of the line
        const char* free;
    } cases[] = {
        {"70 N midsummer: sun and moon up all night", 20, 70, 21, 6, 1990, "NODARK MOONUP ", "00:00VT"},
        {"85 N polar night, moon down", 0, 85, 21, 12, 1990, "ALLDARK MOONDOWN ", "24:00VT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteInitial(1, c.longitude, c.latitude, c.day, c.month, c.year, 0);
        // Neither search finds an event on such dates: every cell 0.
        WriteEvents(kMoonFileName, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
        WriteEvents(kSunFileName, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}});
        // As filed and solved alike: the solver finds no crossing either.
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--as-filed"},
                                                          std::vector<std::string>{}}) {
            const std::string night = OnlyNight(arguments);
            EXPECT_EQ(night.substr(16, std::string(c.tokens).size()), c.tokens) << night;
            EXPECT_NE(night.find(std::string("  ") + c.free), std::string::npos) << night;
        }
    }
}

TEST_F(NightplanProgramTest, BadFilesStopTheRunNamingTheFile) {
    const std::vector<Row> week(15, Row{7, 2, 0, 17, 4, 0});
    struct Case {
        const char* name;
        std::function<void(NightplanProgramTest&)> setUp;
        const char* report;
    } cases[] = {
        {"no INITAL.DAT", [](NightplanProgramTest&) {}, "File not found: INITAL.DAT"},
        {"INITAL.DAT of six items",
         [](NightplanProgramTest& t) { WriteWholeFile(t.In(kInitialFileName), " 14  -100  .6981317  1  1  1990\r\n"); },
         "Input past end of file: INITAL.DAT"},
        {"a longitude that is no number",
         [](NightplanProgramTest& t) {
             WriteWholeFile(t.In(kInitialFileName), " 14  west  .6981317  1  1  1990  7  40  Home\r\n");
         },
         "Bad number in item 2: INITAL.DAT"},
        {"a day count above the files' 401 lines",
         [](NightplanProgramTest& t) { t.WriteInitial(401, -100, 40, 1, 1, 1990, 7); },
         "Day count above 400 in item 1: INITAL.DAT"},
        {"a first date beyond the day numbers of single precision",
         [](NightplanProgramTest& t) { t.WriteInitial(14, -100, 40, 1, 1, 1e6f, 7); },
         "First date out of range in items 4 to 6: INITAL.DAT"},
        // Refused before the sky is asked: out of range, the files could only
        // be called foreign.
        {"a zone of more than 14 hours",
         [](NightplanProgramTest& t) { t.WriteInitial(14, -100, 40, 1, 1, 1990, 15); },
         "Zone of more than 14 hours in item 7: INITAL.DAT"},
        {"a run before the plan's years",
         [](NightplanProgramTest& t) { t.WriteInitial(14, -100, 40, 3, 1, 1500, 7); },
         "The plan covers the nights from 1600-01-01 to 2500-12-31, not the run's in items 4 to 6: INITAL.DAT"},
        {"a run past the plan's years",
         [](NightplanProgramTest& t) { t.WriteInitial(30, -100, 40, 12, 20, 2500, 7); },
         "The plan covers the nights from 1600-01-01 to 2500-12-31, not the run's in items 4 to 6: INITAL.DAT"},
        {"a latitude beyond the pole",
         [](NightplanProgramTest& t) { t.WriteInitial(14, -100, 95, 1, 1, 1990, 7); },
         "Latitude beyond 90 degrees in item 8: INITAL.DAT"},
        {"a longitude beyond 180 degrees",
         [](NightplanProgramTest& t) { t.WriteInitial(14, -190, 40, 1, 1, 1990, 7); },
         "Longitude beyond 180 degrees in item 2: INITAL.DAT"},
        {"no MOON.DAT",
         [&](NightplanProgramTest& t) {
             t.WriteInitial(14, -100, 40, 1, 1, 1990, 7);
             t.WriteEvents(kSunFileName, week);
         },
         "File not found: MOON.DAT"},
        {"MOON.DAT of a shorter run",
         [&](NightplanProgramTest& t) {
             t.WriteInitial(14, -100, 40, 1, 1, 1990, 7);
             t.WriteEvents(kMoonFileName, std::vector<Row>(week.begin(), week.end() - 1));
             t.WriteEvents(kSunFileName, week);
         },
         "Line count 14 does not match the 15 dates of INITAL.DAT: MOON.DAT"},
        {"SUN.DAT line of five items",
         [&](NightplanProgramTest& t) {
             t.WriteInitial(2, -100, 40, 1, 1, 1990, 7);
             t.WriteEvents(kMoonFileName, {week.begin(), week.begin() + 3});
             WriteWholeFile(t.In(kSunFileName), " 7  2  0  17  4  0\r\n 7  2  0  17  4  0\r\n 7  2  0  17  4\r\n");
         },
         "Too few items in line 3: SUN.DAT"},
        {"SUN.DAT item that is no number",
         [&](NightplanProgramTest& t) {
             t.WriteInitial(2, -100, 40, 1, 1, 1990, 7);
             t.WriteEvents(kMoonFileName, {week.begin(), week.begin() + 3});
             WriteWholeFile(t.In(kSunFileName), " 7  2  0  17  4  0\r\n 7  2  0  17:30  4  0\r\n 7  2  0  17  4  0\r\n");
         },
         "Bad number in line 2, item 4: SUN.DAT"},
        {"SUN.DAT line of seven items",
         [&](NightplanProgramTest& t) {
             t.WriteInitial(2, -100, 40, 1, 1, 1990, 7);
             t.WriteEvents(kMoonFileName, {week.begin(), week.begin() + 3});
             WriteWholeFile(t.In(kSunFileName), " 7  2  0  17  4  0  0\r\n 7  2  0  17  4  0\r\n 7  2  0  17  4  0\r\n");
         },
         "Too many items in line 1: SUN.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {kInitialFileName, kMoonFileName, kSunFileName}) fs::remove(In(name));
        c.setUp(*this);
        WriteWholeFile(In("PLAN.TXT"), "an older plan\r\n");
        const testing::ProgramRun run = Run();
        EXPECT_NE(run.exitStatus, 0);
        EXPECT_NE(run.output.find(c.report), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Hit any key to return to system"), std::string::npos) << run.output;
        EXPECT_EQ(ReadWholeFile(In("PLAN.TXT")), "an older plan\r\n");
        EXPECT_FALSE(fs::exists(In("PLAN.SVG")));
    }
}

}  // namespace
}  // namespace vesperin
