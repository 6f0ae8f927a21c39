// The real moonrise program from the dialog to MOON.DAT, with piped input.

#include <gtest/gtest.h>

#include <cstdlib>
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

// A typed site, started from the date typed, not saved.
std::string Dialog(const std::string& zone, const std::string& longitude, const std::string& latitude,
                   const std::string& days) {
    return "\n\nN\n" + zone + "\n" + longitude + "\n" + latitude + "\nTest site\n1,1,1990\n" + days + "\nN\n";
}

std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(file.substr(start, end - start));
    }
    EXPECT_EQ(start, file.size()) << "text after the last line end";
    return lines;
}

// The six numbers of a MOON.DAT line, as written.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    for (std::size_t start = line.find_first_not_of(' '); start != std::string::npos;) {
        const std::size_t end = line.find(' ', start + 1);
        cells.push_back(line.substr(start, end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(' ', end);
    }
    return cells;
}

float Number(const std::string& cell) { return std::strtof(cell.c_str(), nullptr); }

struct MoonRun {
    testing::ProgramRun program;
    std::string moonFile;
    std::vector<std::vector<std::string>> rows;
};

MoonRun RunMoonrise(const std::string& input) {
    TemporaryDirectory directory;
    MoonRun run;
    run.program = RunProgram("moonrise", directory.path(), input);
    EXPECT_EQ(run.program.exitStatus, 0) << run.program.output << run.program.errors;
    if (!fs::exists(directory.path() / "MOON.DAT")) {
        ADD_FAILURE() << "no MOON.DAT";
        return run;
    }
    run.moonFile = ReadWholeFile(directory.path() / "MOON.DAT");
    for (const std::string& line : Lines(run.moonFile)) {
        run.rows.push_back(Cells(line));
        EXPECT_EQ(run.rows.back().size(), 6u) << line;
    }
    return run;
}

// Every time is a local time in [0, 24), a -1 marker, or 0 for no event.
void ExpectLocalTimes(const MoonRun& run) {
    for (std::size_t k = 0; k < run.rows.size(); ++k) {
        for (int column : {0, 3}) {
            const float time = Number(run.rows[k][column]);
            EXPECT_TRUE(time == -1 || (time >= 0 && time < 24)) << "row " << k << " column " << column + 1 << ": " << time;
        }
    }
}

TEST(MoonriseEndToEnd, WorkedRunWritesTheExpectedMoonFile) {
    const MoonRun run = RunMoonrise(Dialog("-7", "-100", "40", "14"));
    ASSERT_EQ(run.rows.size(), 15u);
    EXPECT_EQ(run.moonFile, ReadWholeFile("data/moon_worked_run.dat"));

    EXPECT_NE(run.program.output.find(std::string(19, ' ') + " 1-16-1990\n"), std::string::npos) << run.program.output;
}

// East of Greenwich (typed +1) and with a fractional zone (typed -3.5) an
// event is filed under the local date it falls on, never as 24 h or later.
TEST(MoonriseEndToEnd, EventsFileUnderTheirLocalDates) {
    struct Case {
        const char* what;
        const char *zone, *longitude, *latitude;
        int row, column;  // column 1 rise time, 4 set time
        const char* time;  // "0": no event
    };
    const Case cases[] = {
        {"east: 23:04 UT on Jan 17", "1", "15", "50", 17, 1, "6.666667E-02"},
        {"east: no moonrise on local Jan 17", "1", "15", "50", 16, 1, "0"},
        {"east: a flagged repeat keeps off the sound 23:31 UT", "1", "15", "50", 32, 4, ".5166667"},
        {"fractional: 03:39 UT on Jan 4", "-3.5", "-52.7", "47.5", 3, 4, ".15"},
        {"fractional: 03:42 UT on Jan 18", "-3.5", "-52.7", "47.5", 17, 1, ".2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MoonRun run = RunMoonrise(Dialog(c.zone, c.longitude, c.latitude, "40"));
        ASSERT_EQ(run.rows.size(), 41u);
        EXPECT_EQ(run.rows[c.row][c.column - 1], c.time);
        if (std::string(c.time) == "0") {
            EXPECT_EQ(run.rows[c.row][c.column], "0");
        }
        EXPECT_EQ(run.rows[c.row][c.column + 1], "0");  // not flagged
        ExpectLocalTimes(run);
    }
}

// At zone 0 the moon sets at 23:52 on March 1 and 01:20 on March 3; March
// 2's flagged repeat would be smoothed to about 35 h. It is cleared instead.
TEST(MoonriseEndToEnd, SmoothingNeverGivesATimePastMidnight) {
    const MoonRun run = RunMoonrise(Dialog("0", "0", "51.5", "399"));
    ASSERT_EQ(run.rows.size(), 400u);
    EXPECT_EQ(run.rows[59][3], "23.86667");
    EXPECT_EQ((std::vector<std::string>{run.rows[60][3], run.rows[60][4], run.rows[60][5]}),
              (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(run.rows[61][3], "1.333333");
    ExpectLocalTimes(run);
}

// At 69.5 degrees north: January 6 to 11 circumpolar, January 20 to 26 never
// rising. Those dates file only the -1 of a missing moonrise, in their own row.
TEST(MoonriseEndToEnd, HighLatitudeFilesOnlyTheMarkerOfFailingDates) {
    const MoonRun run = RunMoonrise(Dialog("1", "20", "69.5", "58"));
    ASSERT_EQ(run.rows.size(), 59u);
    const std::vector<std::string> nothing{"0", "0", "0", "0", "0", "0"};
    const std::vector<std::string> neverRises{"-1", "0", "0", "0", "0", "0"};
    for (int k = 5; k <= 10; ++k) EXPECT_EQ(run.rows[k], nothing) << k;
    for (int k = 19; k <= 25; ++k) EXPECT_EQ(run.rows[k], neverRises) << k;
    EXPECT_EQ(run.rows[4][3], "2.533333");  // January 5's last moonset
    EXPECT_EQ(run.rows[11][0], "14.85");     // January 12's moonrise
    ExpectLocalTimes(run);
    EXPECT_NE(run.program.output.find("** circumpolar **\n"), std::string::npos);
    EXPECT_NE(run.program.output.find("** never rises **\n"), std::string::npos);
}

}  // namespace
}  // namespace vesperin
