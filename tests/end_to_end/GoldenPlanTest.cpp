// Whole 399-night runs of three sites, compared byte for byte with the files
// the programs wrote when the goldens were made (data/golden/<site>/). They
// pin every digit across rewrites meant to change none; a change meant to
// move a digit makes them again (see data/golden/README).

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::RunProgram;
using testing::TemporaryDirectory;

const char* const kGoldenFiles[] = {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT", "PLAN.CSV"};

struct GoldenSite {
    const char* folder;  // under data/golden/, also the test's name
    const char* zone;
    const char* lon;
    const char* lat;
    const char* name;
    const char* start;  // --start
    const char* typed;  // the same date as the dialog takes it, M,D,Y
};

// Polar night and midnight sun; a half-hour zone east of Greenwich; the
// south, where the dark nights fall in the middle of the year.
const GoldenSite kSites[] = {
    {"arctic", "1", "18.95", "69.65", "Arctic site", "2024-01-01", "1,1,2024"},
    {"fractional_zone", "5.5", "77.0", "32.8", "Fractional zone", "2025-03-01", "3,1,2025"},
    {"southern", "-4", "-70.8", "-30.2", "Southern site", "2023-06-15", "6,15,2023"},
};

// The test's name shows the site, not its bytes.
void PrintTo(const GoldenSite& site, std::ostream* out) { *out << site.folder; }

// The line (numbered from 1) where two texts first part, with both versions:
// the files are tens of KB, too long to show whole.
std::string FirstDifference(const std::string& made, const std::string& golden) {
    std::size_t at = 0;
    std::size_t lineStart = 0;
    int line = 1;
    while (at < made.size() && at < golden.size() && made[at] == golden[at]) {
        if (made[at++] == '\n') {
            ++line;
            lineStart = at;
        }
    }
    auto lineIn = [&](const std::string& text) {
        const std::size_t end = text.find('\n', lineStart);
        return ::testing::PrintToString(text.substr(lineStart, end == std::string::npos ? end : end - lineStart));
    };
    return "line " + std::to_string(line) + "\n  made:   " + lineIn(made) + "\n  golden: " + lineIn(golden);
}

class GoldenPlanTest : public ::testing::TestWithParam<GoldenSite> {
protected:
    void ExpectGolden(const fs::path& folder) {
        const fs::path golden = fs::path("data") / "golden" / GetParam().folder;
        for (const char* name : kGoldenFiles) {
            // ReadWholeFile reads a missing file as "": two missing files must not pass.
            ASSERT_TRUE(fs::is_regular_file(golden / name)) << golden / name;
            ASSERT_TRUE(fs::is_regular_file(folder / name)) << name << " not written";
            const std::string made = ReadWholeFile(folder / name);
            const std::string kept = ReadWholeFile(golden / name);
            EXPECT_TRUE(made == kept) << name << " differs from the golden at " << FirstDifference(made, kept);
        }
    }
};

TEST_P(GoldenPlanTest, VesperinPlanWritesTheGoldenFiles) {
    const GoldenSite& s = GetParam();
    TemporaryDirectory plan;
    const testing::ProgramRun run =
        RunProgram("vesperin",
                   {"plan", "--lon", s.lon, "--lat", s.lat, "--zone", s.zone, "--name", s.name, "--start", s.start,
                    "--nights", "399", "--csv", "--cross-check"},
                   plan.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    ExpectGolden(plan.path());
}

TEST_P(GoldenPlanTest, DialogPathWritesTheGoldenFiles) {
    const GoldenSite& s = GetParam();
    TemporaryDirectory dialog;
    // Intro pauses, no saved site, the site, the date, the day count, do not save.
    const std::string answers = std::string("\n\nN\n") + s.zone + "\n" + s.lon + "\n" + s.lat + "\n" + s.name + "\n" +
                                s.typed + "\n399\nN\n";
    const testing::ProgramRun moon = RunProgram("moonrise", dialog.path(), answers);
    ASSERT_EQ(moon.exitStatus, 0) << moon.output;
    const testing::ProgramRun sun = RunProgram("sunrise", dialog.path(), "");
    ASSERT_EQ(sun.exitStatus, 0) << sun.output;
    const testing::ProgramRun night = RunProgram("nightplan", {"--csv"}, dialog.path(), "");
    ASSERT_EQ(night.exitStatus, 0) << night.errors;
    ExpectGolden(dialog.path());
}

INSTANTIATE_TEST_SUITE_P(Sites, GoldenPlanTest, ::testing::ValuesIn(kSites),
                         [](const ::testing::TestParamInfo<GoldenSite>& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace vesperin
