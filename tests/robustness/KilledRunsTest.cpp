// moonrise and vesperin plan ended by SIGTERM or SIGKILL at random moments,
// round after round: the folder holds the old set or the new one, whole.
// The moments are spread over the run and crowd towards its commit. SIGTERM
// leaves no trace: the temporaries go with it, and from the commit record
// to the last rename it waits. After SIGKILL the next program that takes
// the folder's lock finishes a whole record or discards one cut short, and
// then the same holds; a kill before the record may leave the run's
// temporaries (never read by any program), which the next program that
// takes the folder's lock removes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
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

constexpr const char* kRecord = ".vesperin-commit";
constexpr const char* kRecordTemporary = ".vesperin-commit.tmp";

// A file's bytes by name; a name that is missing has no entry.
using Files = std::map<std::string, std::string>;

Files FilesIn(const fs::path& directory, const std::vector<std::string>& names) {
    Files files;
    for (const std::string& name : names) {
        if (fs::exists(directory / name)) files[name] = ReadWholeFile(directory / name);
    }
    return files;
}

void PutFiles(const fs::path& directory, const Files& files) {
    for (const auto& [name, bytes] : files) WriteWholeFile(directory / name, bytes);
}

// Every hidden entry: temporaries and commit records.
std::vector<std::string> Hidden(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A temporary of one of the files, made by the process: ".NAME.<pid>-N.tmp".
bool IsTemporaryOfRun(const std::string& entry, const std::vector<std::string>& names, int pid) {
    for (const std::string& name : names) {
        const std::string start = "." + name + "." + std::to_string(pid) + "-";
        if (entry.rfind(start, 0) == 0 && EndsWith(entry, ".tmp")) return true;
    }
    return false;
}

struct Step {
    const char* program;
    std::vector<std::string> arguments;
    std::string input;
};

std::vector<std::string> Plan(std::vector<std::string> options) {
    options.insert(options.begin(), "plan");
    return options;
}

std::string Dialog(const std::string& site, const std::string& days) {
    return "\n\nn\n-8\n-90.5\n45.5\n" + site + "\n1,1,1990\n" + days + "\nn\n";
}

struct KillCase {
    const char* title;
    std::vector<Step> oldRuns;  // the old set, made in the folder first
    Step run;                   // the run that is killed
    std::vector<std::string> names;  // the files of the set
    std::size_t written;        // temporaries standing when the run waits for the lock
    std::vector<const char*> next;   // the next program, in turn
    int signal;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.title; }

std::vector<KillCase> KillCases() {
    // moonrise's set: INITAL.DAT and MOON.DAT (SUN.DAT is sunrise's).
    const std::vector<Step> oldMoonrise = {{"moonrise", {}, Dialog("Old site", "14")}, {"sunrise", {}, ""}};
    const Step newMoonrise{"moonrise", {}, Dialog("New site", "20")};
    const std::vector<std::string> moonriseSet = {"INITAL.DAT", "MOON.DAT"};
    // vesperin plan's set: all its files; the old one with PLAN.CSV, which
    // the new one, planned without --csv, removes in its commit. (No --ics:
    // PLAN.ICS holds the moment it was made.)
    const std::vector<Step> oldPlan = {
        {"vesperin",
         Plan({"--lon", "-90.5", "--lat", "45.5", "--zone", "-8", "--name", "Old site", "--start", "1990-01-01",
               "--nights", "20", "--csv"}),
         ""}};
    const Step newPlan{"vesperin",
                       Plan({"--lon", "13.4", "--lat", "52.5", "--zone", "1", "--name", "New site", "--start",
                             "1995-06-01", "--nights", "20"}),
                       ""};
    const std::vector<std::string> planSet = {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT",
                                              "PLAN.SVG",   "PLAN.CSV", "PLAN.ICS"};
    return {
        {"MoonriseSigterm", oldMoonrise, newMoonrise, moonriseSet, 2, {"sunrise", "nightplan"}, SIGTERM},
        {"MoonriseSigkill", oldMoonrise, newMoonrise, moonriseSet, 2, {"sunrise", "nightplan"}, SIGKILL},
        // sunrise takes the lock to read INITAL.DAT, and rewrites SUN.DAT
        // byte for byte beside a whole set.
        {"VesperinPlanSigterm", oldPlan, newPlan, planSet, 5, {"sunrise"}, SIGTERM},
        {"VesperinPlanSigkill", oldPlan, newPlan, planSet, 5, {"sunrise"}, SIGKILL},
    };
}

// Where in the run the signal falls.
enum class Moment {
    Anywhere,        // after a random delay up to a whole run's length
    FirstTemporary,  // stopped (SIGSTOP) as soon as a temporary stands
    InCommit,        // let go past the held lock, then a random delay up to a commit's length
    OnRecord,        // let go past the held lock, as soon as the commit record stands
};
constexpr Moment kMoments[] = {Moment::Anywhere, Moment::FirstTemporary, Moment::InCommit, Moment::OnRecord};
constexpr const char* kMomentNames[] = {"anywhere", "at the first temporary", "in the commit", "on the record"};

// Each file of a folder's set as "old", "new", "other" or "missing".
std::string Described(const Files& files, const Files& oldSet, const Files& newSet,
                      const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        const auto of = [&](const Files& set) { return set.count(name) ? set.at(name) : std::string("\1missing"); };
        const std::string bytes = of(files);
        const char* which = bytes == of(oldSet) && bytes == of(newSet) ? "either"
                            : bytes == of(oldSet)                      ? "old"
                            : bytes == of(newSet)                      ? "new"
                            : files.count(name)                        ? "other"
                                                                       : "missing";
        text += " " + name + " " + which + ";";
    }
    return text;
}

long Median(std::vector<long> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class KilledRuns : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledRuns, LeaveTheOldSetOrTheNew) {
    const KillCase& c = GetParam();
    using Clock = std::chrono::steady_clock;
    const auto microseconds = [](Clock::duration d) {
        return long(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
    };
    // The folder the old runs leave.
    Files oldFolder;
    {
        TemporaryDirectory directory;
        for (const Step& step : c.oldRuns) {
            ASSERT_EQ(RunRobustly(step.program, directory.path(), step.input, {}, step.arguments).status, 0);
        }
        for (const auto& entry : fs::directory_iterator(directory.path())) {
            oldFolder[entry.path().filename().string()] = ReadWholeFile(entry.path());
        }
    }
    const Files oldSet = [&] {
        TemporaryDirectory directory;
        PutFiles(directory.path(), oldFolder);
        return FilesIn(directory.path(), c.names);
    }();
    // The set the run leaves when nothing stops it; how long a whole run
    // takes here and how long its commit, from the lock's release to its
    // end: the middle one of five of each.
    std::vector<long> runs, commits;
    Files newSet;
    for (int i = 0; i < 5; ++i) {
        TemporaryDirectory directory;
        PutFiles(directory.path(), oldFolder);
        const auto started = Clock::now();
        {
            StartedProgram run(c.run.program, directory.path(), c.run.input, StartedProgram::Output::Discarded,
                               c.run.arguments);
            ASSERT_EQ(run.Wait(), 0);
        }
        runs.push_back(microseconds(Clock::now() - started));
        newSet = FilesIn(directory.path(), c.names);
        PutFiles(directory.path(), oldFolder);
        HeldFolderLock lock(directory.path(), LOCK_SH);
        StartedProgram run(c.run.program, directory.path(), c.run.input, StartedProgram::Output::Discarded,
                           c.run.arguments);
        ASSERT_TRUE(AwaitTemporaries(directory.path(), c.written)) << "no run waiting for the lock";
        const auto released = Clock::now();
        lock.Release();
        ASSERT_EQ(run.Wait(), 0);
        commits.push_back(microseconds(Clock::now() - released));
    }
    ASSERT_NE(oldSet, newSet);
    {
        // Before any kill: the next program keeps either set as it is.
        for (const char* next : c.next) {
            for (const Files* set : std::vector<const Files*>{&oldSet, &newSet}) {
                TemporaryDirectory directory;
                PutFiles(directory.path(), oldFolder);
                for (const auto& [name, bytes] : oldSet) fs::remove(directory.path() / name);
                PutFiles(directory.path(), *set);
                RunRobustly(next, directory.path(), "");
                const Files after = FilesIn(directory.path(), c.names);
                ASSERT_TRUE(after == *set)
                    << next << " changed a whole set:" << Described(after, oldSet, newSet, c.names);
            }
        }
    }

    std::mt19937 random(1990 + c.signal);
    std::uniform_int_distribution<long> intoRun(0, Median(runs));
    std::uniform_int_distribution<long> intoCommit(0, Median(commits));
    int killed = 0, recordLeft = 0, strayRounds = 0, newAfter = 0;
    const int rounds = testing::Scaled(300);
    for (int round = 0; round < rounds; ++round) {
        const Moment moment = kMoments[round % 4];
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << kMomentNames[round % 4]);
        TemporaryDirectory directory;
        const fs::path& folder = directory.path();
        PutFiles(folder, oldFolder);
        int status = 0;
        int pid = 0;
        {
            std::optional<HeldFolderLock> lock;
            if (moment == Moment::InCommit || moment == Moment::OnRecord) lock.emplace(folder, LOCK_SH);
            StartedProgram run(c.run.program, folder, c.run.input, StartedProgram::Output::Discarded,
                               c.run.arguments);
            pid = run.pid();
            switch (moment) {
            case Moment::Anywhere:
                std::this_thread::sleep_for(std::chrono::microseconds(intoRun(random)));
                run.Signal(c.signal);
                break;
            case Moment::FirstTemporary:
                while (Temporaries(folder).empty() && !HasEnded(pid)) {
                }
                if (run.Pause()) {
                    run.Signal(c.signal);
                    run.Resume();
                }
                break;
            case Moment::InCommit:
            case Moment::OnRecord:
                ASSERT_TRUE(AwaitTemporaries(folder, c.written)) << "no run waiting for the lock";
                lock->Release();
                if (moment == Moment::InCommit) {
                    std::this_thread::sleep_for(std::chrono::microseconds(intoCommit(random)));
                } else {
                    while (!fs::exists(folder / kRecord) && !HasEnded(pid)) {
                    }
                }
                run.Signal(c.signal);
                break;
            }
            status = run.Wait();
        }
        ASSERT_TRUE(status == 0 || status == 128 + c.signal) << "status " << status;
        killed += status != 0;
        const bool record = fs::exists(folder / kRecord);
        const bool recordTemporary = fs::exists(folder / kRecordTemporary);
        const Files left = FilesIn(folder, c.names);
        const std::vector<std::string> hidden = Hidden(folder);
        const auto whole = [&](const Files& set) { return set == oldSet || set == newSet; };
        if (status == 0) {
            EXPECT_TRUE(left == newSet) << Described(left, oldSet, newSet, c.names);
        }
        if (!record && !recordTemporary) {
            EXPECT_TRUE(whole(left))
                << "mixed with no record to finish it:" << Described(left, oldSet, newSet, c.names);
        }
        if (c.signal == SIGTERM) {
            // Held back from the record to the last rename, removing the
            // temporaries before that: nothing is left to finish.
            EXPECT_EQ(hidden, std::vector<std::string>{}) << Described(left, oldSet, newSet, c.names);
        } else if (!record && !recordTemporary) {
            // SIGKILL before the record: its temporaries may stay (no
            // program reads them).
            for (const std::string& name : hidden) EXPECT_TRUE(IsTemporaryOfRun(name, c.names, pid)) << name;
        }
        recordLeft += record || recordTemporary;

        const char* next = c.next[std::size_t(round / 4) % c.next.size()];
        const int nextStatus = StartedProgram(next, folder, "", StartedProgram::Output::Discarded).Wait();
        if (c.next.size() == 1) {
            EXPECT_EQ(nextStatus, 0) << next;
        }
        const Files after = FilesIn(folder, c.names);
        const std::vector<std::string> hiddenAfter = Hidden(folder);
        ASSERT_TRUE(whole(after)) << "after " << next << ":" << Described(after, oldSet, newSet, c.names)
                                  << " (killed with" << (record ? " the record" : "")
                                  << (recordTemporary ? " the record's temporary" : "") << ":"
                                  << Described(left, oldSet, newSet, c.names) << ")";
        EXPECT_FALSE(fs::exists(folder / kRecord) || fs::exists(folder / kRecordTemporary)) << "after " << next;
        if (record) {
            // A whole record is carried out, its temporaries all renamed.
            EXPECT_TRUE(after == newSet) << Described(after, oldSet, newSet, c.names);
            EXPECT_EQ(hiddenAfter, std::vector<std::string>{});
        } else if (recordTemporary) {
            // A record not yet in place is discarded with the temporaries it names.
            EXPECT_TRUE(after == oldSet) << Described(after, oldSet, newSet, c.names);
        } else {
            EXPECT_TRUE(after == left) << Described(after, oldSet, newSet, c.names);
        }
        // The killed run's temporaries are gone with it.
        EXPECT_EQ(hiddenAfter, std::vector<std::string>{});
        strayRounds += !hiddenAfter.empty();
        newAfter += after == newSet;
    }
    RecordProperty("rounds ended by the signal", std::to_string(killed));
    RecordProperty("rounds with a commit record left", std::to_string(recordLeft));
    RecordProperty("rounds with a temporary left after the next program", std::to_string(strayRounds));
    RecordProperty("rounds with the new set after the next program", std::to_string(newAfter));
    EXPECT_GT(killed, rounds / 4) << "few rounds ended by the signal";
    if (c.signal == SIGKILL) {
        EXPECT_GT(recordLeft, 0) << "no kill fell between the record and its end";
    }
    EXPECT_GT(newAfter, 0);
    EXPECT_LT(newAfter, rounds);
}

INSTANTIATE_TEST_SUITE_P(Runs, KilledRuns, ::testing::ValuesIn(KillCases()),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace vesperin
