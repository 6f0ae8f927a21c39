#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/CommitRecord.h"
#include "files/FileSet.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;

class FileSetTest : public ::testing::Test {
protected:
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory_.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    TemporaryDirectory directory_;
    testing::InsideDirectory inside_{directory_.path()};
};

OutputFile File(const std::string& name, const std::string& content) {
    OutputFile file(name);
    file.Append(content);
    return file;
}

TEST_F(FileSetTest, AllFilesReplacedTogether) {
    WriteWholeFile("INITAL.DAT", "old a");
    FileSet set;
    set.Add(File("INITAL.DAT", "new a"));
    set.Add(File("MOON.DAT", "new b"));
    RunError error;
    ASSERT_TRUE(set.Commit(error)) << error.message;
    EXPECT_EQ(ReadWholeFile("INITAL.DAT"), "new a");
    EXPECT_EQ(ReadWholeFile("MOON.DAT"), "new b");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"INITAL.DAT", "MOON.DAT"}));
}

// Whichever file of the set fails, none of the targets changes and no
// temporary stays; the error names the file that failed.
TEST_F(FileSetTest, OneFailedFileLeavesEveryTargetAsItWas) {
    const struct {
        const char* title;
        std::string failing;  // the second file of the set
        const char* reason;
    } cases[] = {
        {"a missing folder", "nodir/MOON.DAT", "No such file or directory"},
        {"a path through a file", "C.DAT/MOON.DAT", "Not a directory"},
        {"a directory where the file would go", "PLAN.TXT", "Is a directory"},
        {"a NUL byte in the name", std::string("MOON\0.DAT", 9), "Invalid argument"},
        {"a file of no set", "notes.txt", "Not a file of a run's set"},
    };
    fs::create_directory("PLAN.TXT");
    WriteWholeFile("C.DAT", "old c");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        WriteWholeFile("INITAL.DAT", "old a");
        FileSet set;
        set.Add(File("INITAL.DAT", "new a"));
        set.Add(File(c.failing, "new b"));
        set.Add(File("SUN.DAT", "new e"));
        RunError error;
        EXPECT_FALSE(set.Commit(error));
        EXPECT_EQ(error.message, c.reason);
        EXPECT_EQ(error.subject, c.failing);
        EXPECT_EQ(ReadWholeFile("INITAL.DAT"), "old a");
        EXPECT_EQ(Entries(), (std::vector<std::string>{"C.DAT", "INITAL.DAT", "PLAN.TXT"}));
    }
}

// A set made from a file commits only while that file is as it was read.
TEST_F(FileSetTest, SetMadeFromAReplacedFileIsRefused) {
    for (const char* now : {"as read", "replaced", ""}) {
        SCOPED_TRACE(now);
        WriteWholeFile("IN.DAT", "as read");
        WriteWholeFile("OUT.DAT", "old");
        if (std::string(now) == "replaced") WriteWholeFile("IN.DAT", "replaced");
        if (std::string(now).empty()) fs::remove("IN.DAT");
        FileSet set;
        set.MadeFrom("IN.DAT", "as read");
        set.Add(File("OUT.DAT", "new"));
        RunError error;
        const bool same = std::string(now) == "as read";
        EXPECT_EQ(set.Commit(error), same);
        EXPECT_EQ(ReadWholeFile("OUT.DAT"), same ? "new" : "old");
        if (!same) {
            EXPECT_EQ(error.message, "Replaced by another run");
            EXPECT_EQ(error.subject, "IN.DAT");
        }
        EXPECT_EQ(Entries().size(), same ? 2u : std::string(now).empty() ? 1u : 2u);
    }
}

// Beyond the slots that a signal handler can see the files still commit
// (the set's nine names in five folders).
TEST_F(FileSetTest, ManyFilesCommit) {
    FileSet set;
    for (int folder = 0; folder < 5; ++folder) {
        fs::create_directory("f" + std::to_string(folder));
        for (const char* name : kSetFileNames) set.Add(File("f" + std::to_string(folder) + "/" + name, name));
    }
    RunError error;
    ASSERT_TRUE(set.Commit(error)) << error.message;
    for (int folder = 0; folder < 5; ++folder) {
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator("f" + std::to_string(folder))) files += entry.is_regular_file();
        EXPECT_EQ(files, std::size(kSetFileNames));
    }
    EXPECT_EQ(ReadWholeFile("f4/PLAN.PDF"), "PLAN.PDF");
}

// A file appended in pieces (empty ones among them, a large one) is written
// whole, in order.
TEST_F(FileSetTest, FileInPiecesWrittenWhole) {
    OutputFile file("PARTS.DAT");
    file.Append(std::string_view("head;"));
    for (int i = 0; i < 200; ++i) file.Append(i % 7 == 0 ? std::string() : std::to_string(i) + ';');
    file.Append(std::string(1 << 20, 'x'));
    file.Append(std::string_view("tail"));
    const std::string expected = file.content();
    EXPECT_EQ(expected.substr(0, 9), "head;1;2;");
    FileSet set;
    set.Add(std::move(file));
    RunError error;
    ASSERT_TRUE(set.Commit(error)) << error.message;
    EXPECT_EQ(ReadWholeFile("PARTS.DAT"), expected);
}

// The mode of a replaced file stays (by hand: chmod, then stat); a new one
// is 0666 less the umask.
TEST_F(FileSetTest, ReplacedFileKeepsItsMode) {
    const mode_t umask = ::umask(022);
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0444), mode_t(0755)}) {
        WriteWholeFile("A.DAT", "old");
        ASSERT_EQ(::chmod("A.DAT", mode), 0);
        RunError error;
        ASSERT_TRUE(File("A.DAT", "new").Commit(error)) << error.message;
        struct stat written {};
        ASSERT_EQ(::stat("A.DAT", &written), 0);
        EXPECT_EQ(written.st_mode & 07777, mode);
        EXPECT_EQ(ReadWholeFile("A.DAT"), "new");
    }
    RunError error;
    ASSERT_TRUE(File("NEW.DAT", "new").Commit(error));
    struct stat written {};
    ASSERT_EQ(::stat("NEW.DAT", &written), 0);
    EXPECT_EQ(written.st_mode & 07777, mode_t(0644));
    ::umask(umask);
}

// A commit of new INITAL.DAT, MOON.DAT and SUN.DAT over the old ones that
// also removes PLAN.CSV, staged by hand as a run stages it: the temporaries
// written, the record naming them, as a run of process `run` names them.
CommitRecord StageNewSet(const std::string& folder = ".", long run = 4242) {
    CommitRecord record;
    for (const std::string target : {"INITAL.DAT", "MOON.DAT", "SUN.DAT"}) {
        WriteWholeFile(fs::path(folder) / target, "old " + target);
        const std::string temporary = "." + target + "." + std::to_string(run) + "-0.tmp";
        WriteWholeFile(fs::path(folder) / temporary, "new " + target);
        struct stat status {};
        EXPECT_EQ(::stat((fs::path(folder) / temporary).c_str(), &status), 0);
        record.renames.push_back({temporary, std::uint64_t(status.st_ino), target});
    }
    WriteWholeFile(fs::path(folder) / "PLAN.CSV", "old export");
    record.removals = {"PLAN.CSV"};
    return record;
}

std::string SetState() {
    std::string state;
    for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.CSV"}) {
        state += fs::exists(name) ? ReadWholeFile(name) : std::string("-");
        state += ';';
    }
    return state;
}

const std::string kOldSet = "old INITAL.DAT;old MOON.DAT;old SUN.DAT;old export;";
const std::string kNewSet = "new INITAL.DAT;new MOON.DAT;new SUN.DAT;-;";

// What comes next in the folder after a run was cut short: a reader, a
// writer, or another run's commit of a file of its own.
enum class Next { Reader, Writer, Commit };

bool RunNext(Next next, RunError& error) {
    FolderLock lock;
    switch (next) {
    case Next::Reader: return lock.Take(".", FolderLock::Mode::Shared, error);
    case Next::Writer: return lock.Take(".", FolderLock::Mode::Exclusive, error);
    case Next::Commit: return File("D.DAT", "d").Commit(error);
    }
    return false;
}

// A run killed after k of its 3 renames (k = 4: the removal done too, the
// record not yet gone): whatever takes the folder's lock next finishes the
// set before it goes on.
TEST_F(FileSetTest, CommitCutShortIsFinishedByTheNextRun) {
    for (const Next next : {Next::Reader, Next::Writer, Next::Commit}) {
        for (int done = 0; done <= 4; ++done) {
            SCOPED_TRACE("next " + std::to_string(int(next)) + ", renames done " + std::to_string(done));
            for (const std::string& name : Entries()) fs::remove(name);
            const CommitRecord record = StageNewSet();
            WriteWholeFile(kCommitRecordName, CommitRecordText(record));
            for (int k = 0; k < done && k < 3; ++k) fs::rename(record.renames[k].temporary, record.renames[k].target);
            if (done == 4) fs::remove("PLAN.CSV");
            RunError error;
            ASSERT_TRUE(RunNext(next, error)) << error.message << ": " << error.subject;
            EXPECT_EQ(SetState(), kNewSet);
            std::vector<std::string> expected = {"INITAL.DAT", "MOON.DAT", "SUN.DAT"};
            if (next == Next::Commit) expected.insert(expected.begin(), "D.DAT");
            EXPECT_EQ(Entries(), expected);
        }
    }
}

// After a power cut a later run may get the same process id and write a
// temporary of the name that a record gives one already renamed: that file
// is not taken for the record's, and it stays while its run runs (this
// test's process stands for it).
TEST_F(FileSetTest, LaterTemporaryOfTheSameNameIsNotTaken) {
    const CommitRecord record = StageNewSet(".", long(::getpid()));
    WriteWholeFile(kCommitRecordName, CommitRecordText(record));
    fs::rename(record.renames[0].temporary, "INITAL.DAT");
    WriteWholeFile(record.renames[0].temporary, "a later run's INITAL.DAT");
    RunError error;
    ASSERT_TRUE(RunNext(Next::Reader, error)) << error.message;
    EXPECT_EQ(SetState(), kNewSet);
    EXPECT_EQ(ReadWholeFile(record.renames[0].temporary), "a later run's INITAL.DAT");
}

// A record that is not whole (cut at any byte, or its own temporary left
// before it was renamed in) or not a record at all: discarded with the
// temporaries it names whole, and the old set stays.
TEST_F(FileSetTest, RecordNotWholeIsDiscardedWithItsTemporaries) {
    struct Case {
        std::string name;   // where the record stands
        std::size_t cut;    // bytes cut from its end
        std::string after;  // bytes after it
    };
    std::vector<Case> cases;
    const std::size_t size = CommitRecordText(StageNewSet()).size();
    for (std::size_t cut = 1; cut <= size; ++cut) cases.push_back({kCommitRecordName, cut, ""});
    cases.push_back({kCommitRecordTemporaryName, 0, ""});
    cases.push_back({kCommitRecordName, 0, "garbage"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + ", " + std::to_string(c.cut) + " bytes cut, " + c.after);
        for (const std::string& entry : Entries()) fs::remove(entry);
        // Staged again for each case, so the record names these temporaries.
        const std::string whole = CommitRecordText(StageNewSet());
        WriteWholeFile(c.name, whole.substr(0, whole.size() - std::min(c.cut, whole.size())) + c.after);
        RunError error;
        ASSERT_TRUE(RunNext(Next::Reader, error)) << error.message << ": " << error.subject;
        EXPECT_EQ(SetState(), kOldSet);
        EXPECT_FALSE(fs::exists(kCommitRecordName));
        EXPECT_FALSE(fs::exists(kCommitRecordTemporaryName));
        // Cut inside the end mark ("end" and its NUL): every rename was whole.
        if (c.cut <= 4) {
            EXPECT_EQ(Entries(), (std::vector<std::string>{"INITAL.DAT", "MOON.DAT", "PLAN.CSV", "SUN.DAT"}));
        }
    }
}

// A record these programs cannot have written (one naming files beyond its
// folder or outside the set, or another user's) is refused with an error
// naming it: nothing it names is touched, not even its good renames, and it
// stays.
TEST_F(FileSetTest, RecordNotOfTheseProgramsIsRefused) {
    fs::create_directory("in");
    fs::create_directory("out");
    WriteWholeFile("out/INITAL.DAT", "outside");
    WriteWholeFile("out/.INITAL.DAT.1-0.tmp", "outside temporary");
    WriteWholeFile("in/notes.txt", "notes");
    WriteWholeFile("in/.notes.txt.1-0.tmp", "planted");
    const std::string outside = fs::absolute("out/INITAL.DAT").string();
    struct stat status {};
    ASSERT_EQ(::stat("out/.INITAL.DAT.1-0.tmp", &status), 0);
    const std::uint64_t outsideInode = status.st_ino;
    ASSERT_EQ(::stat("in/.notes.txt.1-0.tmp", &status), 0);
    const std::uint64_t plantedInode = status.st_ino;
    const bool root = ::geteuid() == 0;
    const struct {
        const char* title;
        CommitRecord::Rename rename;
        std::string removal;
        std::string named;  // in the error; empty: another user's record
    } cases[] = {
        {"a target in another folder", {".INITAL.DAT.1-0.tmp", 0, "../out/INITAL.DAT"}, "", "../out/INITAL.DAT"},
        {"an absolute target", {".INITAL.DAT.1-0.tmp", 0, outside}, "", outside},
        {"a temporary in another folder", {"../out/.INITAL.DAT.1-0.tmp", outsideInode, "INITAL.DAT"}, "",
         "../out/.INITAL.DAT.1-0.tmp"},
        {"a removal in another folder", {}, "../out/INITAL.DAT", "../out/INITAL.DAT"},
        {"an absolute removal", {}, outside, outside},
        {"the folder above removed", {}, "..", ".."},
        {"a file of no set removed", {}, "notes.txt", "notes.txt"},
        {"a file of no set renamed over", {".notes.txt.1-0.tmp", plantedInode, "notes.txt"}, "", "notes.txt"},
        {"another user's record", {}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.named.empty() && !root) continue;  // only root can give a file away
        for (const auto& entry : fs::directory_iterator("in")) {
            const std::string name = entry.path().filename();
            if (name != "notes.txt" && name != ".notes.txt.1-0.tmp") fs::remove(entry.path());
        }
        const CommitRecord good = StageNewSet("in");
        CommitRecord record = good;
        record.removals.clear();
        if (!c.rename.target.empty()) record.renames.push_back(c.rename);
        if (!c.removal.empty()) record.removals.push_back(c.removal);
        WriteWholeFile("in/.vesperin-commit", CommitRecordText(record));
        if (c.named.empty()) {
            ASSERT_EQ(::chown("in/.vesperin-commit", 65534, 65534), 0);
        }
        const auto before = [] {
            std::map<std::string, std::string> files;
            for (const char* folder : {"in", "out"}) {
                for (const auto& entry : fs::directory_iterator(folder)) files[entry.path()] = ReadWholeFile(entry.path());
            }
            return files;
        }();
        for (const FolderLock::Mode mode : {FolderLock::Mode::Shared, FolderLock::Mode::Exclusive}) {
            FolderLock lock;
            RunError error;
            EXPECT_FALSE(lock.Take("in", mode, error));
            EXPECT_EQ(error.message, "Commit record not of this program (" +
                                         (c.named.empty() ? std::string("another user's") : "it names " + c.named) +
                                         "), left as it is");
            EXPECT_EQ(error.subject, "in/.vesperin-commit");
            EXPECT_EQ(lock.fd(), -1);
        }
        EXPECT_FALSE(File("in/PLAN.TXT", "new").Commit(*std::make_unique<RunError>()));
        std::map<std::string, std::string> after;
        for (const char* folder : {"in", "out"}) {
            for (const auto& entry : fs::directory_iterator(folder)) after[entry.path()] = ReadWholeFile(entry.path());
        }
        EXPECT_EQ(after, before);
    }
}

// What stands at the record's name and is no file: a link is removed
// without being followed, as is a FIFO; a directory stops the run.
TEST_F(FileSetTest, RecordThatIsNoFile) {
    WriteWholeFile("linked", "kept");
    fs::create_symlink("linked", kCommitRecordName);
    RunError error;
    ASSERT_TRUE(RunNext(Next::Writer, error)) << error.message;
    EXPECT_EQ(ReadWholeFile("linked"), "kept");
    EXPECT_EQ(Entries(), std::vector<std::string>{"linked"});

    ASSERT_EQ(::mkfifo(kCommitRecordName, 0644), 0);
    ASSERT_TRUE(RunNext(Next::Reader, error)) << error.message;
    EXPECT_EQ(Entries(), std::vector<std::string>{"linked"});

    fs::create_directory(kCommitRecordName);
    EXPECT_FALSE(RunNext(Next::Commit, error));
    EXPECT_EQ(error.message, "Cannot finish an interrupted commit: Is a directory");
    EXPECT_EQ(error.subject, kCommitRecordName);
    EXPECT_FALSE(fs::exists("D.DAT"));
}

// Files of an earlier set that this one does not write go in the commit:
// one that is not there is no error, one the set writes is replaced, and a
// directory in the way is refused before anything changes.
TEST_F(FileSetTest, RemovedFilesGoWithTheCommit) {
    WriteWholeFile("PLAN.CSV", "old export");
    WriteWholeFile("PLAN.TXT", "old plan");
    FileSet set;
    set.Add(File("PLAN.TXT", "new plan"));
    set.Remove("PLAN.CSV");
    set.Remove("PLAN.ICS");
    set.Remove("PLAN.TXT");
    RunError error;
    ASSERT_TRUE(set.Commit(error)) << error.message;
    EXPECT_EQ(Entries(), std::vector<std::string>{"PLAN.TXT"});
    EXPECT_EQ(ReadWholeFile("PLAN.TXT"), "new plan");

    fs::create_directory("PLAN.ICS");
    FileSet blocked;
    blocked.Add(File("PLAN.TXT", "newer plan"));
    blocked.Remove("PLAN.ICS");
    EXPECT_FALSE(blocked.Commit(error));
    EXPECT_EQ(error.message, "Is a directory");
    EXPECT_EQ(error.subject, "PLAN.ICS");
    EXPECT_EQ(ReadWholeFile("PLAN.TXT"), "new plan");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"PLAN.ICS", "PLAN.TXT"}));
}

// A folder whose lock cannot be taken is reported, never skipped; nothing
// is written there. Root reads any folder whatever its mode, so the
// unreadable folder (mode 0333) is tried only for another user (the
// robustness suite runs the programs as nobody there).
TEST_F(FileSetTest, FolderThatCannotBeLockedIsReported) {
    WriteWholeFile("afile", "a file");
    const bool root = ::geteuid() == 0;
    fs::create_directory("unreadable");
    fs::permissions("unreadable", fs::perms(0333));
    const struct {
        const char* folder;
        const char* reason;
        bool rootSkips;
    } cases[] = {
        {"nodir", "No such file or directory", false},
        {"afile", "Not a directory", false},
        {"unreadable", "Permission denied", true},
    };
    for (const auto& c : cases) {
        if (root && c.rootSkips) continue;
        SCOPED_TRACE(c.folder);
        FolderLock lock;
        RunError error;
        EXPECT_FALSE(lock.Take(c.folder, FolderLock::Mode::Shared, error));
        EXPECT_EQ(error.message, std::string("Cannot lock the folder: ") + c.reason);
        EXPECT_EQ(error.subject, c.folder);
        EXPECT_EQ(lock.fd(), -1);
    }
    if (!root) {
        RunError error;
        EXPECT_FALSE(File("unreadable/A.DAT", "new").Commit(error));
        EXPECT_EQ(error.message, "Cannot lock the folder: Permission denied");
        EXPECT_EQ(error.subject, "unreadable");
        fs::permissions("unreadable", fs::perms(0700));
        EXPECT_TRUE(fs::is_empty("unreadable"));
    }
    fs::permissions("unreadable", fs::perms(0700));
}

// Finishing a commit cut short, a rename is passed over as done only when
// its temporary is gone and its target stands; with neither the commit
// stops, says why, and the record stays.
TEST_F(FileSetTest, RenameFoundDoneOnlyWithItsTargetInPlace) {
    const CommitRecord record = StageNewSet();
    WriteWholeFile(kCommitRecordName, CommitRecordText(record));
    fs::rename(record.renames[0].temporary, "INITAL.DAT");
    fs::remove(record.renames[1].temporary);
    fs::remove("MOON.DAT");
    FolderLock lock;
    RunError error;
    EXPECT_FALSE(lock.Take(".", FolderLock::Mode::Shared, error));
    EXPECT_EQ(error.message, "Cannot finish an interrupted commit: No such file or directory");
    EXPECT_EQ(error.subject, record.renames[1].temporary);
    EXPECT_TRUE(fs::exists(kCommitRecordName));
    EXPECT_EQ(ReadWholeFile("SUN.DAT"), "old SUN.DAT");
}

// The lock's taker removes the temporaries of runs that have ended: of a
// set's file or a location file, the user's own regular files. Those of a
// run that lives (this test's process and the init process stand for it),
// and anything else of a like name, stay.
TEST_F(FileSetTest, OrphanedTemporariesAreRemoved) {
    // A process id no process has: one of a child that has ended.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> orphans = {"." + std::string("PLAN.PDF.") + dead + "-0.tmp",
                                              ".MOON.DAT." + dead + "-3180022.tmp", ".home.loc." + dead + "-1.tmp"};
    const std::vector<std::string> kept = {".PLAN.PDF." + alive + "-0.tmp", ".PLAN.PDF.1-0.tmp",
                                           ".notes.txt." + dead + "-0.tmp", ".PLAN.PDF." + dead + "-0.tmp.keep",
                                           "PLAN.PDF." + dead + "-0.tmp", ".PLAN.PDF.99999999999999999999-0.tmp"};
    for (const std::string& name : orphans) WriteWholeFile(name, "orphan");
    for (const std::string& name : kept) WriteWholeFile(name, "kept");
    fs::create_directory(".SUN.DAT." + dead + "-0.tmp");
    const bool root = ::geteuid() == 0;
    if (root) {
        WriteWholeFile(".SUN.DAT." + dead + "-1.tmp", "another user's");
        ASSERT_EQ(::chown((".SUN.DAT." + dead + "-1.tmp").c_str(), 65534, 65534), 0);
    }
    FolderLock lock;
    RunError error;
    ASSERT_TRUE(lock.Take(".", FolderLock::Mode::Shared, error)) << error.message;
    std::vector<std::string> expected = kept;
    expected.push_back(".SUN.DAT." + dead + "-0.tmp");
    if (root) expected.push_back(".SUN.DAT." + dead + "-1.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
}

}  // namespace
}  // namespace vesperin
