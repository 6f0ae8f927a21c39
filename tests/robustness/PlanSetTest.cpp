// vesperin plan's files as one set: two runs at once in one folder leave
// the whole set of one of them and each prints its own plan; a file that
// cannot be written (a directory in its place, a file-size limit, a full
// disk) leaves the old set byte for byte and no temporary.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <thread>
#include <string>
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

using Files = std::map<std::string, std::string>;

const char* const kPlanSet[] = {"INITAL.DAT", "MOON.DAT", "SUN.DAT",  "PLAN.TXT",         "PLAN.SVG",
                                "PLAN.CSV",   "PLAN.ICS", "PLAN.PDF", "PLAN-TARGETS.CSV"};

std::vector<std::string> Site(const std::string& name, const std::string& longitude, const std::string& latitude,
                              const std::string& zone, const std::string& start) {
    return {"plan", "--lon", longitude, "--lat", latitude, "--zone", zone, "--name", name, "--start", start,
            "--nights", "20"};
}

std::vector<std::string> With(std::vector<std::string> arguments, const std::string& option) {
    arguments.push_back(option);
    return arguments;
}

// The files of the set that stand in a folder.
Files SetIn(const fs::path& directory) {
    Files files;
    for (const char* name : kPlanSet) {
        if (fs::is_regular_file(directory / name)) files[name] = ReadWholeFile(directory / name);
    }
    return files;
}

// Every entry of a folder that is not a file of the set.
std::vector<std::string> Others(const fs::path& directory) {
    std::vector<std::string> others;
    const Files set = SetIn(directory);
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (!set.count(name)) others.push_back(name);
    }
    return others;
}

// The set a run leaves in an empty folder, and what it prints.
struct PlanRun {
    Files set;
    std::string output;
};

PlanRun RunAlone(const std::vector<std::string>& arguments) {
    TemporaryDirectory directory;
    const Outcome run = RunRobustly("vesperin", directory.path(), "", {}, arguments);
    EXPECT_EQ(run.status, 0) << run.errors;
    return {SetIn(directory.path()), run.output};
}

// The first night's line of a plan, as PLAN.TXT and the screen show it.
std::string FirstNight(const std::string& planText) {
    const std::size_t heading = planText.find("\r\nDate ");
    const std::size_t start = planText.find("\r\n", heading + 2) + 2;
    return planText.substr(start, planText.find("\r\n", start) - start);
}

// Two plans for different sites started together in one folder, round
// after round: the folder holds the whole set of one of them (the one with
// PLAN.CSV or the one without it), and each prints its own site's plan.
TEST(PlanSet, TwoRunsAtOnceLeaveOneRunsSetAndPrintTheirOwnPlans) {
    const std::vector<std::string> east = With(Site("East site", "13.4", "52.5", "1", "1995-06-01"), "--csv");
    const std::vector<std::string> west = Site("West site", "-90.5", "45.5", "-8", "1990-01-01");
    const PlanRun eastAlone = RunAlone(east);
    const PlanRun westAlone = RunAlone(west);
    ASSERT_TRUE(eastAlone.set.count("PLAN.CSV") && !westAlone.set.count("PLAN.CSV"));
    const std::string eastNight = FirstNight(eastAlone.set.at("PLAN.TXT"));
    const std::string westNight = FirstNight(westAlone.set.at("PLAN.TXT"));
    ASSERT_NE(eastNight, westNight);
    ASSERT_NE(eastAlone.output.find(eastNight + "\n"), std::string::npos) << eastAlone.output;

    TemporaryDirectory directory;
    int eastWon = 0;
    const int rounds = testing::Scaled(40);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        // In turn which starts first.
        const bool eastFirst = round % 2 == 0;
        int eastStatus = 0, westStatus = 0;
        std::string eastOutput, westOutput;
        {
            StartedProgram first("vesperin", directory.path(), "", StartedProgram::Output::Pipe,
                                 eastFirst ? east : west);
            StartedProgram second("vesperin", directory.path(), "", StartedProgram::Output::Pipe,
                                  eastFirst ? west : east);
            const int firstStatus = first.Wait();
            const int secondStatus = second.Wait();
            eastStatus = eastFirst ? firstStatus : secondStatus;
            westStatus = eastFirst ? secondStatus : firstStatus;
            eastOutput = (eastFirst ? first : second).output();
            westOutput = (eastFirst ? second : first).output();
        }
        EXPECT_EQ(eastStatus, 0);
        EXPECT_EQ(westStatus, 0);
        const Files set = SetIn(directory.path());
        const auto whose = [&](const std::string& name) {
            const std::string bytes = set.count(name) ? set.at(name) : "";
            return bytes == eastAlone.set.at(name) ? " east" : bytes == westAlone.set.at(name) ? " west" : " other";
        };
        ASSERT_TRUE(set == eastAlone.set || set == westAlone.set)
            << "a mixed set: INITAL.DAT" << whose("INITAL.DAT") << ", MOON.DAT" << whose("MOON.DAT") << ", SUN.DAT"
            << whose("SUN.DAT") << ", PLAN.TXT" << whose("PLAN.TXT") << ", PLAN.SVG" << whose("PLAN.SVG")
            << (set.count("PLAN.CSV") ? ", with PLAN.CSV" : ", without PLAN.CSV");
        EXPECT_EQ(Others(directory.path()), std::vector<std::string>{});
        eastWon += set == eastAlone.set;
        EXPECT_EQ(eastOutput, eastAlone.output);
        EXPECT_EQ(westOutput, westAlone.output);
        EXPECT_NE(eastOutput.find("Site: East site\n"), std::string::npos) << eastOutput;
        EXPECT_NE(eastOutput.find(eastNight + "\n"), std::string::npos) << eastOutput;
        EXPECT_NE(westOutput.find("Site: West site\n"), std::string::npos) << westOutput;
        EXPECT_NE(westOutput.find(westNight + "\n"), std::string::npos) << westOutput;
    }
    RecordProperty("rounds the east run's set stayed", std::to_string(eastWon));
}

void PutSet(const fs::path& directory, const Files& set) {
    for (const char* name : kPlanSet) fs::remove(directory / name);
    for (const auto& [name, bytes] : set) WriteWholeFile(directory / name, bytes);
}

// Waits (up to 20 seconds) until the process waits for a lock.
bool AwaitLockWait(int pid) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (WaitsForALock(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

const std::vector<std::string> kNightplanExports = {"--csv", "--ics", "--pdf"};

// nightplan reads the three files, lets their lock go and plans: a run that
// replaces one of them meanwhile (here the test, while nightplan waits for
// the lock with its files written) makes it refuse its plan, naming the
// file, and the folder keeps that run's set whole.
TEST(PlanSet, NightplanCommitsOnlyBesideTheFilesItWasMadeFrom) {
    const Files alpha = RunAlone(With(Site("Alpha", "10", "50", "1", "2021-01-01"), "--csv")).set;
    const Files beta = RunAlone(Site("Beta", "-105", "39.7", "-7", "2022-03-01")).set;
    for (const char* replaced : {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}) {
        SCOPED_TRACE(replaced);
        TemporaryDirectory directory;
        PutSet(directory.path(), alpha);
        Files after = alpha;
        after[replaced] = beta.at(replaced);
        int status = 0;
        std::string output;
        {
            HeldFolderLock lock(directory.path(), LOCK_SH);
            StartedProgram nightplan("nightplan", directory.path(), "", StartedProgram::Output::Pipe,
                                     kNightplanExports);
            // PLAN.TXT, PLAN.SVG and the three exports.
            ASSERT_TRUE(AwaitTemporaries(directory.path(), 5));
            ASSERT_TRUE(AwaitLockWait(nightplan.pid()));
            WriteWholeFile(directory.path() / replaced, beta.at(replaced));
            lock.Release();
            status = nightplan.Wait();
            output = nightplan.output();
        }
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find("\nReplaced by another run: " + std::string(replaced) + "\n"), std::string::npos)
            << output;
        EXPECT_TRUE(SetIn(directory.path()) == after);
        EXPECT_EQ(Others(directory.path()), std::vector<std::string>{});
    }
}

// nightplan over a long plan, and vesperin plan for another site started
// while it runs, round after round: the folder's plan is always one made
// from the folder's INITAL.DAT, MOON.DAT and SUN.DAT (vesperin plan's own,
// or nightplan's of them when it read them after the other's commit), and
// nightplan either wrote it or said that another run had replaced its files.
TEST(PlanSet, NightplanRacingVesperinPlanLeavesAPlanOfTheFolder) {
    const std::vector<std::string> alphaPlan = Site("Alpha", "10", "50", "1", "2021-01-01");
    std::vector<std::string> longAlpha = alphaPlan;
    longAlpha.back() = "399";
    const Files alpha = RunAlone(longAlpha).set;
    const std::vector<std::string> betaPlan = Site("Beta", "-105", "39.7", "-7", "2022-03-01");
    const Files beta = RunAlone(betaPlan).set;
    // nightplan's plan of Beta's files.
    Files nightplanOfBeta;
    {
        TemporaryDirectory directory;
        PutSet(directory.path(), beta);
        ASSERT_EQ(RunRobustly("nightplan", directory.path(), "", {}, kNightplanExports).status, 0);
        nightplanOfBeta = SetIn(directory.path());
    }
    std::mt19937 random(2022);
    std::uniform_int_distribution<int> delayMicroseconds(0, 60000);
    int refused = 0, planned = 0;
    const int rounds = testing::Scaled(30);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        TemporaryDirectory directory;
        PutSet(directory.path(), alpha);
        StartedProgram nightplan("nightplan", directory.path(), "", StartedProgram::Output::Pipe, kNightplanExports);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        const Outcome other = RunRobustly("vesperin", directory.path(), "", {}, betaPlan);
        const int status = nightplan.Wait();
        EXPECT_EQ(other.status, 0) << other.errors;
        const Files set = SetIn(directory.path());
        ASSERT_TRUE(set == beta || set == nightplanOfBeta)
            << "INITAL.DAT of " << (set.at("INITAL.DAT") == beta.at("INITAL.DAT") ? "Beta" : "Alpha")
            << " beside PLAN.TXT of "
            << (set.at("PLAN.TXT").find("Beta") != std::string::npos ? "Beta" : "Alpha");
        if (status != 0) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(nightplan.output().find("\nReplaced by another run: "), std::string::npos)
                << nightplan.output();
        }
        EXPECT_EQ(Others(directory.path()), std::vector<std::string>{});
        refused += status != 0;
        planned += set == nightplanOfBeta;
    }
    RecordProperty("rounds nightplan refused its plan", std::to_string(refused));
    RecordProperty("rounds nightplan planned the other run's files", std::to_string(planned));
}

// How the run is failed at one of its files.
enum class Fault {
    DirectoryInTheWay,  // a directory stands at the file's name
    FileSizeLimit,      // RLIMIT_FSIZE: the file is the first past it
    FullDisk,           // a tmpfs with room for the files before it only
};

struct PlanFault {
    const char* title;
    Fault fault;
    std::string file;  // the file the report names
    std::vector<std::string> options;  // of the new plan, beside its site
    int fileSizeBlocks = -1;  // ulimit -f, in 512-byte blocks
};

void PrintTo(const PlanFault& c, std::ostream* out) { *out << c.title; }

// The files in the order the run writes their temporaries.
const char* const kWriteOrder[] = {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT",
                                   "PLAN.SVG",   "PLAN.CSV", "PLAN.ICS"};

std::vector<PlanFault> PlanFaults() {
    std::vector<PlanFault> cases;
    for (const char* name : kWriteOrder) {
        std::vector<std::string> options = {"--csv"};
        if (name == std::string("PLAN.ICS")) options.push_back("--ics");
        cases.push_back({name, Fault::DirectoryInTheWay, name, options});
    }
    // An old export that the plan removes: a directory there is refused too.
    cases.push_back({"PLAN.CSV not asked for", Fault::DirectoryInTheWay, "PLAN.CSV", {}});
    // The new plan's INITAL.DAT is 122 bytes, MOON.DAT and SUN.DAT 1575,
    // PLAN.TXT some 3200 and PLAN.SVG some 20000 (checked below).
    cases.push_back({"MOON.DAT past 1 block", Fault::FileSizeLimit, "MOON.DAT", {"--csv"}, 1});
    cases.push_back({"PLAN.SVG past 12 blocks", Fault::FileSizeLimit, "PLAN.SVG", {"--csv"}, 12});
    for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.TXT", "PLAN.SVG", "PLAN.CSV"}) {
        cases.push_back({name, Fault::FullDisk, name, {"--csv"}});
    }
    // Room for every file but not for the commit record.
    cases.push_back({"commit record", Fault::FullDisk, ".vesperin-commit", {"--csv"}});
    return cases;
}

const std::vector<std::string> kOldSite = Site("Old site", "-90.5", "45.5", "-8", "1990-01-01");
const std::vector<std::string> kNewSite = Site("New site", "13.4", "52.5", "1", "1995-06-01");

// A tmpfs mounted over a folder for as long as the object lives.
class MountedTmpfs {
public:
    MountedTmpfs(const fs::path& folder, const std::string& size) : folder_(folder) {
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~MountedTmpfs() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;
    bool mounted() const { return mounted_; }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// Fills the file system until no block is free, then gives back `blocks`.
bool FillLeaving(const fs::path& file, unsigned long blocks) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string chunk(4096, 'x');
    off_t size = 0;
    for (ssize_t written; (written = ::write(fd, chunk.data(), chunk.size())) > 0;) size += written;
    struct statvfs space {};
    bool ok = ::fstatvfs(fd, &space) == 0 && space.f_bavail == 0;
    const off_t back = off_t(blocks * space.f_frsize);
    ok = ok && size >= back && ::ftruncate(fd, size - back) == 0 && ::fstatvfs(fd, &space) == 0 &&
         space.f_bavail == blocks;
    ::close(fd);
    return ok;
}

class PlanFaultsTest : public ::testing::TestWithParam<PlanFault> {};

TEST_P(PlanFaultsTest, OldSetStaysAndTheReportNamesTheFile) {
    const PlanFault& c = GetParam();
    const std::vector<std::string> newPlan = [&] {
        std::vector<std::string> arguments = kNewSite;
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        return arguments;
    }();
    const Files oldSet = RunAlone(With(kOldSite, "--csv")).set;
    const Files newSet = RunAlone(newPlan).set;
    TemporaryDirectory directory;
    std::optional<MountedTmpfs> tmpfs;
    if (c.fault == Fault::FullDisk) {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
        tmpfs.emplace(directory.path(), "512k");
        if (!tmpfs->mounted()) GTEST_SKIP() << "no tmpfs could be mounted here";
    }
    for (const auto& [name, bytes] : oldSet) WriteWholeFile(directory.path() / name, bytes);
    RunOptions options;
    switch (c.fault) {
    case Fault::DirectoryInTheWay:
        fs::remove(directory.path() / c.file);
        fs::create_directory(directory.path() / c.file);
        WriteWholeFile(directory.path() / c.file / "kept", "inside");
        break;
    case Fault::FileSizeLimit: {
        options.fileSizeBlocks = c.fileSizeBlocks;
        // The files written before it fit; it does not.
        const std::size_t limit = std::size_t(c.fileSizeBlocks) * 512;
        for (const char* name : kWriteOrder) {
            if (name == c.file) break;
            if (newSet.count(name)) {
                ASSERT_LE(newSet.at(name).size(), limit) << name;
            }
        }
        ASSERT_GT(newSet.at(c.file).size(), limit);
        break;
    }
    case Fault::FullDisk: {
        // Room for the temporaries of the files before it.
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        unsigned long room = 0;
        for (const char* name : kWriteOrder) {
            if (name == c.file) break;
            if (newSet.count(name)) room += (newSet.at(name).size() + page - 1) / page;
        }
        ASSERT_TRUE(FillLeaving(directory.path() / "filler", room)) << "the tmpfs could not be filled";
        break;
    }
    }
    const auto before = Snapshot(directory.path());

    const Outcome run = RunRobustly("vesperin", directory.path(), "", options, newPlan);

    EXPECT_EQ(run.status, 1) << run.errors;
    const std::string reason = c.fault == Fault::DirectoryInTheWay ? "Is a directory"
                               : c.fault == Fault::FileSizeLimit   ? "File too large"
                                                                   : "No space left on device";
    EXPECT_EQ(run.errors, "vesperin plan: " + reason + ": " + c.file + "\n");
    EXPECT_EQ(run.output, "");
    const auto after = Snapshot(directory.path());
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : after) {
        if (!before.count(name)) ADD_FAILURE() << "left behind: " << name;
        else EXPECT_EQ(bytes, before.at(name)) << name << " changed";
    }
    for (const auto& [name, bytes] : before) EXPECT_TRUE(after.count(name)) << name << " is gone";
}

// A case's name: the fault and the file.
std::string CaseName(const ::testing::TestParamInfo<PlanFault>& info) {
    static const char* const kFaults[] = {"DirectoryAt", "FileSizeLimitAt", "FullDiskAt"};
    return kFaults[int(info.param.fault)] + TestNameOf(info.param.title);
}

// A staged file that is not there when the run has the lock (a clean-up
// that removed the hidden temporaries while the run waited, or another file
// put in its place): the run renames nothing, says which, and the old set
// stays byte for byte, whichever of its files it is.
TEST(PlanSet, StagedFileLostWhileTheRunWaitsLeavesTheOldSet) {
    const std::vector<std::string> exports = {"--csv", "--ics", "--pdf", "--target", "M31"};
    std::vector<std::string> newPlan = kNewSite;
    newPlan.insert(newPlan.end(), exports.begin(), exports.end());
    std::vector<std::string> oldPlan = With(kOldSite, "--csv");
    const Files oldSet = RunAlone(oldPlan).set;
    ASSERT_EQ(RunAlone(newPlan).set.size(), std::size(kPlanSet));
    for (const bool replaced : {false, true}) {
        for (const char* lost : kPlanSet) {
            SCOPED_TRACE(std::string(lost) + (replaced ? " replaced" : " removed"));
            TemporaryDirectory directory;
            PutSet(directory.path(), oldSet);
            int status = 0;
            std::string temporary;
            Outcome run;
            {
                HeldFolderLock lock(directory.path(), LOCK_SH);
                StartedProgram plan("vesperin", directory.path(), "", StartedProgram::Output::PipeWithErrors, newPlan);
                ASSERT_TRUE(AwaitTemporaries(directory.path(), std::size(kPlanSet)));
                ASSERT_TRUE(AwaitLockWait(plan.pid()));
                for (const std::string& name : Temporaries(directory.path())) {
                    if (name.rfind("." + std::string(lost) + ".", 0) == 0) temporary = name;
                }
                ASSERT_FALSE(temporary.empty());
                if (replaced) {
                    // Written beside it first, so that it is another file
                    // (the freed inode is not used again for it).
                    WriteWholeFile(directory.path() / "another", "another file");
                    fs::rename(directory.path() / "another", directory.path() / temporary);
                } else {
                    fs::remove(directory.path() / temporary);
                }
                lock.Release();
                status = plan.Wait();
                run.output = plan.output();
            }
            EXPECT_EQ(status, 1);
            EXPECT_EQ(run.output, "vesperin plan: Staged file " + std::string(replaced ? "replaced" : "removed") +
                                      " before the commit: " + temporary + "\n");
            EXPECT_TRUE(SetIn(directory.path()) == oldSet);
            const std::vector<std::string> left = Temporaries(directory.path());
            EXPECT_EQ(left, replaced ? std::vector<std::string>{temporary} : std::vector<std::string>{});
        }
    }
}

// A staged file the run cannot look at once it has the lock (here the
// folder's search permission taken away while the run, as nobody, waits):
// it renames nothing and says why.
TEST(PlanSet, StagedFileThatCannotBeCheckedLeavesTheOldSet) {
    // Nobody must reach the programs too: not so under a private folder (mode 0700).
    if (::geteuid() != 0 || !DroppedPrivilegesWork()) GTEST_SKIP() << "needs root, to run the plan as nobody";
    TemporaryDirectory directory;
    const fs::path folder = directory.path() / "sky";
    fs::create_directory(folder);
    const Files oldSet = RunAlone(kOldSite).set;
    PutSet(folder, oldSet);
    for (const auto& entry : fs::directory_iterator(folder)) ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    int status = 0;
    std::string output;
    {
        HeldFolderLock lock(folder, LOCK_SH);
        StartedProgram plan("vesperin", folder, "", StartedProgram::Output::PipeWithErrors, kNewSite, 65534);
        ASSERT_TRUE(AwaitTemporaries(folder, 5));
        ASSERT_TRUE(AwaitLockWait(plan.pid()));
        fs::permissions(folder, fs::perms(0600));
        lock.Release();
        status = plan.Wait();
        output = plan.output();
    }
    fs::permissions(folder, fs::perms(0700));
    const std::vector<std::string> left = Temporaries(folder);
    EXPECT_EQ(status, 1);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(output, "vesperin plan: Cannot check the staged file: Permission denied: " + left.front() + "\n");
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().front() == '.') fs::remove(entry.path());
    }
    EXPECT_TRUE(SetIn(folder) == oldSet);
    EXPECT_EQ(Others(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, PlanFaultsTest, ::testing::ValuesIn(PlanFaults()), CaseName);

}  // namespace
}  // namespace vesperin
