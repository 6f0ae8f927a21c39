/*
 * Pins down the exact bytes of the location, initial and event files, and what reading them gives
 * back. FormatNumber makes the text of a float, WriteZonedLine sets such texts and names into
 * columns 14 wide, and ReadNumberItem and ReadTextItem take the items back one at a time. The
 * tests of these pieces hold their content in memory. Those on the DataFilesInDirectory fixture
 * commit real files under relative names in a temporary folder and read them again. A failure
 * shows as a false result with a RunError, whose message and subject are checked together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>

#include "astro/Angles.h"
#include "files/EventFile.h"
#include "files/InitialFile.h"
#include "files/Items.h"
#include "files/LocationFile.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;

struct NumberCase {
    float value;
    const char* text;  // as written to a file, with the trailing blank
};

// Numbers are written with at most seven significant digits and no zero before the point. Plain
// form is kept while seven digits before or after the point are enough: 0.05 gives .05, but 1/60
// would need .01666667, eight decimals, and becomes 1.666667E-02. Likewise 1234567 stays plain and
// 10000000 becomes 1E+07.
TEST(FormatNumber, NumberTextForm) {
    const NumberCase cases[] = {
        {30.0f, " 30 "},
        {-90.5f, "-90.5 "},
        {0.785f, " .785 "},
        {float(13 + 30.0 / 60), " 13.5 "},
        {float(2.0 / 3), " .6666667 "},
        {float(1.0 / 60), " 1.666667E-02 "},
        {0.1f, " .1 "},
        {0.05f, " .05 "},
        {1e-7f, " .0000001 "},
        {1e-8f, " 1E-08 "},  // 9.99999994e-9: the rounding carries out of the first digit
        {-1.0f, "-1 "},
        {0.0f, " 0 "},
        {-0.0f, " 0 "},
        {1234567.0f, " 1234567 "},
        {12345678.0f, " 1.234568E+07 "},
        {98765432.0f, " 9.876543E+07 "},
        {99999999.0f, " 1E+08 "},  // the float is 1e8 exactly
        {1e8f, " 1E+08 "},
        {10000000.0f, " 1E+07 "},
        {6.2831855f, " 6.283185 "},
        // Exact ties of the eighth digit round up, not to even.
        {1.2890625f, " 1.289063 "},
        {-1.2890625f, "-1.289063 "},
        {0.5f, " .5 "},
        {4.75f, " 4.75 "},
        {10.5f, " 10.5 "},
        {1.5e-7f, " 1.5E-07 "},
        {3.4028235e38f, " 3.402823E+38 "},
    };
    for (const NumberCase& c : cases) {
        // FormatNumber returns the sign column and the digits but not the blank that follows a
        // number in a file, so the blank is added before comparing. The sign column is a blank for
        // anything not written with a minus, negative zero included.
        EXPECT_EQ(FormatNumber(c.value) + " ", c.text) << "value " << c.value;
    }
}

TEST(WriteZonedLine, LocationLineInPrintZones) {
    OutputFile file("home.loc");
    WriteZonedLine(file, {-90.5f, 45.5f, 8.0f, "Home"});
    // Each number takes a sign column, its digits and one blank, and is then padded to the next
    // multiple of 14: 6 + 8, 6 + 8 and 3 + 11. The items so start at columns 0, 14, 28 and 42.
    const std::string expected = "-90.5 " + std::string(8, ' ') + " 45.5 " + std::string(8, ' ') + " 8 " +
                                 std::string(11, ' ') + "Home\r\n";
    EXPECT_EQ(file.content(), expected);
    EXPECT_EQ(file.content().substr(0, 5), "-90.5");
    // The zone starts at column 14 with the blank that stands for a plus sign, so the digits begin
    // at 15. The name has no sign column and starts right at 42.
    EXPECT_EQ(file.content().substr(15, 4), "45.5");
    EXPECT_EQ(file.content().substr(29, 1), "8");
    EXPECT_EQ(file.content().substr(42, 4), "Home");
}

TEST(WriteZonedLine, EventRowAndItemEndingOnZoneBoundary) {
    OutputFile file("MOON.DAT");
    WriteZonedLine(file, {13.5f, 1.5f, 0.0f, 0.5f, 4.75f, 1.0f});
    WriteZonedLine(file, {13.5f, 1.5f, 0.0f, float(1.0 / 60), 4.75f, 1.0f});
    // The last item gets its trailing blank but no padding, so the line end follows directly.
    const std::string row1 = " 13.5 " + std::string(8, ' ') + " 1.5 " + std::string(9, ' ') + " 0 " +
                             std::string(11, ' ') + " .5 " + std::string(10, ' ') + " 4.75 " + std::string(8, ' ') +
                             " 1 \r\n";
    // The item 1.666667E-02 with its two blanks is exactly 14 wide and ends on a zone boundary at
    // column 56. A whole empty zone then follows, and 4.75 starts at column 70 instead of 56.
    const std::string row2 = " 13.5 " + std::string(8, ' ') + " 1.5 " + std::string(9, ' ') + " 0 " +
                             std::string(11, ' ') + " 1.666667E-02 " + std::string(14, ' ') + " 4.75 " +
                             std::string(8, ' ') + " 1 \r\n";
    EXPECT_EQ(file.content(), row1 + row2);
}

TEST(WriteZonedLine, TextIsWrittenAsHeld) {
    OutputFile file("x");
    WriteZonedLine(file, {"Mill Creek north field"});
    WriteZonedLine(file, {"exactly 14 chr", 1.0f});
    // Texts get neither a sign column nor a trailing blank, and the first shows that one wider
    // than a zone is not cut. The second fills its zone exactly, so as with numbers a whole zone
    // is skipped and the 1 starts at column 28.
    EXPECT_EQ(file.content(), "Mill Creek north field\r\nexactly 14 chr" + std::string(14, ' ') + " 1 \r\n");
}

// A text the reader would not give back as written goes between quotes (its
// own quotes become apostrophes); every other text stays as held, so the files
// of ordinary names keep their bytes.
TEST(WriteZonedLine, TextThatWouldNotReadBackIsQuoted) {
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"Home", "Home"},
        {"Bob's \"big\" dome", "Bob's \"big\" dome"},  // a quote inside reads back
        {"Zürich", "Zürich"},
        {"a\tb", "a\tb"},
        {"Kitt Peak, AZ", "\"Kitt Peak, AZ\""},            // a comma would end it
        {"  indented", "\"  indented\""},                  // leading blanks would be skipped
        {"\tindented", "\"\tindented\""},
        {"trailing ", "\"trailing \""},                    // trailing blanks would be dropped
        {"trailing\t", "\"trailing\t\""},                  // so would a tab at the end of INITAL.DAT
        {"two\rlines", "\"two\rlines\""},                  // a line end would end it
        {"two\nlines", "\"two\nlines\""},
        {"\"quoted\" start", "\"'quoted' start\""},        // a leading quote would open a quoted item
        {"say \"hi\", then", "\"say 'hi', then\""},
        {"", "\"\""},
        {"   ", "\"   \""},
    };
    for (const auto& c : cases) {
        OutputFile file("x");
        WriteZonedLine(file, {1.0f, c.text});
        // The number fills the first zone with 3 + 11 columns, so the text, or its opening quote,
        // starts at column 14. Being last, it is followed by the line end at once, which makes
        // blanks at its own end visible.
        EXPECT_EQ(file.content(), " 1 " + std::string(11, ' ') + c.written + "\r\n") << c.text;
    }
}

// One text and the reads to make on it. Without an error, kinds and expected are of equal length;
// with one, kinds has one entry more for the read that is to fail, as in "nn" with the single
// value " 1".
struct ReaderCase {
    const char* name;
    std::string bytes;
    const char* kinds;  // 'n' number, 't' text, one per item to read
    std::vector<std::string> expected;  // FormatNumber of numbers, text as read
    const char* error;                   // message of the read after the expected ones, or null
};

// The cases fix that a line end goes with the item before it. In "1", an empty line and "name",
// the first read uses up the 1 and its line end, the second finds the empty line and gives "", and
// the third gives "name". With nothing after the first line end, a text read fails instead of
// giving "".
TEST(ItemReader, Cases) {
    const ReaderCase cases[] = {
        {"blanks and one comma are equivalent separators", " 30      -90.5 ,7\r\n", "nnn", {" 30", "-90.5", " 7"},
         nullptr},
        {"items of following lines form one stream", " 1 \r\n 2 \r\nname\r\n", "nnt", {" 1", " 2", "name"},
         nullptr},
        {"text drops trailing blanks and stops at a comma", "-90.5 8   Mill Creek, north field  \r\n", "nnt",
         {"-90.5", " 8", "Mill Creek"}, nullptr},
        {"a quoted text holds commas", "  \"Mill Creek, north field\"  , 5\r\n", "tn",
         {"Mill Creek, north field", " 5"}, nullptr},
        {"a text is read up to a comma, the rest is the next item", "Home,Away\r\n", "tt", {"Home", "Away"}, nullptr},
        {"lone line feeds end lines too", "1\n2\nsite\n", "nnt", {" 1", " 2", "site"}, nullptr},
        {"an empty line is an empty text", "1\r\n\r\nname\r\n", "ntt", {" 1", "", "name"}, nullptr},
        {"exponent and signs", "1.666667E-02 -1e3 +.5\r\n", "nnn", {" 1.666667E-02", "-1000", " .5"}, nullptr},
        {"past the end for a number", " 1 \r\n", "nn", {" 1"}, "Input past end of file"},
        {"past the end for a text", " 1 \r\n", "nt", {" 1"}, "Input past end of file"},
        {"empty file", "", "n", {}, "Input past end of file"},
        {"a word is no number", " 1 abc 3\r\n", "nn", {" 1"}, "Bad number in item 2"},
        {"an empty item is no number", "1,,3\r\n", "nn", {" 1"}, "Bad number in item 2"},
        {"beyond the float range is no number", "1E+39\r\n", "n", {}, "Bad number in item 1"},
        {"infinity is no number", "inf\r\n", "n", {}, "Bad number in item 1"},
        {"not a number is no number", "nan\r\n", "n", {}, "Bad number in item 1"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is only a label here, as the bytes are passed in directly; it has to come back
        // as the subject of an error.
        InputFile file("case.dat", c.bytes);
        RunError error;
        const std::string kinds = c.kinds;
        std::size_t i = 0;
        // Stops at the first failed read, so afterwards i is the number of items read
        // successfully. The checks below the loop rest on that.
        for (; i < kinds.size(); ++i) {
            std::string got;
            bool ok;
            if (kinds[i] == 'n') {
                float value = 0;
                ok = ReadNumberItem(file, value, error);
                // Numbers are compared as text so that one list can hold the expected values of
                // both kinds. After a failed read the string is not looked at, since the loop ends
                // first.
                got = FormatNumber(value);
            } else {
                ok = ReadTextItem(file, got, error);
            }
            if (!ok) break;
            // Guards the index below against a reader that gives more items than the case lists.
            ASSERT_LT(i, c.expected.size());
            EXPECT_EQ(got, c.expected[i]);
        }
        EXPECT_EQ(i, c.expected.size());
        if (c.error) {
            // An expected error must have ended the loop early. If all reads succeeded, error
            // would hold no message to compare.
            ASSERT_LT(i, kinds.size()) << "expected an error";
            EXPECT_EQ(error.message, c.error);
            EXPECT_EQ(error.subject, "case.dat");
        } else {
            EXPECT_EQ(i, kinds.size()) << error.message;
        }
    }
}

class DataFilesInDirectory : public ::testing::Test {
protected:
    TemporaryDirectory directory_;
    // Must be declared after directory_: members are built in order, and this one needs the path.
    // They are destroyed in reverse, so it also goes before the folder does.
    testing::InsideDirectory inside_{directory_.path()};
};

TEST_F(DataFilesInDirectory, LocationFileRoundTripAndCommaInName) {
    RunError error;
    ASSERT_TRUE(WriteLocationFile("site.loc", {-90.5f, 45.5f, 8.0f, "Mill Creek, north field"}, error));
    EXPECT_EQ(ReadWholeFile("site.loc"), "-90.5 " + std::string(8, ' ') + " 45.5 " + std::string(8, ' ') + " 8 " +
                                             std::string(11, ' ') + "\"Mill Creek, north field\"\r\n");
    Location site;
    ASSERT_TRUE(ReadLocationFile("site.loc", site, error));
    EXPECT_EQ(site.longitude, -90.5f);
    EXPECT_EQ(site.latitude, 45.5f);
    EXPECT_EQ(site.zoneHours, 8.0f);
    EXPECT_EQ(site.siteName, "Mill Creek, north field");
    // A file written before names were quoted still reads up to the comma.
    WriteWholeFile("old.loc", "-90.5 45.5 8 Mill Creek, north field\r\n");
    // Reads into the same site as before, so the short name also shows that the longer one from
    // the first read was replaced.
    ASSERT_TRUE(ReadLocationFile("old.loc", site, error));
    EXPECT_EQ(site.siteName, "Mill Creek");
}

// Every name a site can have comes back from a location file and from
// INITAL.DAT as it was written, quotes as apostrophes.
TEST_F(DataFilesInDirectory, EveryNameReadsBack) {
    const std::string names[] = {"Kitt Peak, AZ", "  two blanks", "ends ", "CR\rinside", "LF\ninside", "CR LF\r\n",
                                 "\"quoted\"", "tab\t", ",", "\"", "Zürich, CH", std::string(kLongestText, 'x')};
    for (const std::string& name : names) {
        std::string expected = name;
        // Replacing every quote is right for these names because the two that have quotes begin
        // with one, and so are written between quotes. A name with quotes only inside, and nothing
        // else to force quoting, keeps them.
        std::replace(expected.begin(), expected.end(), '"', '\'');
        RunError error;
        ASSERT_TRUE(WriteLocationFile("site.loc", {-90.5f, 45.5f, 8.0f, name}, error));
        Location site;
        ASSERT_TRUE(ReadLocationFile("site.loc", site, error)) << error.message;
        EXPECT_EQ(site.siteName, expected);
        RunParameters parameters;
        parameters.dayCount = 14;
        parameters.siteName = name;
        // The initial file has one fixed name, so each round replaces the file of the round
        // before.
        ASSERT_TRUE(MakeInitialFile(parameters).Commit(error));
        RunParameters values;
        ASSERT_TRUE(ReadInitialFile(values, error)) << error.message;
        EXPECT_EQ(values.siteName, expected);
        // The name as filed must equal the name read back, although AsFiled is given only the
        // parameters.
        EXPECT_EQ(AsFiled(parameters).siteName, expected);
        EXPECT_EQ(values.dayCount, 14);
    }
}

// A text item past the longest is refused with the file and the item named;
// the longest itself is taken (counted in characters, not bytes).
TEST_F(DataFilesInDirectory, OverLongNameIsRefused) {
    const std::string longest(kLongestText, 'x');
    std::string wide;
    // In UTF-8 this letter takes two bytes, so the text has 400 characters in 800 bytes. It would
    // be refused if the limit counted bytes.
    for (int i = 0; i < kLongestText; ++i) wide += "ä";
    // Items are counted from 1 over the whole file: the name follows three numbers in a location
    // file, so it is item 4, and eight in INITAL.DAT, so it is item 9. The quoted cases show that
    // the limit holds inside quotes too, where a comma does not end the text.
    const struct {
        std::string file;
        std::string bytes;
        std::string error;  // empty: read
    } cases[] = {
        {"a.loc", "1 2 3 " + longest + "\r\n", ""},
        {"a.loc", "1 2 3 " + wide + "\r\n", ""},
        {"a.loc", "1 2 3 " + longest + "x\r\n", "Text longer than 400 characters in item 4"},
        {"a.loc", "1 2 3 \"" + longest + "x\"\r\n", "Text longer than 400 characters in item 4"},
        {"a.loc", "1 2 3 " + std::string(10'000'000, 'y'), "Text longer than 400 characters in item 4"},
        {kInitialFileName, "14 1 2 3 4 5 6 7 " + longest + "\r\n", ""},
        {kInitialFileName, "14 1 2 3 4 5 6 7 " + longest + "x\r\n", "Text longer than 400 characters in item 9"},
        {kInitialFileName, "14 1 2 3 4 5 6 7 \"" + longest + ",x\"\r\n", "Text longer than 400 characters in item 9"},
    };
    for (const auto& c : cases) {
        WriteWholeFile(c.file, c.bytes);
        RunError error;
        bool ok = false;
        // The file's name chooses the reader; a.loc goes to the location reader.
        if (c.file == kInitialFileName) {
            RunParameters values;
            ok = ReadInitialFile(values, error);
        } else {
            Location site;
            ok = ReadLocationFile(c.file, site, error);
        }
        // Only the first 40 bytes go into a failure message, because one case is ten million bytes
        // long.
        EXPECT_EQ(ok, c.error.empty()) << c.bytes.substr(0, 40);
        if (!c.error.empty()) {
            EXPECT_EQ(error.message, c.error);
            EXPECT_EQ(error.subject, c.file);
        }
    }
}

TEST_F(DataFilesInDirectory, LocationFileInAnotherDirectory) {
    // The folder has to exist first, since a commit does not create it.
    fs::create_directory("sites");
    RunError error;
    ASSERT_TRUE(WriteLocationFile("sites/away.loc", {10, -33.5f, -1, "Away"}, error)) << error.message;
    Location site;
    ASSERT_TRUE(ReadLocationFile("sites/away.loc", site, error));
    EXPECT_EQ(site.zoneHours, -1.0f);
    EXPECT_EQ(site.siteName, "Away");
}

TEST_F(DataFilesInDirectory, ReadErrors) {
    RunError error;
    Location site;
    EXPECT_FALSE(ReadLocationFile("none.loc", site, error));
    EXPECT_EQ(error.message, "File not found");
    EXPECT_EQ(error.subject, "none.loc");

    // The three numbers are complete and only the name is missing. The blank before the line end
    // does not count as an empty name.
    WriteWholeFile("short.loc", "-90.5 45.5 8 \r\n");
    EXPECT_FALSE(ReadLocationFile("short.loc", site, error));
    EXPECT_EQ(error.message, "Input past end of file");
    EXPECT_EQ(error.subject, "short.loc");

    // Six of the nine items are there, so the read fails at the seventh, the zone.
    WriteWholeFile(kInitialFileName, " 14  -90.5  .7941248  1  1  1990 \r\n");
    RunParameters values;
    EXPECT_FALSE(ReadInitialFile(values, error));
    EXPECT_EQ(error.message, "Input past end of file");
    EXPECT_EQ(error.subject, kInitialFileName);
}

TEST_F(DataFilesInDirectory, InitialFileLayoutAndReadBack) {
    RunParameters parameters;
    PutSite({-100, 40, 7, "Home"}, parameters);
    // 40 degrees is 0.6981317 radians. The file holds the latitude in both units, radians as its
    // third item and degrees as its eighth, and the two are set and checked separately.
    parameters.latitudeRadians = 0.6981317f;
    parameters.month = 1;
    parameters.day = 2;
    parameters.year = 1990;
    parameters.dayCount = 10.5f;
    RunError error;
    ASSERT_TRUE(MakeInitialFile(parameters).Commit(error));
    // One zone of blanks. z.substr(n) leaves the padding after an item n columns wide, so " 10.5 "
    // with its 6 columns is followed by 8 blanks.
    const std::string z = std::string(14, ' ');
    // The day is written before the month, which is why the two are given different values here:
    // 2, then 1.
    EXPECT_EQ(ReadWholeFile(kInitialFileName), " 10.5 " + z.substr(6) + "-100 " + z.substr(5) + " .6981317 " +
                                                   z.substr(10) + " 2 " + z.substr(3) + " 1 " + z.substr(3) +
                                                   " 1990 " + z.substr(6) + " 7 " + z.substr(3) + " 40 " +
                                                   z.substr(4) + "Home\r\n");
    RunParameters values;
    ASSERT_TRUE(ReadInitialFile(values, error));
    EXPECT_EQ(values.dayCount, 10.5f);
    EXPECT_EQ(values.longitude, -100.0f);
    EXPECT_EQ(values.latitudeRadians, 0.6981317f);
    EXPECT_EQ(values.day, 2.0f);
    EXPECT_EQ(values.month, 1.0f);
    EXPECT_EQ(values.year, 1990.0f);
    EXPECT_EQ(values.zoneHours, 7.0f);
    EXPECT_EQ(values.latitude, 40.0f);
    EXPECT_EQ(values.siteName, "Home");
}

// What sunrise and the plan take from a run without reading its INITAL.DAT:
// every item as the file gives it back, to the bit.
TEST_F(DataFilesInDirectory, RunAsFiledIsTheRunReadBack) {
    RunParameters parameters;
    // Values with more digits than a file keeps, and a name with both quotes and a comma, so that
    // the run as filed differs from the run as given.
    PutSite({-105.12345678f, 39.7f / 3, float(-23.0 / 7), "Mill \"Creek\", north"}, parameters);
    parameters.latitudeRadians = DegToRad(parameters.latitude);
    parameters.month = 3;
    parameters.day = 1;
    parameters.year = 2022;
    parameters.dayCount = 398.99997f;
    RunError error;
    ASSERT_TRUE(MakeInitialFile(parameters).Commit(error));
    RunParameters read;
    ASSERT_TRUE(ReadInitialFile(read, error)) << error.message;
    const RunParameters filed = AsFiled(parameters);
    // Pointers to the eight number members, so that one loop can compare them all. A number newly
    // added to the file needs an entry here, or it goes unchecked.
    const float RunParameters::*items[] = {&RunParameters::dayCount, &RunParameters::longitude,
                                           &RunParameters::latitudeRadians, &RunParameters::day,
                                           &RunParameters::month, &RunParameters::year,
                                           &RunParameters::zoneHours, &RunParameters::latitude};
    // Compares bit patterns because == on floats would let 0 and -0 pass as equal.
    for (const auto item : items) EXPECT_EQ(std::bit_cast<std::uint32_t>(filed.*item), std::bit_cast<std::uint32_t>(read.*item));
    // To seven digits 398.99997 is 399.0000, which is written as 399, so filing can move a day
    // count up to the next whole number.
    EXPECT_EQ(filed.dayCount, 399.0f);
    EXPECT_NE(filed.longitude, parameters.longitude);  // seven digits written
    EXPECT_EQ(filed.siteName, read.siteName);
    EXPECT_EQ(filed.siteName, "Mill 'Creek', north");
}

TEST_F(DataFilesInDirectory, EventFileHasARowPerIndexUpToTheCount) {
    EventTable table;
    // The count of 10.5 used below gives rows 0 to 10, eleven in all. The first and last of them
    // carry a value, so a row missing or added at either end changes the bytes.
    table.riseTime[0] = 13.5f;
    table.setTime[10] = float(1.0 / 60);
    table.setFlag[11] = 1;  // beyond the count: not written
    RunError error;
    ASSERT_TRUE(MakeEventFile(kMoonFileName, table, 10.5f).Commit(error));
    const std::string bytes = ReadWholeFile(kMoonFileName);
    // One zone holding a zero, 3 + 11 columns. Five of these and an unpadded " 0 " make an empty
    // row of six items.
    const std::string zeros = " 0 " + std::string(11, ' ');
    const std::string emptyRow = zeros + zeros + zeros + zeros + zeros + " 0 \r\n";
    std::string expected = " 13.5 " + std::string(8, ' ') + zeros + zeros + zeros + zeros + " 0 \r\n";
    // Rows 1 to 9 only; the last row, with its set time, is added after the loop.
    for (int k = 1; k < 10; ++k) expected += emptyRow;
    // The set time is the fourth item and fills its zone exactly, so a whole blank zone follows
    // it, as in the zoned line test.
    expected += zeros + zeros + zeros + " 1.666667E-02 " + std::string(14, ' ') + zeros + " 0 \r\n";
    EXPECT_EQ(bytes, expected);

    // A count read from a file can be anything; the rows stop with the table.
    ASSERT_TRUE(MakeEventFile(kSunFileName, table, 1e9f).Commit(error));
    const std::string sun = ReadWholeFile(kSunFileName);
    // Each row ends in one line feed, so counting those counts the rows.
    EXPECT_EQ(std::count(sun.begin(), sun.end(), '\n'), kEventSlots);
}

TEST_F(DataFilesInDirectory, FailedCommitKeepsTheOldFileAndLeavesNoTemporary) {
    // An ordinary file, used below as if it were a folder so that the path cannot be opened.
    WriteWholeFile("plain", "not a directory");
    WriteWholeFile("keep.loc", "old\r\n");
    RunError error;
    EXPECT_FALSE(WriteLocationFile("plain/site.loc", {1, 2, 3, "x"}, error));
    EXPECT_EQ(error.message, "Not a directory");
    EXPECT_EQ(error.subject, "plain/site.loc");

    // Renaming over a directory fails after the temporary was written.
    fs::create_directory("taken.loc");
    EXPECT_FALSE(WriteLocationFile("taken.loc", {1, 2, 3, "x"}, error));
    EXPECT_EQ(error.subject, "taken.loc");
    // Only asks that some reason is given and leaves its wording open, unlike the case above.
    EXPECT_FALSE(error.message.empty());

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The whole folder is compared, so a temporary left by either failed write would show whatever
    // its name. The names are sorted first because a directory is listed in no set order.
    EXPECT_EQ(names, (std::vector<std::string>{"keep.loc", "plain", "taken.loc"}));
    EXPECT_EQ(ReadWholeFile("keep.loc"), "old\r\n");
}

TEST_F(DataFilesInDirectory, CommitReplacesAnExistingFile) {
    WriteWholeFile("home.loc", "old content that is longer than the new\r\n");
    RunError error;
    ASSERT_TRUE(WriteLocationFile("home.loc", {0, 0, 0, "Home"}, error));
    // Comparing the whole file shows that nothing of the old content is left before or after the
    // new line.
    EXPECT_EQ(ReadWholeFile("home.loc"), " 0 " + std::string(11, ' ') + " 0 " + std::string(11, ' ') + " 0 " +
                                             std::string(11, ' ') + "Home\r\n");
}

}  // namespace
}  // namespace vesperin
