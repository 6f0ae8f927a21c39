// A folder that others may write (mode 1777, as /tmp): what another user or
// an ended run leaves there neither steers the programs nor stops them. A
// commit record that these programs cannot have written is refused, named,
// and nothing is touched; names taken beforehand do not stop a run;
// temporaries of runs that have ended go with the next program.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/robustness/ProgramRuns.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;
using namespace testing::robust;

constexpr unsigned kNobody = 65534;

const std::vector<std::string> kPlan = {"plan",    "--lon",   "13.4",       "--lat",    "52.5", "--zone", "1",
                                        "--name",  "Mine",    "--start",    "1995-06-01", "--nights", "10"};

// The fields of a commit record, each ended by its NUL.
std::string Record(const std::vector<std::string>& fields) {
    std::string text;
    for (const std::string& field : fields) text += field + '\0';
    return text;
}

std::string Inode(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return std::to_string(status.st_ino);
}

// A process id that no process has: a child's that has ended.
std::string EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return std::to_string(child);
}

struct PlantedRecord {
    const char* title;
    bool othersRecord;  // owned by nobody, as planted by another user
    std::string why;    // in the report
};

void PrintTo(const PlantedRecord& c, std::ostream* out) { *out << c.title; }

class PlantedRecordTest : public ::testing::TestWithParam<PlantedRecord> {};

// The record would remove the user's notes, or put the other user's file
// in place of PLAN.TXT; whichever program comes next refuses it.
TEST_P(PlantedRecordTest, IsRefusedAndNothingIsTouched) {
    const PlantedRecord& c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's file needs root";
    TemporaryDirectory directory;
    const fs::path folder = directory.path();
    fs::permissions(folder, fs::perms(01777));
    ASSERT_EQ(RunRobustly("vesperin", folder, "", {}, kPlan).status, 0);
    WriteWholeFile(folder / "notes.txt", "my notes");
    const fs::path planted = folder / ".PLAN.TXT.1-0.tmp";
    WriteWholeFile(planted, "their plan");
    ASSERT_EQ(::chown(planted.c_str(), kNobody, kNobody), 0);
    const std::string title = c.title;
    const std::string text =
        title.find("notes") != std::string::npos
            ? Record({"vesperin commit 1", "remove", "notes.txt", "end"})
            : Record({"vesperin commit 1", "rename", ".PLAN.TXT.1-0.tmp", Inode(planted), "PLAN.TXT", "end"});
    WriteWholeFile(folder / ".vesperin-commit", text);
    if (c.othersRecord) {
        ASSERT_EQ(::chown((folder / ".vesperin-commit").c_str(), kNobody, kNobody), 0);
    }
    const auto before = Snapshot(folder);
    const std::string report = "Commit record not of this program (" + c.why + "), left as it is: .vesperin-commit";

    const Outcome plan = RunRobustly("vesperin", folder, "", {}, kPlan);
    EXPECT_EQ(plan.status, 1);
    EXPECT_EQ(plan.errors, "vesperin plan: " + report + "\n");
    for (const char* program : {"nightplan", "sunrise"}) {
        const Outcome run = RunRobustly(program, folder, "");
        EXPECT_EQ(run.status, 1) << program;
        EXPECT_NE(run.output.find("\n" + report + "\n"), std::string::npos) << program << ": " << run.output;
    }
    EXPECT_EQ(Snapshot(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Records, PlantedRecordTest,
    ::testing::Values(PlantedRecord{"another user's removing notes", true, "another user's"},
                      PlantedRecord{"another user's renaming their file over PLAN.TXT", true, "another user's"},
                      PlantedRecord{"the user's own removing notes", false, "it names notes.txt"}),
    [](const ::testing::TestParamInfo<PlantedRecord>& info) { return TestNameOf(info.param.title); });

// A hundred names of the run's first temporaries taken before it starts
// (the shell makes them with the process id it then hands to the program):
// the run takes others and writes its set.
TEST(SharedFolder, NamesTakenBeforehandDoNotStopARun) {
    TemporaryDirectory directory;
    const std::string taken =
        "sh -c 'for n in $(seq 0 99); do for f in INITAL.DAT MOON.DAT SUN.DAT PLAN.TXT PLAN.SVG; do "
        ": > .$f.$$-$n.tmp; done; done; exec \"$0\" \"$@\"'";
    const testing::ProgramRun run = testing::RunProgram("vesperin", directory.path(), "", taken, kPlan);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT", "PLAN.SVG"}) {
        EXPECT_FALSE(ReadWholeFile(directory.path() / name).empty()) << name;
    }
}

// Temporaries that ended runs left (a killed plan's PDF among them) go with
// the next program that takes the folder's lock, whichever it is; those of
// a run that still runs (this test's process stands for one), and files
// that only look like temporaries, stay.
TEST(SharedFolder, TemporariesOfEndedRunsGoWithTheNextProgram) {
    TemporaryDirectory made;
    ASSERT_EQ(RunRobustly("vesperin", made.path(), "", {}, kPlan).status, 0);
    const std::string ended = EndedProcessId();
    const std::string running = std::to_string(::getpid());
    const std::vector<std::string> orphans = {".PLAN.PDF." + ended + "-0.tmp", ".MOON.DAT." + ended + "-1.tmp",
                                              ".home.loc." + ended + "-0.tmp"};
    const std::vector<std::string> kept = {".PLAN.PDF." + running + "-0.tmp", ".notes.txt." + ended + "-0.tmp",
                                           "PLAN.PDF." + ended + "-0.tmp"};
    const struct {
        const char* program;
        std::vector<std::string> arguments;
    } cases[] = {{"vesperin", kPlan}, {"nightplan", {}}, {"sunrise", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        TemporaryDirectory directory;
        for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}) {
            fs::copy_file(made.path() / name, directory.path() / name);
        }
        for (const std::string& name : orphans) WriteWholeFile(directory.path() / name, std::string(1 << 20, 'x'));
        for (const std::string& name : kept) WriteWholeFile(directory.path() / name, "kept");
        const Outcome run = RunRobustly(c.program, directory.path(), "", {}, c.arguments);
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        for (const std::string& name : orphans) EXPECT_FALSE(fs::exists(directory.path() / name)) << name;
        for (const std::string& name : kept) EXPECT_EQ(ReadWholeFile(directory.path() / name), "kept") << name;
    }
}

// A folder whose lock cannot be taken (nobody may not read it) is named as
// it was given.
TEST(SharedFolder, FolderThatCannotBeLockedIsNamedAsGiven) {
    if (::geteuid() != 0 || !DroppedPrivilegesWork()) GTEST_SKIP() << "needs root, to run as nobody";
    TemporaryDirectory directory;
    fs::create_directory(directory.path() / "sky");
    fs::permissions(directory.path() / "sky", fs::perms(0333));
    RunOptions nobody;
    nobody.asNobody = true;
    std::vector<std::string> arguments = kPlan;
    arguments.insert(arguments.end(), {"--dir", "sky"});
    const Outcome run = RunRobustly("vesperin", directory.path(), "", nobody, arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "vesperin plan: Cannot lock the folder: Permission denied: sky\n");
    fs::permissions(directory.path() / "sky", fs::perms(0700));
    EXPECT_TRUE(fs::is_empty(directory.path() / "sky"));
}

}  // namespace
}  // namespace vesperin
