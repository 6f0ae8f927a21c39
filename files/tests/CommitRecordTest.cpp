/*
 * Checks the parser of the commit record, a text of NUL-ended fields: a heading, renames
 * (temporary, inode, target), removals and an end mark. One test sends a record through
 * CommitRecordText and back through ParseCommitRecord. The other parses texts built by hand with
 * Fields, so it can hold faults the writer has no reason to produce.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/CommitRecord.h"

namespace vesperin {
namespace {

using namespace std::string_literals;

// The fields of a record, each ended by its NUL.
std::string Fields(const std::vector<std::string>& fields) {
    std::string text;
    // The NUL is added as a char; as the literal "\0" it would count as an empty C string and add
    // nothing.
    for (const std::string& field : fields) text += field + '\0';
    return text;
}

TEST(CommitRecord, WholeRecordReadsBack) {
    // The blank and the comma in the second name need no escaping, since a NUL ends each field.
    const CommitRecord written{
        {{".INITAL.DAT.4242-0.tmp", 131075, "INITAL.DAT"}, {".a b,c.loc.7-12.tmp", 9, "a b,c.loc"}},
        {"PLAN.CSV", "PLAN.ICS"}};
    CommitRecord read;
    ASSERT_TRUE(ParseCommitRecord(CommitRecordText(written), read));
    // Stops the test here on a wrong count, before renames[1] is indexed.
    ASSERT_EQ(read.renames.size(), 2u);
    EXPECT_EQ(read.renames[1].temporary, ".a b,c.loc.7-12.tmp");
    EXPECT_EQ(read.renames[1].inode, 9u);
    EXPECT_EQ(read.renames[1].target, "a b,c.loc");
    EXPECT_EQ(read.removals, (std::vector<std::string>{"PLAN.CSV", "PLAN.ICS"}));
}

// Anything but a whole record naming files of the folder and their own
// temporaries is refused; the renames before the fault are kept, for their
// temporaries to be removed.
TEST(CommitRecord, RecordNotWholeOrNamingOtherFilesIsRefused) {
    // Stands ahead of the fault in each text made by record(), which is why those cases keep
    // exactly one rename.
    const std::vector<std::string> good = {"rename", ".A.DAT.1-0.tmp", "17", "A.DAT"};
    const auto record = [&](const std::vector<std::string>& rest) {
        std::vector<std::string> fields = {"vesperin commit 1"};
        fields.insert(fields.end(), good.begin(), good.end());
        fields.insert(fields.end(), rest.begin(), rest.end());
        return Fields(fields);
    };
    // Text added after record() has no NUL of its own, so "end" there is a mark cut short. The
    // inode 18446744073709551616 is 2^64, one more than 64 bits can hold.
    const struct {
        const char* title;
        std::string text;
        std::size_t renamesKept;
    } cases[] = {
        {"empty", "", 0},
        {"no heading", Fields({"rename", ".A.DAT.1-0.tmp", "17", "A.DAT", "end"}), 0},
        {"another heading", Fields({"vesperin commit 2", "end"}), 0},
        {"no end mark", record({}), 1},
        {"cut inside the end mark", record({}) + "en", 1},
        {"end mark without its NUL", record({}) + "end", 1},
        {"bytes after the end mark", record({"end", "remove", "B.DAT"}), 1},
        {"cut inside a rename", record({"rename", ".B.DAT.1-0.tmp", "18"}), 1},
        {"an unknown field", record({"copy", "B.DAT", "end"}), 1},
        {"a target up the tree", record({"rename", "...-.1-0.tmp", "18", "..", "end"}), 1},
        {"a target in another folder", record({"rename", ".B.DAT.1-0.tmp", "18", "../out/B.DAT", "end"}), 1},
        {"an absolute target", record({"rename", "./tmp/B.1-0.tmp", "18", "/tmp/B", "end"}), 1},
        {"a temporary in another folder", record({"rename", "../out/.B.DAT.1-0.tmp", "18", "B.DAT", "end"}), 1},
        {"a temporary of another file", record({"rename", ".C.DAT.1-0.tmp", "18", "B.DAT", "end"}), 1},
        {"a temporary not of the commit's form", record({"rename", ".B.DAT.x-0.tmp", "18", "B.DAT", "end"}), 1},
        {"a target that is the record",
         record({"rename", "..vesperin-commit.1-0.tmp", "18", ".vesperin-commit", "end"}), 1},
        {"an inode that is no number", record({"rename", ".B.DAT.1-0.tmp", "-18", "B.DAT", "end"}), 1},
        {"an inode beyond 64 bits", record({"rename", ".B.DAT.1-0.tmp", "18446744073709551616", "B.DAT", "end"}), 1},
        {"a removal in another folder", record({"remove", "../out/B.DAT", "end"}), 1},
        {"an absolute removal", record({"remove", "/etc/passwd", "end"}), 1},
        {"the folder itself removed", record({"remove", ".", "end"}), 1},
        {"an empty removal", record({"remove", "", "end"}), 1},
    };
    for (const auto& c : cases) {
        // New for each case, so renames kept from one do not count in the next.
        CommitRecord read;
        EXPECT_FALSE(ParseCommitRecord(c.text, read)) << c.title;
        EXPECT_EQ(read.renames.size(), c.renamesKept) << c.title;
        EXPECT_TRUE(read.removals.empty()) << c.title;
    }
    CommitRecord read;
    // Shows that the shared heading and rename parse, so the refusals of the record() cases come
    // from what each one adds.
    EXPECT_TRUE(ParseCommitRecord(record({"end"}), read)) << "the good record itself";
}

}  // namespace
}  // namespace vesperin
