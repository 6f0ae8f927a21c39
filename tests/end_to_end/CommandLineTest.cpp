// Every program's command line: --help and --version answer on standard
// output and touch no file; a refused option or argument gets a message and
// the usage hint on standard error, exit status 2, and nothing is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::RunProgram;

// A folder holding the files of a whole run (the worked run of data/), so a
// program that ran after all would change or add files.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}) {
            fs::copy_file(fs::path("data") / "worked_run" / name, directory.path() / name);
        }
        before = Contents();
    }
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(directory.path())) {
            files[entry.path().filename().string()] = ReadWholeFile(entry.path());
        }
        return files;
    }
    testing::ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments) {
        // Dialog answers for moonrise, should it start after all.
        return RunProgram(program, arguments, directory.path(), "\n\nn\n-7\n-100\n40\nSite\n1,1,1990\n5\nn\n");
    }
    testing::TemporaryDirectory directory;
    std::map<std::string, std::string> before;
};

struct ProgramCase {
    const char* program;
    std::vector<std::string> files;  // named by its --help
};
const ProgramCase kPrograms[] = {
    {"moonrise", {"NAME.loc", "INITAL.DAT", "MOON.DAT"}},
    {"sunrise", {"INITAL.DAT", "SUN.DAT"}},
    {"nightplan", {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT", "PLAN.SVG", "PLAN.PDF"}},
    {"vesperin", {"vesperin plan --help", "vesperin places"}},
};

TEST_F(CommandLineTest, HelpShowsUsageOptionsAndFiles) {
    for (const ProgramCase& c : kPrograms) {
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(c.program) + " " + flag);
            const testing::ProgramRun run = Run(c.program, {flag});
            EXPECT_EQ(run.exitStatus, 0);
            EXPECT_EQ(run.errors, "");
            EXPECT_NE(run.output.find(std::string("Usage: ") + c.program), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("--version"), std::string::npos);
            for (const std::string& file : c.files) EXPECT_NE(run.output.find(file), std::string::npos) << file;
            EXPECT_EQ(Contents(), before);
        }
    }
}

// The version is the project's, from CMakeLists.txt.
TEST_F(CommandLineTest, VersionNamesProgramAndProjectVersion) {
    for (const ProgramCase& c : kPrograms) {
        SCOPED_TRACE(c.program);
        const testing::ProgramRun run = Run(c.program, {"--version"});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.output, std::string(c.program) + " (Vesperin) " VESPERIN_VERSION "\n");
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(Contents(), before);
    }
}

TEST_F(CommandLineTest, RefusedArgumentsGetUsageHintAndStatus2) {
    const std::vector<std::vector<std::string>> refused = {
        {"--bogus"}, {"-x"}, {"extra"}, {"--bogus", "\x1b[2J"}, {"--versions"},
    };
    for (const ProgramCase& c : kPrograms) {
        for (const std::vector<std::string>& arguments : refused) {
            SCOPED_TRACE(std::string(c.program) + " " + arguments[0]);
            const testing::ProgramRun run = Run(c.program, arguments);
            EXPECT_EQ(run.exitStatus, 2);
            EXPECT_EQ(run.output, "");
            EXPECT_NE(run.errors.find(std::string("Usage: ") + c.program), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find(std::string(c.program) + " --help"), std::string::npos) << run.errors;
            // What came from outside is shown, never sent to the terminal raw.
            EXPECT_EQ(run.errors.find('\x1b'), std::string::npos) << run.errors;
            EXPECT_EQ(Contents(), before);
        }
    }
}

// Values nightplan's own options refuse, and options that do not go together.
TEST_F(CommandLineTest, NightplanRefusesBadPlanOptions) {
    const struct {
        std::vector<std::string> arguments;
        const char* named;
    } cases[] = {
        {{"--twilight", "dusk"}, "--twilight"},
        {{"--twilight"}, "--twilight"},
        {{"--tz", "Nowhere/Town"}, "--tz"},
        {{"--as-filed", "--tz", "Europe/Berlin"}, "--tz"},
        {{"--as-filed", "--twilight", "civil"}, "--twilight"},
        {{"--pdf", "--paper", "legal"}, "--paper: 'legal' is none of a4, letter"},
        {{"--paper", "a4"}, "--paper requires --pdf"},
        {{"--extinction", "0x1"}, "--extinction: '0x1' is not a number"},
        {{"--dark-sky", "23.5"}, "--dark-sky: 23.5 is outside 15 to 23 magnitudes"},
        {{"--moon-brightening", " 0.3"}, "--moon-brightening: ' 0.3' is not a number"},
        {{"--moon-avoidance", "15, 6"}, "--moon-avoidance: '15, 6' is not DIST,WIDTH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
        const testing::ProgramRun run = Run("nightplan", c.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("Usage: nightplan"), std::string::npos) << run.errors;
        EXPECT_EQ(Contents(), before);
    }
}

}  // namespace
}  // namespace vesperin
