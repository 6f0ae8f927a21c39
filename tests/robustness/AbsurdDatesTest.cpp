// Any finite date the dialog takes, any day count it accepts and any site
// make both programs finish (under a time limit, against hangs) with a full
// MOON.DAT and SUN.DAT: one line of six numbers per date, every time a local
// time of day, the -1 marker of a failed moon search, or 0 for none. The
// time each run took is recorded, not judged.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "console/Keyboard.h"
#include "tests/robustness/ProgramRuns.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using namespace testing::robust;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void ExpectEventFile(const std::string& bytes, std::size_t lineCount, bool moon, const std::string& what) {
    const std::vector<std::string> lines = FileLines(bytes);
    ASSERT_EQ(lines.size(), lineCount) << what;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::vector<float> cells;
        std::size_t start = lines[k].find_first_not_of(' ');
        while (start != std::string::npos) {
            const std::size_t end = lines[k].find(' ', start);
            float value = NAN;
            const std::string cell = lines[k].substr(start, end - start);
            EXPECT_TRUE(ParseDecimalNumber(cell, value)) << what << " line " << k << ": " << cell;
            cells.push_back(value);
            start = end == std::string::npos ? end : lines[k].find_first_not_of(' ', end);
        }
        ASSERT_EQ(cells.size(), 6u) << what << " line " << k << ": " << lines[k];
        for (int column : {0, 3}) {
            const float time = cells[std::size_t(column)];
            const bool marker = moon && time == -1;
            EXPECT_TRUE(marker || (time >= 0 && time < 24)) << what << " line " << k << ": " << lines[k];
        }
        for (int column : {2, 5}) EXPECT_TRUE(cells[std::size_t(column)] == 0 || cells[std::size_t(column)] == 1);
    }
}

TEST(AbsurdDates, BothProgramsFinishWithFullFiles) {
    const struct {
        const char* date;  // as typed: month, day, year
        const char* days;
        std::size_t lines;
    } cases[] = {
        {"1,1,1e7", "399", 400},
        {"1,1,-1e7", "399", 400},
        {"1,1,3e38", "399", 400},
        {"1,1,-3e38", "399", 400},
        {"3.4e38,3.4e38,3.4e38", "399", 400},
        {"-3.4e38,-3.4e38,-3.4e38", "399", 400},
        {"1e30,1,1990", "399", 400},
        {"1,-1e30,1990", "399", 400},
        {"13,40,1990", "399", 400},
        {"0,0,0", "399", 400},
        {"1.5,1.5,1990.5", "399", 400},
        {"1,1,16777217", "399", 400},
        {"1e-45,1e-45,1e-45", "399", 400},
        {"1,1,1990", "5", 6},
        {"1,1,1990", "10.5", 11},
        {"1,1,1990", "398.5", 399},
        // Carried to sunrise as 399, so both files have 400 lines (MOON.DAT had 399).
        {"1,1,1990", "398.99998", 400},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.date) + " for " + c.days + " days";
        SCOPED_TRACE(what);
        TemporaryDirectory directory;
        const std::string dialog = "\n\nn\n-8\n-90.5\n45.5\nHome\n" + std::string(c.date) + "\n" + c.days + "\nn\n";

        auto started = std::chrono::steady_clock::now();
        const Outcome moon = RunRobustly("moonrise", directory.path(), dialog);
        RecordProperty(what + ", moonrise seconds", std::to_string(Seconds(started)));
        ASSERT_EQ(moon.status, 0) << moon.output.substr(0, 2000);
        ExpectEventFile(ReadWholeFile(directory.path() / "MOON.DAT"), c.lines, true, what + ", MOON.DAT");

        started = std::chrono::steady_clock::now();
        const Outcome sun = RunRobustly("sunrise", directory.path(), "");
        RecordProperty(what + ", sunrise seconds", std::to_string(Seconds(started)));
        ASSERT_EQ(sun.status, 0) << sun.output.substr(0, 2000);
        ExpectEventFile(ReadWholeFile(directory.path() / "SUN.DAT"), c.lines, false, what + ", SUN.DAT");

        // On an ordinary date the night plan reads all three files together.
        if (std::string(c.date) == "1,1,1990") {
            const Outcome plan = RunRobustly("nightplan", directory.path(), "");
            EXPECT_EQ(plan.status, 0) << plan.output.substr(plan.output.size() > 500 ? plan.output.size() - 500 : 0);
        }
    }
}

// The dialog checks no zone, longitude or latitude either.
TEST(AbsurdDates, AnySiteFinishesWithFullFiles) {
    const char* sites[] = {"3e38\n3e38\n3e38",   "-3e38\n-3e38\n-3e38", "1000\n1000\n1000", "-1000\n-1000\n-1000",
                           "30\n-400\n95",       "0\n0\n90",            "0\n0\n-90",        "-12\n-180\n89.99",
                           "25\n0\n45",          "1e-45\n1e-45\n1e-45"};
    for (const char* site : sites) {
        SCOPED_TRACE(site);
        TemporaryDirectory directory;
        const std::string dialog = "\n\nn\n" + std::string(site) + "\nHome\n1,1,1990\n399\nn\n";
        ASSERT_EQ(RunRobustly("moonrise", directory.path(), dialog).status, 0);
        ExpectEventFile(ReadWholeFile(directory.path() / "MOON.DAT"), 400, true, "MOON.DAT");
        ASSERT_EQ(RunRobustly("sunrise", directory.path(), "").status, 0);
        ExpectEventFile(ReadWholeFile(directory.path() / "SUN.DAT"), 400, false, "SUN.DAT");
    }
}

}  // namespace
}  // namespace vesperin
