// The real moonrise program, run in a temporary directory with piped input.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::RunProgram;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;

// The count is cast to an unsigned size, so a negative one would ask for a huge string and throw.
std::string Z(int blanks) { return std::string(std::size_t(blanks), ' '); }

// One answer per line, in the order the questions come. The `n` declines a stored site, so zone,
// longitude, latitude and name are typed; the closing `y` and `home` save them as home.loc.
const std::string kTypedRun = "\n\nn\n-8\n-90.5\n45.5\nHome\n1,1,1990\n14\ny\nhome\n";
// Each number with its blanks fills 14 columns, as in "-90.5 " (6) plus 8, and the name follows
// unpadded. The zone typed as -8 is filed as 8.
const std::string kHomeLocation = "-90.5 " + Z(8) + " 45.5 " + Z(8) + " 8 " + Z(11) + "Home\r\n";
// Latitude is filed twice: third in radians, 45.5 * pi / 180 = .7941248, and eighth in degrees.
// The date stands as day, month, year.
const std::string kInitialFile = " 14 " + Z(10) + "-90.5 " + Z(8) + " .7941248 " + Z(4) + " 1 " + Z(11) + " 1 " +
                                 Z(11) + " 1990 " + Z(8) + " 8 " + Z(11) + " 45.5 " + Z(8) + "Home\r\n";

TEST(Moonrise, TypedSiteWritesLocationAndInitialFiles) {
    TemporaryDirectory directory;
    const auto run = RunProgram("moonrise", directory.path(), kTypedRun);
    EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
    EXPECT_EQ(ReadWholeFile(directory.path() / "home.loc"), kHomeLocation);
    EXPECT_EQ(ReadWholeFile(directory.path() / "INITAL.DAT"), kInitialFile);

    // Piped output is a plain transcript: no control sequences, answers readable.
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
    // A pipe has no terminal echo, so the typed answer shows up here only if the program prints
    // it.
    EXPECT_NE(run.output.find("Enter name of site? Home\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("CALCULATING MOONRISE/MOONSET\n"), std::string::npos);
    EXPECT_NE(run.output.find("\nNOW CALCULATING"), std::string::npos);
}

TEST(Moonrise, LoadedSiteRun) {
    TemporaryDirectory directory;
    // These are the bytes the typed run must save, so both tests together cover the round trip
    // through home.loc.
    WriteWholeFile(directory.path() / "home.loc", kHomeLocation);
    const auto run = RunProgram("moonrise", directory.path(), "\n\ny\nhome\n\n1,1,1990\n14\n");
    EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
    EXPECT_EQ(ReadWholeFile(directory.path() / "INITAL.DAT"), kInitialFile);
    EXPECT_NE(run.output.find("home    .loc      \n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" Bytes free\n"), std::string::npos);
    // The filed 8 is shown with its sign turned back, as the user would type it.
    EXPECT_NE(run.output.find("Zone- -8 \n"), std::string::npos);
}

TEST(Moonrise, EndOfInputStopsWithReportAndNonZeroStatus) {
    TemporaryDirectory directory;
    // Input ends after the zone, leaving the next question without an answer.
    const auto run = RunProgram("moonrise", directory.path(), "\n\nn\n-8\n");
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_NE(run.output.find("Input past end: keyboard\nHit any key to return to system\n"), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(directory.path() / "INITAL.DAT"));
}

TEST(Moonrise, MissingLocationFileIsReported) {
    TemporaryDirectory directory;
    const auto run = RunProgram("moonrise", directory.path(), "\n\ny\nhome\n");
    EXPECT_NE(run.exitStatus, 0);
    // The report names the pattern, not home.loc: the folder holds no .loc file at all.
    EXPECT_NE(run.output.find("File not found: *.loc\nHit any key to return to system\n"), std::string::npos)
        << run.output;
}

TEST(Moonrise, SaveNameThroughAFileIsReportedAndNothingFollows) {
    TemporaryDirectory directory;
    // A regular file where the save path needs a folder makes plain/x.loc impossible to create.
    WriteWholeFile(directory.path() / "plain", "a file, not a directory");
    const auto run =
        RunProgram("moonrise", directory.path(), "\n\nn\n-8\n-90.5\n45.5\nHome\n1,1,1990\n14\ny\nplain/x\n");
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_NE(run.output.find("Not a directory: plain/x.loc\n"), std::string::npos) << run.output;
    // The failed save must end the run before the initial file is written.
    EXPECT_FALSE(fs::exists(directory.path() / "INITAL.DAT"));
}

}  // namespace
}  // namespace vesperin
