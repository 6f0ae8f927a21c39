#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace vesperin
