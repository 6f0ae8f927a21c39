#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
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
    WriteWholeFile("A.DAT", "old a");
    FileSet set;
    set.Add(File("A.DAT", "new a"));
    set.Add(File("B.DAT", "new b"));
    RunError error;
    ASSERT_TRUE(set.Commit(error)) << error.message;
    EXPECT_EQ(ReadWholeFile("A.DAT"), "new a");
    EXPECT_EQ(ReadWholeFile("B.DAT"), "new b");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DAT", "B.DAT"}));
}

// Whichever file of the set fails, none of the targets changes and no
// temporary stays; the error names the file that failed.
TEST_F(FileSetTest, OneFailedFileLeavesEveryTargetAsItWas) {
    const struct {
        const char* title;
        std::string failing;  // the second file of the set
        const char* reason;
    } cases[] = {
        {"a missing folder", "nodir/B.DAT", "No such file or directory"},
        {"a path through a file", "C.DAT/B.DAT", "Not a directory"},
        {"a directory where the file would go", "D", "Is a directory"},
        {"a NUL byte in the name", std::string("B\0.DAT", 6), "Invalid argument"},
    };
    fs::create_directory("D");
    WriteWholeFile("C.DAT", "old c");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        WriteWholeFile("A.DAT", "old a");
        FileSet set;
        set.Add(File("A.DAT", "new a"));
        set.Add(File(c.failing, "new b"));
        set.Add(File("E.DAT", "new e"));
        RunError error;
        EXPECT_FALSE(set.Commit(error));
        EXPECT_EQ(error.message, c.reason);
        EXPECT_EQ(error.subject, c.failing);
        EXPECT_EQ(ReadWholeFile("A.DAT"), "old a");
        EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DAT", "C.DAT", "D"}));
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

// Beyond the slots that a signal handler can see the files still commit.
TEST_F(FileSetTest, ManyFilesCommit) {
    FileSet set;
    for (int i = 0; i < 40; ++i) set.Add(File("F" + std::to_string(i), std::to_string(i)));
    RunError error;
    ASSERT_TRUE(set.Commit(error)) << error.message;
    EXPECT_EQ(Entries().size(), 40u);
    EXPECT_EQ(ReadWholeFile("F39"), "39");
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

// A commit of new A.DAT, B.DAT and C.DAT over the old ones that also
// removes OLD.CSV, staged by hand as a run stages it: the temporaries
// written, the record naming them.
CommitRecord StageNewSet(const std::string& folder = ".") {
    CommitRecord record;
    for (const std::string target : {"A.DAT", "B.DAT", "C.DAT"}) {
        WriteWholeFile(fs::path(folder) / target, "old " + target);
        const std::string temporary = "." + target + ".4242-0.tmp";
        WriteWholeFile(fs::path(folder) / temporary, "new " + target);
        struct stat status {};
        EXPECT_EQ(::stat((fs::path(folder) / temporary).c_str(), &status), 0);
        record.renames.push_back({temporary, std::uint64_t(status.st_ino), target});
    }
    WriteWholeFile(fs::path(folder) / "OLD.CSV", "old export");
    record.removals = {"OLD.CSV"};
    return record;
}

std::string SetState() {
    std::string state;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT", "OLD.CSV"}) {
        state += fs::exists(name) ? ReadWholeFile(name) : std::string("-");
        state += ';';
    }
    return state;
}

const std::string kOldSet = "old A.DAT;old B.DAT;old C.DAT;old export;";
const std::string kNewSet = "new A.DAT;new B.DAT;new C.DAT;-;";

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
            if (done == 4) fs::remove("OLD.CSV");
            RunError error;
            ASSERT_TRUE(RunNext(next, error)) << error.message << ": " << error.subject;
            EXPECT_EQ(SetState(), kNewSet);
            std::vector<std::string> expected = {"A.DAT", "B.DAT", "C.DAT"};
            if (next == Next::Commit) expected.push_back("D.DAT");
            EXPECT_EQ(Entries(), expected);
        }
    }
}

// After a power cut a later run may get the same process id and write a
// temporary of the name that a record gives one already renamed: that file
// is not taken for the record's.
TEST_F(FileSetTest, LaterTemporaryOfTheSameNameIsNotTaken) {
    const CommitRecord record = StageNewSet();
    WriteWholeFile(kCommitRecordName, CommitRecordText(record));
    fs::rename(record.renames[0].temporary, "A.DAT");
    WriteWholeFile(record.renames[0].temporary, "a later run's A.DAT");
    RunError error;
    ASSERT_TRUE(RunNext(Next::Reader, error)) << error.message;
    EXPECT_EQ(SetState(), kNewSet);
    EXPECT_EQ(ReadWholeFile(record.renames[0].temporary), "a later run's A.DAT");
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
            EXPECT_EQ(Entries(), (std::vector<std::string>{"A.DAT", "B.DAT", "C.DAT", "OLD.CSV"}));
        }
    }
}

// A record naming files beyond its folder is refused whole: nothing
// outside is touched, and not even its good renames are made.
TEST_F(FileSetTest, RecordNamingFilesOutsideItsFolderIsDiscarded) {
    fs::create_directory("in");
    fs::create_directory("out");
    WriteWholeFile("out/A.DAT", "outside");
    WriteWholeFile("out/.A.DAT.1-0.tmp", "outside temporary");
    const std::string outside = fs::absolute("out/A.DAT").string();
    struct stat status {};
    ASSERT_EQ(::stat("out/.A.DAT.1-0.tmp", &status), 0);
    const std::uint64_t outsideInode = status.st_ino;
    const struct {
        const char* title;
        CommitRecord::Rename rename;
        std::string removal;
    } cases[] = {
        {"a target in another folder", {".A.DAT.1-0.tmp", 0, "../out/A.DAT"}, ""},
        {"an absolute target", {".A.DAT.1-0.tmp", 0, outside}, ""},
        {"a temporary in another folder", {"../out/.A.DAT.1-0.tmp", outsideInode, "A.DAT"}, ""},
        {"a removal in another folder", {}, "../out/A.DAT"},
        {"an absolute removal", {}, outside},
        {"the folder above removed", {}, ".."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const CommitRecord good = StageNewSet("in");
        CommitRecord record = good;
        record.removals.clear();
        if (!c.rename.target.empty()) record.renames.push_back(c.rename);
        if (!c.removal.empty()) record.removals.push_back(c.removal);
        WriteWholeFile("in/.vesperin-commit", CommitRecordText(record));
        FolderLock lock;
        RunError error;
        ASSERT_TRUE(lock.Take("in", FolderLock::Mode::Exclusive, error)) << error.message;
        EXPECT_EQ(ReadWholeFile("out/A.DAT"), "outside");
        EXPECT_EQ(ReadWholeFile("out/.A.DAT.1-0.tmp"), "outside temporary");
        EXPECT_EQ(ReadWholeFile("in/A.DAT"), "old A.DAT");
        EXPECT_FALSE(fs::exists("in/.vesperin-commit"));
        EXPECT_FALSE(fs::exists("in/.A.DAT.4242-0.tmp"));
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

}  // namespace
}  // namespace vesperin
