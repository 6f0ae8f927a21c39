// The sunrise program run as a whole, in a temporary directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "files/EventFile.h"
#include "files/InitialFile.h"
#include "files/Items.h"
#include "files/LocationFile.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::RunProgram;
using testing::WriteWholeFile;

// Each test gets a new fixture and so an empty directory of its own. A test writes INITAL.DAT with
// WriteInitial, or directly, then calls Run, and then reads SUN.DAT through SunLines or as raw
// bytes.
class SunriseProgramTest : public ::testing::Test {
protected:
    // INITAL.DAT as the set-up dialog writes it.
    void WriteInitial(float dayCount, float longitude, float latitude, float day, float month, float year,
                      float zoneHours) {
        OutputFile file((directory.path() / kInitialFileName).string());
        // The latitude is written twice, in radians as the third item and in degrees as the
        // eighth: 45 gives .7853982 and 45.
        WriteZonedLine(file, {dayCount, longitude, DegToRad(latitude), day, month, year, zoneHours, latitude,
                              "Test site"});
        RunError error;
        ASSERT_TRUE(file.Commit(error)) << error.message;
    }
    testing::ProgramRun Run(const std::string& shellPrefix = "") {
        return RunProgram("sunrise", directory.path(), "\n", shellPrefix);
    }
    fs::path SunFile() const { return directory.path() / kSunFileName; }
    // Returns the lines without their CR LF. An unended tail is reported and left out; the break
    // is needed because start could not advance past it. An empty file gives no lines.
    std::vector<std::string> SunLines() const {
        std::vector<std::string> lines;
        const std::string bytes = ReadWholeFile(SunFile());
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "line not ended by CR LF";
                break;
            }
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    testing::TemporaryDirectory directory;
};

TEST_F(SunriseProgramTest, WritesTheRunByteForByte) {
    // West longitudes are negative, but the zone is positive to the west: it is the hours added to
    // local time to get UT, so 8 here and -9 for the eastern site below.
    WriteInitial(14, -120, 45, 1, 1, 1990, 8);
    const testing::ProgramRun run = Run();
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output.rfind("Sunrise and Sunset", 0), 0u) << run.output;
    // The reference path is relative, so the tests must run from the directory that holds data.
    EXPECT_EQ(ReadWholeFile(SunFile()), ReadWholeFile("data/SUN_45N_120W_19900101.DAT"));

    const std::vector<std::string> lines = SunLines();
    // A day count of 14 gives 15 lines, because the starting date has a line too. The later
    // indexing up to lines[14] relies on this.
    ASSERT_EQ(lines.size(), 15u);
    // Rise 7h 38min and set 16h 29min local on January 1; no set on the last date.
    EXPECT_EQ(lines[0].substr(0, 14), " 7.633333     ");
    // Cells are 14 characters wide, so the fourth, the hour of sunset, starts at 3 * 14 = 42.
    // Hours are decimal: 16 + 29 / 60 = 16.48333.
    EXPECT_EQ(lines[0].substr(42, 14), " 16.48333     ");
    // A date without the event has zeros in its three cells.
    EXPECT_EQ(lines[14].substr(42), " 0             0             0 ");
}

struct CountCase {
    float dayCount;
    std::size_t lines;
};

TEST_F(SunriseProgramTest, DayCountGivesTheNumberOfLines) {
    // The fraction is dropped and the starting date added: 5.5 gives 5 + 1 = 6 lines, and 0 still
    // gives one.
    const CountCase cases[] = {{0, 1}, {5.5f, 6}};
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.dayCount);
        WriteInitial(c.dayCount, -120, 45, 1, 1, 1990, 8);
        const testing::ProgramRun run = Run();
        EXPECT_EQ(run.exitStatus, 0);
        ASSERT_TRUE(fs::exists(SunFile()));
        EXPECT_EQ(SunLines().size(), c.lines);
    }
}

TEST_F(SunriseProgramTest, EastOfGreenwichTheSunriseMovesToTheNextLocalDate) {
    // Sunrise about 21h 51min UT is 6h 51min local on the next date.
    WriteInitial(5, 139.7f, 35.7f, 1, 1, 1990, -9);
    ASSERT_EQ(Run().exitStatus, 0);
    const std::vector<std::string> lines = SunLines();
    ASSERT_EQ(lines.size(), 6u);
    const std::string zeroCell = " 0" + std::string(12, ' ');
    // The rise at 6h 51min local on January 1 falls at 21h 51min UT on December 31, before the
    // first date computed, so the three sunrise cells of the first line are zero.
    EXPECT_EQ(lines[0].substr(0, 42), zeroCell + zeroCell + zeroCell);
    for (std::size_t k = 1; k < lines.size(); ++k) EXPECT_EQ(lines[k].substr(0, 14), " 6.85         ") << k;
}

struct BadInputCase {
    const char* name;
    const char* initial;  // INITAL.DAT, or null for none
    const char* report;   // the report line
};

TEST_F(SunriseProgramTest, BadInitialFileStopsBeforeAnythingIsComputed) {
    // The values sit just past what is accepted where a limit applies: 401 is one above the
    // longest run, and 1E+39 is beyond the largest float, about 3.4E+38.
    const BadInputCase cases[] = {
        {"missing file", nullptr, "File not found: INITAL.DAT"},
        {"six items", " 14            -120           .7853982      1             1             1990 \r\n",
         "Input past end of file: INITAL.DAT"},
        {"run longer than the table",
         " 401           -120           .7853982      1             1             1990          8             45 \r\n",
         "Day count above 400 in item 1: INITAL.DAT"},
        // Never written by moonrise: damage, not a run of no dates.
        {"negative day count",
         "-3             -120           .7853982      1             1             1990          8             45 \r\n",
         "Day count below 0 in item 1: INITAL.DAT"},
        {"no number", " 14            -120           north         1             1             1990          8 \r\n",
         "Bad number in item 3: INITAL.DAT"},
        {"not finite", " 14            -120           .7853982      1             1             1E+39         8 \r\n",
         "Bad number in item 6: INITAL.DAT"},
    };
    const std::string previous = "previous run\r\n";
    for (const BadInputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, so the file of the case before must go, or the one with a
        // null initial would find it.
        fs::remove(directory.path() / kInitialFileName);
        if (c.initial != nullptr) WriteWholeFile(directory.path() / kInitialFileName, c.initial);
        // Known old contents let the last check show that a failed run neither empties nor
        // replaces SUN.DAT.
        WriteWholeFile(SunFile(), previous);

        const testing::ProgramRun run = Run();
        EXPECT_NE(run.exitStatus, 0);
        EXPECT_EQ(run.output.rfind("Sunrise and Sunset", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(c.report), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Hit any key to return to system"), std::string::npos);
        // The title and the closing prompt still appear on failure; the absence of this word shows
        // that the run stopped before the computation.
        EXPECT_EQ(run.output.find("CALCULATING"), std::string::npos) << run.output;
        EXPECT_EQ(ReadWholeFile(SunFile()), previous);
    }
}

}  // namespace
}  // namespace vesperin
