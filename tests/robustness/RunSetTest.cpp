// The real programs' files as one set: a run that fails, is killed, or has
// its output cut leaves the previous set whole; two runs in one folder at
// once leave the whole set of one of them; a signal while the files are
// written takes their temporary files with it; a replaced file keeps its
// mode.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/robustness/FolderWatch.h"
#include "tests/robustness/ProgramRuns.h"
#include "tests/robustness/TestScale.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::StartedProgram;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;
using namespace testing::robust;

// The set in a folder: INITAL.DAT, MOON.DAT and SUN.DAT ("" when missing).
struct FileSetBytes {
    std::string initial, moon, sun;
    bool operator==(const FileSetBytes&) const = default;
};

FileSetBytes SetIn(const fs::path& directory) {
    const auto read = [&](const char* name) {
        return fs::exists(directory / name) ? ReadWholeFile(directory / name) : std::string("<missing>");
    };
    return {read("INITAL.DAT"), read("MOON.DAT"), read("SUN.DAT")};
}

// Every entry of a folder that is not one of the three files: a temporary left behind.
std::vector<std::string> Others(const fs::path& directory) {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name != "INITAL.DAT" && name != "MOON.DAT" && name != "SUN.DAT") others.push_back(name);
    }
    return others;
}

std::string Dialog(const std::string& site, const std::string& days) {
    return "\n\nn\n-8\n-90.5\n45.5\n" + site + "\n1,1,1990\n" + days + "\nn\n";
}

// The old set: a 14-day run for "Old site". The new run: 399 days for "New
// site", long enough that its progress lines fill the 4096-byte pipe many
// times over while it computes.
const std::string kOldDialog = Dialog("Old site", "14");
const std::string kNewDialog = Dialog("New site", "399");

// A folder's set after moonrise (and sunrise, when asked) with the dialog.
FileSetBytes SetOfRun(const std::string& dialog, bool withSun) {
    TemporaryDirectory directory;
    EXPECT_EQ(RunRobustly("moonrise", directory.path(), dialog).status, 0);
    if (withSun) {
        EXPECT_EQ(RunRobustly("sunrise", directory.path(), "").status, 0);
    }
    return SetIn(directory.path());
}

const FileSetBytes& OldSet() {
    static const FileSetBytes set = SetOfRun(kOldDialog, true);
    return set;
}

// moonrise's files of the new run, as it leaves them when nothing stops it.
const FileSetBytes& NewSet() {
    static const FileSetBytes set = SetOfRun(kNewDialog, false);
    return set;
}

void PutSet(const fs::path& directory, const FileSetBytes& set) {
    WriteWholeFile(directory / "INITAL.DAT", set.initial);
    WriteWholeFile(directory / "MOON.DAT", set.moon);
    WriteWholeFile(directory / "SUN.DAT", set.sun);
}

// A run of moonrise ended by a signal before it has begun to write its
// files: at a point spread over the run it is stopped (SIGSTOP), and when
// no temporary stands yet and MOON.DAT is still the old one, the signal
// ends it there. Before the mend INITAL.DAT was new by then (about 4 stops
// in 10 fell after the dialog), and sunrise and nightplan took it with the
// old MOON.DAT and SUN.DAT as one run.
struct Ending {
    const char* title;
    int signal;
};

const Ending kEndings[] = {
    {"SIGKILL", SIGKILL},
    {"SIGTERM", SIGTERM},
    {"SIGINT (Ctrl-C)", SIGINT},
    {"SIGHUP (terminal closed)", SIGHUP},
};

TEST(RunSet, RunEndedBeforeItsFilesLeavesTheOldSet) {
    // How long a whole run takes here, to spread the stops over it.
    const auto started = std::chrono::steady_clock::now();
    (void)NewSet();
    const auto runLength = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    std::mt19937 random(1990);
    std::uniform_int_distribution<long> stopAfter(0, long(double(runLength.count()) * 0.9));
    for (const Ending& c : kEndings) {
        SCOPED_TRACE(c.title);
        int ended = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            TemporaryDirectory directory;
            PutSet(directory.path(), OldSet());
            StartedProgram run("moonrise", directory.path(), kNewDialog, StartedProgram::Output::Discarded);
            std::this_thread::sleep_for(std::chrono::microseconds(stopAfter(random)));
            if (!run.Pause()) continue;  // done already
            const bool beforeItsFiles = Others(directory.path()).empty() &&
                                        ReadWholeFile(directory.path() / "MOON.DAT") == OldSet().moon;
            if (!beforeItsFiles) {
                run.Resume();
                EXPECT_EQ(run.Wait(), 0);
                continue;
            }
            run.Signal(c.signal);
            run.Resume();
            EXPECT_EQ(run.Wait(), 128 + c.signal);
            ++ended;
            EXPECT_TRUE(SetIn(directory.path()) == OldSet()) << "stop " << attempt << ": a mixed or changed set";
            EXPECT_EQ(Others(directory.path()), std::vector<std::string>{});
            if (ended > 1) continue;
            // The plan is the old run's.
            EXPECT_EQ(RunRobustly("sunrise", directory.path(), "").status, 0);
            const Outcome plan = RunRobustly("nightplan", directory.path(), "");
            EXPECT_EQ(plan.status, 0) << plan.output;
            EXPECT_NE(plan.output.find("Site: Old site"), std::string::npos) << plan.output;
        }
        EXPECT_GT(ended, 0) << "no stop fell before the run's files";
        RecordProperty(std::string("stops before the files, ") + c.title, std::to_string(ended));
    }
}

// `moonrise | head`: the reader goes away after some of the output. The
// program meets SIGPIPE at its next write, wherever that falls: while it
// computes (a console that writes each line at once) or once its files are
// in (one that holds its screen back); either way the folder holds one
// whole set. Before the mend the new INITAL.DAT stood beside the old
// MOON.DAT.
TEST(RunSet, OutputCutLeavesOneWholeSet) {
    // Output read after "NOW CALCULATING": a 399-day run writes about 12000
    // bytes after it and the pipe holds 4096, so at each of these points an
    // unbuffered run still has dates to compute (measured on the transcript).
    for (const std::size_t bytesAfter : {std::size_t(0), std::size_t(2000), std::size_t(4000), std::size_t(6000)}) {
        SCOPED_TRACE(bytesAfter);
        TemporaryDirectory directory;
        PutSet(directory.path(), OldSet());
        int status = 0;
        {
            StartedProgram run("moonrise", directory.path(), kNewDialog, StartedProgram::Output::Pipe);
            ASSERT_TRUE(run.ReadUntil("NOW CALCULATING")) << run.output();
            ASSERT_TRUE(run.ReadUntilSize(run.output().find("NOW CALCULATING") + bytesAfter));
            run.CloseOutput();
            status = run.Wait();
        }
        EXPECT_EQ(status, 128 + SIGPIPE);
        const FileSetBytes set = SetIn(directory.path());
        const bool whole = set.initial == NewSet().initial && set.moon == NewSet().moon && set.sun == OldSet().sun;
        EXPECT_TRUE(set == OldSet() || whole) << "a mixed set";
        EXPECT_EQ(Others(directory.path()), std::vector<std::string>{});
    }
}

// A 399-day run and a 20-day run for another site, started together in one
// folder again and again: the folder always holds the INITAL.DAT and
// MOON.DAT of one of them (before the mend about one round in four mixed
// them).
TEST(RunSet, ConcurrentRunsLeaveOneRunsSet) {
    const std::string otherDialog = "\n\nn\n1\n10.5\n-33.5\nOther site\n6,1,1995\n20\nn\n";
    const FileSetBytes& first = NewSet();
    const FileSetBytes second = SetOfRun(otherDialog, false);
    ASSERT_NE(first.initial, second.initial);
    TemporaryDirectory directory;
    int firstWon = 0;
    constexpr int kRounds = 24;
    for (int round = 0; round < kRounds; ++round) {
        {
            StartedProgram a("moonrise", directory.path(), kNewDialog, StartedProgram::Output::Discarded);
            StartedProgram b("moonrise", directory.path(), otherDialog, StartedProgram::Output::Discarded);
            EXPECT_EQ(a.Wait(), 0);
            EXPECT_EQ(b.Wait(), 0);
        }
        const FileSetBytes set = SetIn(directory.path());
        const bool isFirst = set.initial == first.initial && set.moon == first.moon;
        const bool isSecond = set.initial == second.initial && set.moon == second.moon;
        ASSERT_TRUE(isFirst || isSecond) << "round " << round << ": INITAL.DAT of "
                                         << (set.initial == first.initial ? "the first" : "the second")
                                         << " run beside another MOON.DAT";
        firstWon += isFirst;
        EXPECT_EQ(Others(directory.path()), std::vector<std::string>{});
    }
    RecordProperty("rounds the first run's set stayed", std::to_string(firstWon));
}

struct HeldCommit {
    const char* title;
    const char* program;
    std::string input;
    std::vector<std::string> arguments;
    std::vector<std::string> temporaries;  // the files written before the lock is taken, as their temporaries begin
    int signal;  // 0: the lock is released instead, and the run finishes
};

std::vector<HeldCommit> HeldCommits() {
    const std::string saved = "\n\nn\n-8\n-90.5\n45.5\nNew site\n1,1,1990\n14\ny\nhome\n";
    const std::vector<std::string> plan = {"plan", "--lon", "-90.5", "--lat", "45.5", "--zone", "-8",
                                           "--name", "New site", "--start", "1990-01-01", "--nights", "14"};
    // The whole set of vesperin plan goes in one commit.
    const std::vector<std::string> planFiles = {".INITAL.DAT.", ".MOON.DAT.", ".PLAN.SVG.", ".PLAN.TXT.", ".SUN.DAT."};
    return {
        {"moonrise, SIGINT", "moonrise", Dialog("New site", "14"), {}, {".INITAL.DAT.", ".MOON.DAT."}, SIGINT},
        {"moonrise, SIGTERM", "moonrise", Dialog("New site", "14"), {}, {".INITAL.DAT.", ".MOON.DAT."}, SIGTERM},
        {"moonrise, SIGHUP", "moonrise", Dialog("New site", "14"), {}, {".INITAL.DAT.", ".MOON.DAT."}, SIGHUP},
        {"moonrise saving its site, SIGTERM", "moonrise", saved, {}, {".home.loc."}, SIGTERM},
        {"sunrise, SIGINT", "sunrise", "", {}, {".SUN.DAT."}, SIGINT},
        {"sunrise, SIGTERM", "sunrise", "", {}, {".SUN.DAT."}, SIGTERM},
        // nightplan waits before it reads the files, so with nothing written.
        {"nightplan, SIGTERM", "nightplan", "", {}, {}, SIGTERM},
        {"vesperin plan, SIGINT", "vesperin", "", plan, planFiles, SIGINT},
        {"moonrise waits for the lock", "moonrise", Dialog("New site", "14"), {}, {".INITAL.DAT.", ".MOON.DAT."}, 0},
        {"sunrise waits for the lock", "sunrise", "", {}, {".SUN.DAT."}, 0},
        {"vesperin plan waits for the lock", "vesperin", "", plan, planFiles, 0},
    };
}

// While another run holds the folder's lock a run waits with its files
// written to their temporaries and the old files untouched. A signal then
// ends it without a trace (before the mend its temporaries stayed, and
// nothing waited); once the lock is free it finishes.
TEST(RunSet, SignalWhileCommittingRemovesTheTemporaries) {
    for (const HeldCommit& c : HeldCommits()) {
        SCOPED_TRACE(c.title);
        TemporaryDirectory directory;
        PutSet(directory.path(), OldSet());
        WriteWholeFile(directory.path() / "home.loc", "old site\r\n");
        const auto before = SetIn(directory.path());
        HeldFolderLock lock(directory.path(), std::string(c.program) == "nightplan" ? LOCK_EX : LOCK_SH);
        StartedProgram run(c.program, directory.path(), c.input, StartedProgram::Output::Discarded, c.arguments);
        // Waiting for the lock, past the writing of its temporaries (a
        // temporary stands from its first byte on).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!WaitsForALock(run.pid()) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(WaitsForALock(run.pid())) << "no run waiting for the lock";
        ASSERT_TRUE(AwaitTemporaries(directory.path(), c.temporaries.size())) << "no run waiting for the lock";
        const std::vector<std::string> temporaries = Temporaries(directory.path());
        ASSERT_EQ(temporaries.size(), c.temporaries.size());
        for (std::size_t i = 0; i < temporaries.size(); ++i) EXPECT_EQ(temporaries[i].rfind(c.temporaries[i], 0), 0u);
        EXPECT_TRUE(SetIn(directory.path()) == before);
        if (c.signal != 0) {
            run.Signal(c.signal);
            EXPECT_EQ(run.Wait(), 128 + c.signal);
            EXPECT_TRUE(SetIn(directory.path()) == before);
            EXPECT_EQ(ReadWholeFile(directory.path() / "home.loc"), "old site\r\n");
        } else {
            lock.Release();
            EXPECT_EQ(run.Wait(), 0);
            if (std::string(c.program) != "sunrise") {
                EXPECT_NE(ReadWholeFile(directory.path() / "INITAL.DAT").find("New site"), std::string::npos);
            }
        }
        EXPECT_EQ(Temporaries(directory.path()), std::vector<std::string>{});
    }
}

// SIGKILL while moonrise commits: the test holds the folder's lock (shared)
// until moonrise waits for it with its files written, lets it go and kills
// the run, again and again: at a moment spread over its commit, or in every
// other round as soon as its commit record stands. The folder may
// then hold the new INITAL.DAT beside the old MOON.DAT (before the commit
// record it stayed so); the next program there, sunrise or nightplan in
// turn, finishes the commit first, and the folder holds the INITAL.DAT and
// MOON.DAT of one run.
TEST(RunSet, KillWhileCommittingLeavesOneRunsSetAfterTheNextProgram) {
    const std::string dialog = Dialog("New site", "20");
    const FileSetBytes newSet = SetOfRun(dialog, false);
    const auto isOld = [](const FileSetBytes& set) {
        return set.initial == OldSet().initial && set.moon == OldSet().moon;
    };
    const auto isNew = [&](const FileSetBytes& set) {
        return set.initial == newSet.initial && set.moon == newSet.moon;
    };
    // How long a commit takes here, from the lock's release to the end of
    // the run: the middle one of five.
    std::vector<long> commitMicroseconds;
    for (int run = 0; run < 5; ++run) {
        TemporaryDirectory directory;
        PutSet(directory.path(), OldSet());
        HeldFolderLock lock(directory.path(), LOCK_SH);
        StartedProgram moonrise("moonrise", directory.path(), dialog, StartedProgram::Output::Discarded);
        ASSERT_TRUE(AwaitTemporaries(directory.path(), 2)) << "no run waiting for the lock";
        const auto released = std::chrono::steady_clock::now();
        lock.Release();
        ASSERT_EQ(moonrise.Wait(), 0);
        commitMicroseconds.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - released).count());
    }
    std::sort(commitMicroseconds.begin(), commitMicroseconds.end());
    std::mt19937 random(1990);
    std::uniform_int_distribution<long> killAfter(0, commitMicroseconds[2]);
    int mixedWhenKilled = 0;
    int recordLeft = 0;
    int newAfter = 0;
    const int rounds = testing::Scaled(300);
    for (int round = 0; round < rounds; ++round) {
        TemporaryDirectory directory;
        PutSet(directory.path(), OldSet());
        {
            HeldFolderLock lock(directory.path(), LOCK_SH);
            StartedProgram run("moonrise", directory.path(), dialog, StartedProgram::Output::Discarded);
            ASSERT_TRUE(AwaitTemporaries(directory.path(), 2)) << "round " << round << ": no run waiting for the lock";
            lock.Release();
            if (round % 2 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(killAfter(random)));
            } else {
                // As soon as the record stands: between two renames at most.
                while (!fs::exists(directory.path() / ".vesperin-commit") && !HasEnded(run.pid())) {
                }
            }
            run.Signal(SIGKILL);
            run.Wait();
        }
        const FileSetBytes killed = SetIn(directory.path());
        mixedWhenKilled += !isOld(killed) && !isNew(killed);
        const bool recorded = fs::exists(directory.path() / ".vesperin-commit");
        recordLeft += recorded;

        const char* next = round % 2 == 0 ? "sunrise" : "nightplan";
        RunRobustly(next, directory.path(), "");
        const FileSetBytes after = SetIn(directory.path());
        ASSERT_TRUE(isOld(after) || isNew(after))
            << "round " << round << ": INITAL.DAT of " << (after.initial == newSet.initial ? "the new" : "the old")
            << " run beside another MOON.DAT after " << next;
        EXPECT_FALSE(fs::exists(directory.path() / ".vesperin-commit")) << "round " << round;
        // The record's temporaries are all renamed by then.
        if (recorded) {
            EXPECT_EQ(Temporaries(directory.path()), std::vector<std::string>{}) << "round " << round;
        }
        newAfter += isNew(after);
    }
    RecordProperty("rounds killed with the commit record standing", std::to_string(recordLeft));
    RecordProperty("rounds killed between two renames", std::to_string(mixedWhenKilled));
    RecordProperty("rounds with the new set after the next program", std::to_string(newAfter));
    EXPECT_GT(recordLeft, 0) << "no kill fell between the record and its end";
}

// sunrise computes for the INITAL.DAT it read; when another run replaces
// that file before sunrise commits, a SUN.DAT for the old run would stand
// beside the new one. It is refused instead, the old SUN.DAT kept.
TEST(RunSet, SunriseRefusesToFollowAReplacedInitialFile) {
    TemporaryDirectory directory;
    PutSet(directory.path(), OldSet());
    const std::string replaced = SetOfRun(Dialog("New site", "20"), false).initial;
    int status = 0;
    std::string output;
    {
        HeldFolderLock lock(directory.path(), LOCK_SH);
        StartedProgram run("sunrise", directory.path(), "", StartedProgram::Output::Pipe);
        ASSERT_TRUE(AwaitTemporaries(directory.path(), 1)) << "no run waiting for the lock";
        WriteWholeFile(directory.path() / "INITAL.DAT", replaced);
        lock.Release();
        status = run.Wait();
        output = run.output();
    }
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(EndsWith(output, "\nReplaced by another run: INITAL.DAT\nHit any key to return to system\n")) << output;
    EXPECT_EQ(ReadWholeFile(directory.path() / "SUN.DAT"), OldSet().sun);
    EXPECT_EQ(Temporaries(directory.path()), std::vector<std::string>{});
}

// nightplan reads the three files while no run commits there: one that
// starts while another run holds the lock waits, and plans the set that
// run leaves (before, it read whatever stood there at that moment).
TEST(RunSet, NightplanReadsNoSetBeingCommitted) {
    TemporaryDirectory directory;
    PutSet(directory.path(), OldSet());
    const FileSetBytes next = SetOfRun(Dialog("Next site", "14"), true);
    int status = 0;
    {
        HeldFolderLock lock(directory.path());
        StartedProgram run("nightplan", directory.path(), "", StartedProgram::Output::Discarded);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!WaitsForALock(run.pid()) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(WaitsForALock(run.pid())) << "nightplan did not wait for the lock";
        PutSet(directory.path(), next);
        lock.Release();
        status = run.Wait();
    }
    EXPECT_EQ(status, 0);
    EXPECT_NE(ReadWholeFile(directory.path() / "PLAN.TXT").find("Site: Next site\r\n"), std::string::npos);
}

struct ModeCase {
    const char* title;
    const char* program;
    const char* file;
    int oldMode;  // -1: no such file before
    const char* umask;
    int mode;
};

// The mode a file has after the run: that of the file it replaced (as sed
// -i and editors keep it), or for a new file 0666 less the umask.
const ModeCase kModeCases[] = {
    {"private location file re-saved", "moonrise", "home.loc", 0600, "022", 0600},
    {"group-readable INITAL.DAT", "moonrise", "INITAL.DAT", 0640, "022", 0640},
    {"read-only MOON.DAT", "moonrise", "MOON.DAT", 0444, "022", 0444},
    {"new location file", "moonrise", "home.loc", -1, "022", 0644},
    {"new MOON.DAT under umask 077", "moonrise", "MOON.DAT", -1, "077", 0600},
    {"SUN.DAT kept at 0604", "sunrise", "SUN.DAT", 0604, "022", 0604},
    {"new SUN.DAT under umask 027", "sunrise", "SUN.DAT", -1, "027", 0640},
    {"private PLAN.TXT", "nightplan", "PLAN.TXT", 0600, "022", 0600},
    {"new PLAN.SVG under umask 002", "nightplan", "PLAN.SVG", -1, "002", 0664},
};

TEST(RunSet, ReplacedFileKeepsItsMode) {
    const std::string saved = "\n\nn\n-8\n-90.5\n45.5\nHome\n1,1,1990\n14\ny\nhome\n";
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE(c.title);
        TemporaryDirectory directory;
        PutSet(directory.path(), OldSet());
        const fs::path file = directory.path() / c.file;
        if (c.oldMode >= 0) {
            WriteWholeFile(file, fs::exists(file) ? ReadWholeFile(file) : "old\r\n");
            ASSERT_EQ(::chmod(file.c_str(), mode_t(c.oldMode)), 0);
        } else {
            fs::remove(file);
        }
        const auto run = testing::RunProgram(c.program, directory.path(),
                                             std::string(c.program) == "moonrise" ? saved : "",
                                             std::string("umask ") + c.umask + ";");
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        struct stat written {};
        ASSERT_EQ(::stat(file.c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 07777, mode_t(c.mode)) << std::oct << (written.st_mode & 07777);
    }
}

}  // namespace
}  // namespace vesperin
