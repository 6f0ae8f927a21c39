/*
 * Runs the console's writers against a ScreenConsole and reads back its rows and cursor, so number
 * fields, the error report and the directory listing are judged by what a user would see. The
 * wrapping and scrolling of ScreenConsole are tested as well, since the other tests take their
 * results from it. The pattern test calls its function directly. The last test works on real files
 * and changes the working directory of the whole process while it runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/DirectoryListing.h"
#include "console/ErrorReport.h"
#include "testing/ScreenConsole.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;

// A value is written as a whole number: -2.5 becomes -3, and -0.2 becomes 0 without a sign. A
// number too long for its field is not cut but written whole behind a percent sign: -10 has three
// characters, so a width of 2 gives %-10.
TEST(WriteField, RightAlignedWithPercentOverflow) {
    const struct {
        float value;
        int width;
        std::string text;
    } cases[] = {
        {1, 2, " 1"},       {12, 2, "12"},        {1990, 4, "1990"},   {31, 4, "  31"}, {0, 2, " 0"},
        {-5, 2, "-5"},      {123, 2, "%123"},     {-10, 2, "%-10"},    {12345, 4, "%12345"},
        {2.6f, 2, " 3"},    {-0.2f, 2, " 0"},     {-2.5f, 3, " -3"},   {7, 20, std::string(19, ' ') + "7"},
        // Floats that are whole numbers, their digits by hand: 2^24, -10^10,
        // and 10^20 rounded to float (beyond 2^53, where "%.0f" prints them).
        {16777216, 8, "16777216"},             {-1e10f, 4, "%-10000000000"},
        {1e20f, 4, "%100000002004087734272"},
    };
    for (const auto& c : cases) {
        ScreenConsole screen;
        screen.MoveTo(10, 20);
        WriteField(screen, c.value, c.width);
        EXPECT_EQ(screen.Row(10), std::string(19, ' ') + c.text) << c.value;
    }
}

TEST(WriteField, DateOfTheProgressLine) {
    ScreenConsole screen;
    screen.MoveTo(10, 20);
    WriteField(screen, 1, 2);
    screen.Write("-");
    WriteField(screen, 2, 2);
    screen.Write("-");
    WriteField(screen, 1990, 4);
    EXPECT_EQ(screen.Row(10), std::string(19, ' ') + " 1- 2-1990");
}

TEST(ScreenConsole, WrapsAtColumn80AndScrollsPastRow25) {
    ScreenConsole screen;
    screen.MoveTo(1, 79);
    // The a takes column 79 and the b column 80, so the c goes to column 1 of row 2.
    screen.Write("abc");
    EXPECT_EQ(screen.Row(1), std::string(78, ' ') + "ab");
    EXPECT_EQ(screen.Row(2), "c");
    screen.MoveTo(25, 1);
    // Ending a line on row 25 moves the screen up by one: this text lands on row 24, the c goes
    // from row 2 to row 1, and the cursor stays on row 25.
    screen.WriteLine("last");
    EXPECT_EQ(screen.Row(24), "last");
    EXPECT_EQ(screen.Row(1), "c");
    EXPECT_EQ(screen.CursorRow(), 25);
    screen.Clear();
    screen.Write("Zone- ä");
    EXPECT_EQ(screen.Row(1), "Zone- ä");
    // Seven characters in eight bytes leave the cursor on column 8, so columns count characters,
    // not bytes.
    EXPECT_EQ(screen.CursorColumn(), 8);
}

TEST(ReportRunError, NamesErrorAndFileThenWaitsForAKey) {
    ScreenConsole screen;
    screen.Write("Enter File Name w/o ext.? ");
    // The question leaves the cursor in the middle of row 1, so the report has to begin on a new
    // row.
    EXPECT_NE(ReportRunError(screen, {"File not found", "home.loc"}), 0);
    EXPECT_EQ(screen.Row(2), "File not found: home.loc");
    EXPECT_EQ(screen.Row(3), "Hit any key to return to system");
    EXPECT_TRUE(screen.WaitedForKey());
}

TEST(MatchesPattern, StarAndQuestionMark) {
    EXPECT_TRUE(MatchesPattern("home.loc", "*.loc"));
    // The star may stand for nothing, and in the next case for text with a dot in it.
    EXPECT_TRUE(MatchesPattern(".loc", "*.loc"));
    EXPECT_TRUE(MatchesPattern("a.b.loc", "*.loc"));
    EXPECT_FALSE(MatchesPattern("home.loc.bak", "*.loc"));
    EXPECT_FALSE(MatchesPattern("home.LOC", "*.loc"));
    EXPECT_FALSE(MatchesPattern("homeloc", "*.loc"));
    EXPECT_TRUE(MatchesPattern("ab.loc", "a?.loc"));
    // The question mark takes exactly one character, the b, and then the dot of the pattern meets
    // the c.
    EXPECT_FALSE(MatchesPattern("abc.loc", "a?.loc"));
}

TEST(WriteDirectoryListing, FieldsOf18ColumnsFourToALine) {
    ScreenConsole screen;
    WriteDirectoryListing(screen, {"/home/obs",
                                   {{"a.loc", false},
                                    {"bb.loc", false},
                                    {"sites.loc", true},
                                    {"dddddddd.loc", false},
                                    {"e.loc", false}},
                                   1234567890});
    EXPECT_EQ(screen.Row(1), "/home/obs");
    // A field is 8 columns of name, 4 of extension, 5 for the directory mark or blanks, and 1
    // blank. Four fields take 72 columns, so the fifth entry starts row 3.
    EXPECT_EQ(screen.Row(2), "a       .loc      bb      .loc      sites   .loc<DIR> dddddddd.loc");
    EXPECT_EQ(screen.Row(3), "e       .loc");
    EXPECT_EQ(screen.Row(4), " 1234567890 Bytes free");
    EXPECT_EQ(screen.CursorRow(), 5);
}

TEST(FileSystemLister, ListsMatchingEntriesOfTheCurrentDirectory) {
    testing::TemporaryDirectory directory;
    const fs::path previous = fs::current_path();
    fs::current_path(directory.path());
    testing::WriteWholeFile("home.loc", "x");
    testing::WriteWholeFile("away.loc", "x");
    testing::WriteWholeFile("notes.txt", "x");
    fs::create_directory("dir.loc");
    FileSystemLister lister;
    DirectoryListing listing;
    RunError error;
    const bool ok = lister.List("*.loc", listing, error);
    const fs::path current = fs::current_path();
    // Go back before the first ASSERT, which leaves the test when it fails and would strand later
    // tests in the temporary directory.
    fs::current_path(previous);
    ASSERT_TRUE(ok) << error.message;
    EXPECT_EQ(listing.directory, current.string());
    ASSERT_EQ(listing.entries.size(), 3u);
    EXPECT_EQ(listing.entries[0].name, "away.loc");
    EXPECT_EQ(listing.entries[1].name, "dir.loc");
    EXPECT_TRUE(listing.entries[1].isDirectory);
    EXPECT_EQ(listing.entries[2].name, "home.loc");
    EXPECT_FALSE(listing.entries[2].isDirectory);
    EXPECT_GT(listing.freeBytes, 0u);
}

}  // namespace
}  // namespace vesperin
