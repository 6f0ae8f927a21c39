/*
 * Checks how a commit record's text is written and read, and how a temporary's name is taken
 * apart, all on strings in memory. The first test sends a record through CommitRecordText and back
 * through ParseCommitRecord. The second builds raw texts with Fields, so the reader also meets
 * records that are damaged or name the wrong files, and expects one of three readings: Whole,
 * CutShort or Foreign. The last gives TemporaryOwner bare names and looks at the process id and
 * file name it fills in.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/CommitRecord.h"

namespace vesperin {
namespace {

using namespace std::string_literals;

// The fields of a record, each ended by its NUL.
std::string Fields(const std::vector<std::string>& fields) {
    std::string text;
    // An empty field still leaves its own NUL, so it can be told from a missing one: "remove"
    // followed by "" gives eight bytes, six letters and two NULs.
    for (const std::string& field : fields) text += field + '\0';
    return text;
}

TEST(CommitRecord, WholeRecordReadsBack) {
    const CommitRecord written{
        {{".INITAL.DAT.4242-0.tmp", 131075, "INITAL.DAT"}, {".PLAN-TARGETS.CSV.7-3180022.tmp", 9, "PLAN-TARGETS.CSV"}},
        {"PLAN.CSV", "PLAN.ICS"}};
    CommitRecord read;
    std::string foreign;
    ASSERT_EQ(ParseCommitRecord(CommitRecordText(written), read, foreign), RecordReading::Whole);
    // Has to stop the test on failure, because renames[1] is read below and would be out of bounds
    // in a shorter list.
    ASSERT_EQ(read.renames.size(), 2u);
    EXPECT_EQ(read.renames[1].temporary, ".PLAN-TARGETS.CSV.7-3180022.tmp");
    EXPECT_EQ(read.renames[1].inode, 9u);
    EXPECT_EQ(read.renames[1].target, "PLAN-TARGETS.CSV");
    EXPECT_EQ(read.removals, (std::vector<std::string>{"PLAN.CSV", "PLAN.ICS"}));
}

// A record not whole is to be discarded: the renames before the fault are
// kept, for their temporaries to be removed. One that names anything but
// the files of a set and their own temporaries is foreign (to be left
// alone), and the name is given.
TEST(CommitRecord, RecordNotWholeOrNamingOtherFilesIsRefused) {
    const std::vector<std::string> good = {"rename", ".MOON.DAT.1-0.tmp", "17", "MOON.DAT"};
    // Puts the heading and one good rename before the fields under test, and adds no end mark. The
    // cases built with it therefore keep one rename, and each chooses whether and where "end"
    // stands.
    const auto record = [&](const std::vector<std::string>& rest) {
        std::vector<std::string> fields = {"vesperin commit 1"};
        fields.insert(fields.end(), good.begin(), good.end());
        fields.insert(fields.end(), rest.begin(), rest.end());
        return Fields(fields);
    };
    // The fixed parts ".PLAN.TXT." and "-0.tmp" take 10 + 6 = 16 bytes, which leaves 239 digits
    // for a name of exactly 255 bytes. One more 7 makes 256, the refused case. The last check
    // accepts the 255, although no long could hold a number of 239 digits.
    const std::string longest(255 - std::string(".PLAN.TXT.-0.tmp").size(), '7');
    const struct {
        const char* title;
        std::string text;
        std::size_t renamesKept;
        // Optional because the empty name is itself a foreign name: the empty removal expects "",
        // which must differ from expecting no name.
        std::optional<std::string> foreign;  // the name it gives, or none: cut short
    } cases[] = {
        {"empty", "", 0, std::nullopt},
        {"no heading", Fields({"rename", ".MOON.DAT.1-0.tmp", "17", "MOON.DAT", "end"}), 0, std::nullopt},
        {"another heading", Fields({"vesperin commit 2", "end"}), 0, std::nullopt},
        {"no end mark", record({}), 1, std::nullopt},
        {"cut inside the end mark", record({}) + "en", 1, std::nullopt},
        {"end mark without its NUL", record({}) + "end", 1, std::nullopt},
        {"bytes after the end mark", record({"end", "remove", "SUN.DAT"}), 1, std::nullopt},
        {"cut inside a rename", record({"rename", ".SUN.DAT.1-0.tmp", "18"}), 1, std::nullopt},
        {"an unknown field", record({"copy", "SUN.DAT", "end"}), 1, std::nullopt},
        {"an inode that is no number", record({"rename", ".SUN.DAT.1-0.tmp", "-18", "SUN.DAT", "end"}), 1, std::nullopt},
        {"an inode beyond 64 bits", record({"rename", ".SUN.DAT.1-0.tmp", "18446744073709551616", "SUN.DAT", "end"}),
         1, std::nullopt},
        {"a target up the tree", record({"rename", "...-.1-0.tmp", "18", "..", "end"}), 1, ".."},
        {"a target in another folder", record({"rename", ".SUN.DAT.1-0.tmp", "18", "../out/SUN.DAT", "end"}), 1,
         "../out/SUN.DAT"},
        {"an absolute target", record({"rename", "./tmp/B.1-0.tmp", "18", "/tmp/B", "end"}), 1, "/tmp/B"},
        {"a temporary in another folder", record({"rename", "../out/.SUN.DAT.1-0.tmp", "18", "SUN.DAT", "end"}), 1,
         "../out/.SUN.DAT.1-0.tmp"},
        {"a temporary of another file", record({"rename", ".PLAN.TXT.1-0.tmp", "18", "SUN.DAT", "end"}), 1,
         ".PLAN.TXT.1-0.tmp"},
        {"a temporary not of the commit's form", record({"rename", ".SUN.DAT.x-0.tmp", "18", "SUN.DAT", "end"}), 1,
         ".SUN.DAT.x-0.tmp"},
        {"a temporary beyond the longest name", record({"rename", ".PLAN.TXT." + longest + "7-0.tmp", "18",
                                                        "PLAN.TXT", "end"}), 1, ".PLAN.TXT." + longest + "7-0.tmp"},
        {"a target that is the record",
         record({"rename", "..vesperin-commit.1-0.tmp", "18", ".vesperin-commit", "end"}), 1, ".vesperin-commit"},
        {"a file of no set renamed over", record({"rename", ".notes.txt.1-0.tmp", "18", "notes.txt", "end"}), 1,
         "notes.txt"},
        {"a location file renamed over", record({"rename", ".home.loc.1-0.tmp", "18", "home.loc", "end"}), 1,
         "home.loc"},
        {"a file of no set removed", record({"remove", "notes.txt", "end"}), 1, "notes.txt"},
        {"a name of the set in lower case", record({"remove", "plan.txt", "end"}), 1, "plan.txt"},
        {"a removal in another folder", record({"remove", "../out/SUN.DAT", "end"}), 1, "../out/SUN.DAT"},
        {"an absolute removal", record({"remove", "/etc/passwd", "end"}), 1, "/etc/passwd"},
        {"the folder itself removed", record({"remove", ".", "end"}), 1, "."},
        {"an empty removal", record({"remove", "", "end"}), 1, ""},
        {"cut after a foreign temporary", record({"rename", ".notes.txt.1-0.tmp"}), 1, ".notes.txt.1-0.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CommitRecord read;
        // Filled beforehand so that a reader which reports Foreign without giving a name fails the
        // empty removal case too, where "" is expected.
        std::string foreign = "unset";
        const RecordReading reading = ParseCommitRecord(c.text, read, foreign);
        // Tests whether a name is present, not whether it has characters, so "" still means
        // Foreign.
        EXPECT_EQ(reading, c.foreign ? RecordReading::Foreign : RecordReading::CutShort);
        if (c.foreign) {
            EXPECT_EQ(foreign, *c.foreign);
        }
        EXPECT_EQ(read.renames.size(), c.renamesKept);
        // No case has an acceptable removal before its fault, so a name found here would be one
        // the reader should have refused.
        EXPECT_TRUE(read.removals.empty());
    }
    CommitRecord read;
    std::string foreign;
    // Shows that the refusals above come from the added fields and not from the heading or the
    // first rename that they share.
    EXPECT_EQ(ParseCommitRecord(record({"end"}), read, foreign), RecordReading::Whole) << "the good record itself";
    // The longest temporary of the form the system can name.
    EXPECT_EQ(ParseCommitRecord(record({"rename", ".PLAN.TXT." + longest + "-0.tmp", "18", "PLAN.TXT", "end"}), read,
                                foreign),
              RecordReading::Whole);
}

// A temporary's name gives the process of its run and its file; names of
// no temporary's form give none.
TEST(CommitRecord, TemporaryNamesItsRunAndItsFile) {
    long processId = 0;
    std::string target;
    // The file's name has a dot and a dash of its own, so the process id has to be found from the
    // right end of the text.
    ASSERT_TRUE(TemporaryOwner(".PLAN-TARGETS.CSV.4242-123456789.tmp", processId, target));
    EXPECT_EQ(processId, 4242);
    EXPECT_EQ(target, "PLAN-TARGETS.CSV");
    // Splitting at the first inner dot would give "a b"; the file is everything between the
    // leading dot and ".7-0.tmp".
    ASSERT_TRUE(TemporaryOwner(".a b.c.loc.7-0.tmp", processId, target));
    EXPECT_EQ(target, "a b.c.loc");
    // Names that each miss the form: no run part, no leading dot, no .tmp, an underscore for the
    // dash, an empty file name, no process id, nothing after the dash, and no run part again.
    for (const char* name : {".PLAN.TXT.tmp", "PLAN.TXT.1-0.tmp", ".PLAN.TXT.1-0", ".PLAN.TXT.1_0.tmp", "..1-0.tmp",
                             ".PLAN.TXT.-0.tmp", ".PLAN.TXT.1-.tmp", ".vesperin-commit.tmp"}) {
        EXPECT_FALSE(TemporaryOwner(name, processId, target)) << name;
    }
}

}  // namespace
}  // namespace vesperin
