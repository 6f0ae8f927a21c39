// The real programs when the system fails them: a write past a file-size
// limit, a directory that may not be written, a name the file system
// refuses, an input file that is missing or may not be read. Each run must
// leave every file it did not finish exactly as it was (and no temporary
// file), end with the report naming the file and the reason, and exit
// non-zero.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/robustness/ProgramRuns.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;
using namespace testing::robust;

// How the system fails the run.
enum class Fault {
    None,              // the files set up do it (a directory in the way, a name through a file)
    FileSizeLimit0,    // ulimit -f 0: no file may grow at all
    FileSizeLimit1,    // 512 bytes: INITAL.DAT fits, MOON.DAT does not
    FileSizeLimit10,   // 5120 bytes: PLAN.TXT fits, PLAN.SVG does not
    UnwritableDirectory,
    UnreadableDirectory,  // mode 0333: files may be made there, but the folder cannot be opened to lock it
    UnreadableFile,    // the file named by `target` may not be read
};

struct FaultCase {
    const char* title;
    const char* program;
    std::vector<std::pair<std::string, std::string>> files;  // set up before; a name ending in "/" is a directory
    std::string input;
    Fault fault;
    std::string report;  // the report's line: the reason and the file
    std::vector<std::string> written;  // files the run finishes before it fails
    std::string target = "";  // for UnreadableFile
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.title; }

const std::string kOldSite = "old site\r\n";
const std::string kOldParameters = "old parameters\r\n";

std::string TypedRun(const std::string& saveName) {
    return "\n\nn\n-8\n-90.5\n45.5\nHome\n1,1,1990\n14\n" + (saveName.empty() ? "n\n"s : "y\n" + saveName + "\n");
}

std::string LoadRun(const std::string& name) { return "\n\ny\n" + name + "\n\n1,1,1990\n14\n"; }

// INITAL.DAT, MOON.DAT and SUN.DAT of a good 14-day run, made once, when a
// case first needs them (not while the tests are listed).
const GoodRun& Good() {
    static const GoodRun run = MakeGoodRun();
    return run;
}

constexpr const char* kGood = "<good>";

// The files named, as a good run leaves them.
std::vector<std::pair<std::string, std::string>> WithGoodFiles(std::vector<std::pair<std::string, std::string>> files,
                                                               std::vector<std::string> names) {
    for (const std::string& name : names) files.push_back({name, kGood});
    return files;
}

std::string GoodFile(const std::string& name) {
    if (name == "INITAL.DAT") return Good().initialFile;
    if (name == "MOON.DAT") return Good().moonFile;
    return Good().sunFile;
}

std::vector<FaultCase> Cases() {
    const auto dir = [](std::string name) { return std::pair{name + "/", "inside"s}; };
    return {
        // The location file that moonrise saves.
        {"location file past the size limit", "moonrise", {{"home.loc", kOldSite}, {"INITAL.DAT", kOldParameters}},
         TypedRun("home"), Fault::FileSizeLimit0, "File too large: home.loc", {}},
        {"location file in a directory that may not be written", "moonrise",
         {{"home.loc", kOldSite}, {"INITAL.DAT", kOldParameters}}, TypedRun("home"), Fault::UnwritableDirectory,
         "Permission denied: home.loc", {}},
        {"location file through a regular file", "moonrise", {{"afile", "a file"}, {"INITAL.DAT", kOldParameters}},
         TypedRun("afile/x"), Fault::None, "Not a directory: afile/x.loc", {}},
        {"location file in a missing directory", "moonrise", {{"INITAL.DAT", kOldParameters}}, TypedRun("nodir/x"),
         Fault::None, "No such file or directory: nodir/x.loc", {}},
        {"location file saved under a name with a NUL byte", "moonrise", {{"ab", kOldSite}, {"INITAL.DAT", kOldParameters}},
         TypedRun("ab\0cd"s), Fault::None, "Invalid argument: ab^@cd.loc"s, {}},
        {"location file where a directory stands", "moonrise", {dir("home.loc"), {"INITAL.DAT", kOldParameters}},
         TypedRun("home"), Fault::None, "Is a directory: home.loc", {}},
        // INITAL.DAT.
        {"INITAL.DAT past the size limit", "moonrise", {{"INITAL.DAT", kOldParameters}}, TypedRun(""),
         Fault::FileSizeLimit0, "File too large: INITAL.DAT", {}},
        {"INITAL.DAT in a directory that may not be written", "moonrise", {{"INITAL.DAT", kOldParameters}},
         TypedRun(""), Fault::UnwritableDirectory, "Permission denied: INITAL.DAT", {}},
        {"INITAL.DAT where a directory stands", "moonrise", {dir("INITAL.DAT")}, TypedRun(""), Fault::None,
         "Is a directory: INITAL.DAT", {}},
        // MOON.DAT: INITAL.DAT goes in only with it, so the old pair stays.
        {"MOON.DAT past the size limit", "moonrise",
         {{"INITAL.DAT", kOldParameters}, {"MOON.DAT", "old moon\r\n"}}, TypedRun(""), Fault::FileSizeLimit1,
         "File too large: MOON.DAT", {}},
        {"MOON.DAT where a directory stands", "moonrise", {{"INITAL.DAT", kOldParameters}, dir("MOON.DAT")},
         TypedRun(""), Fault::None, "Is a directory: MOON.DAT", {}},
        // SUN.DAT.
        {"SUN.DAT past the size limit", "sunrise", WithGoodFiles({{"SUN.DAT", "old sun\r\n"}}, {"INITAL.DAT"}), "",
         Fault::FileSizeLimit0, "File too large: SUN.DAT", {}},
        {"SUN.DAT in a directory that may not be written", "sunrise",
         WithGoodFiles({{"SUN.DAT", "old sun\r\n"}}, {"INITAL.DAT"}), "", Fault::UnwritableDirectory,
         "Permission denied: SUN.DAT", {}},
        {"SUN.DAT where a directory stands", "sunrise", WithGoodFiles({dir("SUN.DAT")}, {"INITAL.DAT"}), "",
         Fault::None, "Is a directory: SUN.DAT", {}},
        // PLAN.TXT and PLAN.SVG of nightplan.
        {"PLAN.TXT past the size limit", "nightplan",
         WithGoodFiles({{"PLAN.TXT", "old text\r\n"}, {"PLAN.SVG", "old chart\r\n"}}, {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}),
         "", Fault::FileSizeLimit0, "File too large: PLAN.TXT", {}},
        {"PLAN.SVG past the size limit", "nightplan",
         WithGoodFiles({{"PLAN.TXT", "old text\r\n"}, {"PLAN.SVG", "old chart\r\n"}}, {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}),
         "", Fault::FileSizeLimit10, "File too large: PLAN.SVG", {}},
        {"PLAN.TXT in a directory that may not be written", "nightplan",
         WithGoodFiles({{"PLAN.TXT", "old text\r\n"}}, {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}), "",
         Fault::UnwritableDirectory, "Permission denied: PLAN.TXT", {}},
        {"PLAN.TXT where a directory stands", "nightplan",
         WithGoodFiles({dir("PLAN.TXT")}, {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}), "", Fault::None,
         "Is a directory: PLAN.TXT", {}},
        {"PLAN.SVG where a directory stands", "nightplan",
         WithGoodFiles({dir("PLAN.SVG")}, {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}), "", Fault::None,
         "Is a directory: PLAN.SVG", {}},
        // A folder whose lock cannot be taken: reported, nothing written
        // (before, the lock was skipped there and the files went in).
        {"folder that may not be read for moonrise", "moonrise", WithGoodFiles({}, {"INITAL.DAT", "MOON.DAT"}),
         TypedRun(""), Fault::UnreadableDirectory, "Cannot lock the folder: Permission denied: .", {}},
        {"folder that may not be read for sunrise", "sunrise", WithGoodFiles({}, {"INITAL.DAT", "SUN.DAT"}), "",
         Fault::UnreadableDirectory, "Cannot lock the folder: Permission denied: .", {}},
        {"folder that may not be read for nightplan", "nightplan",
         WithGoodFiles({{"PLAN.TXT", "old text\r\n"}}, {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}), "",
         Fault::UnreadableDirectory, "Cannot lock the folder: Permission denied: .", {}},
        // Input files that are missing or may not be read.
        {"INITAL.DAT missing for sunrise", "sunrise", {{"SUN.DAT", "old sun\r\n"}}, "", Fault::None,
         "File not found: INITAL.DAT", {}},
        {"INITAL.DAT unreadable for sunrise", "sunrise", WithGoodFiles({{"SUN.DAT", "old sun\r\n"}}, {"INITAL.DAT"}), "",
         Fault::UnreadableFile, "Permission denied: INITAL.DAT", {}, "INITAL.DAT"},
        {"INITAL.DAT a directory for sunrise", "sunrise", {dir("INITAL.DAT")}, "", Fault::None,
         "Is a directory: INITAL.DAT", {}},
        {"location file missing", "moonrise", {{"other.loc", kOldSite}}, LoadRun("home"), Fault::None,
         "File not found: home.loc", {}},
        {"location file unreadable", "moonrise", {{"home.loc", "-90.5 45.5 8 Home\r\n"}}, LoadRun("home"),
         Fault::UnreadableFile, "Permission denied: home.loc", {}, "home.loc"},
        {"location file a directory", "moonrise", {dir("home.loc")}, LoadRun("home"), Fault::None,
         "Is a directory: home.loc", {}},
        {"location file loaded by a name with a NUL byte", "moonrise", {{"ho.loc", "-90.5 45.5 8 Home\r\n"}},
         LoadRun("ho\0me"s), Fault::None, "Invalid argument: ho^@me.loc"s, {}},
        {"location file a FIFO without a writer", "moonrise", {{"home.loc", "<fifo>"}}, LoadRun("home"),
         Fault::None, "Input past end of file: home.loc", {}},
        {"location file endless (/dev/zero)", "moonrise", {{"home.loc", "<zero>"}}, LoadRun("home"), Fault::None,
         "File too large: home.loc", {}},
        // Damaged input files: refused before anything is computed.
        {"INITAL.DAT with a negative day count for sunrise", "sunrise",
         {{"INITAL.DAT", " -5  -90.5  .7941248  1  1  1990  8  45.5  Home\r\n"}, {"SUN.DAT", "old sun\r\n"}}, "",
         Fault::None, "Day count below 0 in item 1: INITAL.DAT", {}},
        {"INITAL.DAT with a name past 400 characters for sunrise", "sunrise",
         {{"INITAL.DAT", " 14  -90.5  .7941248  1  1  1990  8  45.5  " + std::string(401, 'x') + "\r\n"},
          {"SUN.DAT", "old sun\r\n"}},
         "", Fault::None, "Text longer than 400 characters in item 9: INITAL.DAT", {}},
        {"INITAL.DAT with a name past 400 characters for nightplan", "nightplan",
         WithGoodFiles({{"INITAL.DAT", " 14  -90.5  .7941248  1  1  1990  8  45.5  " + std::string(401, 'x') + "\r\n"}},
                       {"MOON.DAT", "SUN.DAT"}),
         "", Fault::None, "Text longer than 400 characters in item 9: INITAL.DAT", {}},
        {"location file with a name past 400 characters", "moonrise",
         {{"home.loc", "-90.5 45.5 8 \"" + std::string(401, 'x') + "\"\r\n"}}, LoadRun("home"), Fault::None,
         "Text longer than 400 characters in item 4: home.loc", {}},
        {"INITAL.DAT a FIFO without a writer for sunrise", "sunrise", {{"INITAL.DAT", "<fifo>"}}, "", Fault::None,
         "Input past end of file: INITAL.DAT", {}},
        {"MOON.DAT missing for nightplan", "nightplan", WithGoodFiles({}, {"INITAL.DAT", "SUN.DAT"}), "", Fault::None,
         "File not found: MOON.DAT", {}},
        {"SUN.DAT unreadable for nightplan", "nightplan", WithGoodFiles({}, {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}), "",
         Fault::UnreadableFile, "Permission denied: SUN.DAT", {}, "SUN.DAT"},
    };
}

class ProgramFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ProgramFaults, OldFilesStayAndTheReportNamesTheFile) {
    const FaultCase& c = GetParam();
    const bool root = ::geteuid() == 0;
    const bool needsNobody = c.fault == Fault::UnwritableDirectory || c.fault == Fault::UnreadableDirectory ||
                             c.fault == Fault::UnreadableFile;
    if (needsNobody && root && !DroppedPrivilegesWork()) GTEST_SKIP() << "running as root without setpriv";
    {
        TemporaryDirectory directory;
        for (const auto& [name, content] : c.files) {
            if (name.back() == '/') {
                fs::create_directory(directory.path() / name);
                WriteWholeFile(directory.path() / name / "kept", content);
            } else if (content == "<fifo>") {
                ASSERT_EQ(::mkfifo((directory.path() / name).c_str(), 0644), 0);
            } else if (content == "<zero>") {
                fs::create_symlink("/dev/zero", directory.path() / name);
            } else if (content == kGood) {
                WriteWholeFile(directory.path() / name, GoodFile(name));
            } else {
                WriteWholeFile(directory.path() / name, content);
            }
        }
        const auto before = Snapshot(directory.path());
        RunOptions options;
        switch (c.fault) {
        case Fault::FileSizeLimit0: options.fileSizeBlocks = 0; break;
        case Fault::FileSizeLimit1: options.fileSizeBlocks = 1; break;
        case Fault::FileSizeLimit10: options.fileSizeBlocks = 10; break;
        case Fault::UnwritableDirectory:
            // Root writes anywhere: the run goes as nobody, for whom the
            // directory (root's, mode 755) is not writable.
            if (root) options.asNobody = true;
            else fs::permissions(directory.path(), fs::perms::owner_write, fs::perm_options::remove);
            break;
        case Fault::UnreadableDirectory:
            // Root opens any folder: the run goes as nobody, for whom the
            // folder's "other" bits hold.
            options.asNobody = root;
            fs::permissions(directory.path(), fs::perms(0333));
            break;
        case Fault::UnreadableFile:
            if (root) {
                options.asNobody = true;
                fs::permissions(directory.path() / c.target, fs::perms::owner_read | fs::perms::owner_write);
            } else {
                fs::permissions(directory.path() / c.target, fs::perms::none);
            }
            break;
        case Fault::None: break;
        }

        const Outcome outcome = RunRobustly(c.program, directory.path(), c.input, options);

        fs::permissions(directory.path(), fs::perms::owner_all, fs::perm_options::add);
        if (!c.target.empty()) fs::permissions(directory.path() / c.target, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_NE(outcome.status, 0);
        EXPECT_NE(outcome.status, kTimedOut);
        EXPECT_TRUE(EndsWith(outcome.output, "\n" + c.report + "\nHit any key to return to system\n")) << outcome.output;
        const auto after = Snapshot(directory.path());
        for (const auto& [name, content] : before) {
            if (std::find(c.written.begin(), c.written.end(), name) != c.written.end()) continue;
            if (!after.count(name)) {
                ADD_FAILURE() << name << " is gone";
                continue;
            }
            EXPECT_EQ(after.at(name), content) << name << " changed";
        }
        for (const auto& [name, content] : after) {
            const bool expected = before.count(name) ||
                                  std::find(c.written.begin(), c.written.end(), name) != c.written.end();
            EXPECT_TRUE(expected) << "left behind: " << name;
        }
        for (const std::string& name : c.written) EXPECT_TRUE(after.count(name)) << name << " was not written";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramFaults, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return TestNameOf(info.param.title); });

// Every program as a user runs it: the dialog, sunrise, the plan in the
// files' zone and in a named one, and vesperin plan with an export.
struct ProgramStep {
    const char* program;
    std::vector<std::string> arguments;
    std::string input;
};

const ProgramStep kEveryProgram[] = {
    {"moonrise", {}, kGoodDialog},
    {"sunrise", {}, ""},
    {"nightplan", {}, ""},
    {"nightplan", {"--tz", "Europe/Berlin"}, ""},
    {"vesperin",
     {"plan", "--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin", "--start", "1995-06-01",
      "--nights", "20", "--csv"},
     ""},
};

std::string Titled(const ProgramStep& step) {
    std::string title = step.program;
    for (const std::string& argument : step.arguments) title += " " + argument;
    return title;
}

// Under a process limit that leaves no room for another thread the programs
// write the same files and show the same screen: they start none.
TEST(ProgramsWithoutThreads, WriteTheSameFiles) {
    if (!DroppedPrivilegesWork()) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    TemporaryDirectory threaded;
    TemporaryDirectory alone;
    fs::permissions(threaded.path(), fs::perms::all);
    fs::permissions(alone.path(), fs::perms::all);
    RunOptions asNobody;
    asNobody.asNobody = true;
    RunOptions noThreads;
    noThreads.noThreads = true;
    for (const ProgramStep& step : kEveryProgram) {
        SCOPED_TRACE(Titled(step));
        const Outcome free = RunRobustly(step.program, threaded.path(), step.input, asNobody, step.arguments);
        const Outcome limited = RunRobustly(step.program, alone.path(), step.input, noThreads, step.arguments);
        EXPECT_EQ(free.status, 0) << free.output << free.errors;
        EXPECT_EQ(limited.status, 0) << limited.output << limited.errors;
        EXPECT_EQ(free.output, limited.output);
        EXPECT_EQ(free.errors, limited.errors);
        EXPECT_EQ(Snapshot(threaded.path()), Snapshot(alone.path()));
    }
    for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT", "PLAN.SVG", "PLAN.CSV"}) {
        EXPECT_FALSE(ReadWholeFile(alone.path() / name).empty()) << name;
    }
}

// Under strace, following every task: the one execve is the program's own
// (strace starting it), and no clone, fork or vfork comes after it.
TEST(ProgramsWithoutThreads, ExecNothingAndCloneNothing) {
    if (std::system("command -v strace > /dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    if (std::system("strace -f -o /dev/null true > /dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot trace here";
    TemporaryDirectory directory;
    TemporaryDirectory traces;
    for (const ProgramStep& step : kEveryProgram) {
        SCOPED_TRACE(Titled(step));
        const fs::path trace = traces.path() / "trace";
        // The leak checker of a sanitized build stops the program from a
        // task of its own at the end: off here, as under the thread limit.
        const std::string prefix = "timeout " + std::to_string(kTimeLimitSeconds) +
                                   " env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o '" + trace.string() +
                                   "' -e trace=clone,clone3,fork,vfork,execve,execveat";
        const testing::ProgramRun run =
            testing::RunProgram(step.program, directory.path(), step.input, prefix, step.arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
        std::vector<std::string> calls;
        std::size_t start = 0;
        const std::string text = ReadWholeFile(trace);
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = text.substr(start, end - start);
            line.erase(0, line.find_first_not_of("0123456789 "));  // the task's id
            if (line.rfind("+++", 0) == 0 || line.rfind("---", 0) == 0) continue;  // its end, signals
            calls.push_back(line);
        }
        ASSERT_EQ(calls.size(), 1u) << text;
        EXPECT_EQ(calls[0].rfind("execve(\"" + testing::ProgramPath(step.program).string() + "\", ", 0), 0u) << text;
        EXPECT_TRUE(EndsWith(calls[0], " = 0")) << text;
    }
}

}  // namespace
}  // namespace vesperin
