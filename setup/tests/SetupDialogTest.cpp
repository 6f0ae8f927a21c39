/*
 * Feeds the set-up dialog scripted keyboard lines and examines the screen as it stood at each
 * input request, the filled parameters, the error and the files left in the working directory. The
 * scripts are joined from fragments in the order the dialog asks, so the index of a request equals
 * the number of lines read before it. Adding, dropping or moving a question therefore shifts the
 * indexes and line counts in many tests. The fixture's Run resets the screen, parameters and
 * error, but files stay from one run to the next within a test. The last test checks the character
 * cut directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/FixedDirectoryLister.h"
#include "testing/ScreenConsole.h"
#include "files/Items.h"
#include "setup/SetupDialog.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;
using Lines = std::vector<std::string>;

// Joins the fragments in the order given; that order must follow the dialog's questions, because
// an answer is matched to a question by position alone.
Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One empty line for the ENTER prompt of each introduction screen, requests 0 and 1.
const Lines kIntro = {"", ""};
// The leading "n" answers the load question (request 2); zone, longitude, latitude and name follow
// as requests 3 to 6.
const Lines kTypedSite = {"n", "-8", "-90.5", "45.5", "Home"};
// The date is a single line holding three numbers, so this fragment answers two requests, not
// four.
const Lines kDates = {"1,1,1990", "14"};
const Lines kSaveHome = {"y", "home"};
// Index of the first question after the intro screens and the load question.
constexpr int kZoneQuestion = 3;

// Supplies the listing independently of the disk: a test that loads home.loc must still write that
// file itself. The second entry is flagged as a directory to show how the listing marks one.
DirectoryListing HomeListing() {
    return {"/data/sites", {{"home.loc", false}, {"old.loc", true}}, 12345};
}

std::string Z(int blanks) { return std::string(std::size_t(blanks), ' '); }

// Holds the results of the latest Run so that a test can examine them afterwards. A test that
// calls Run in a loop sees just the last run's screen, parameters and error.
class SetupDialogTest : public ::testing::Test {
protected:
    // Replaces the screen, parameters and error before starting, so nothing but the files carries
    // over from an earlier call. True means that the dialog succeeded and its staged file was
    // committed.
    bool Run(Lines input, DirectoryListing listing = HomeListing()) {
        screen_ = ScreenConsole(std::move(input));
        FixedDirectoryLister lister(std::move(listing));
        parameters_ = RunParameters();
        error_ = RunError();
        // The dialog stages INITAL.DAT; the program commits it with MOON.DAT.
        FileSet runFiles;
        // The commit is skipped when the dialog fails, which is why tests of failing runs can
        // expect INITAL.DAT to be absent.
        return RunSetupDialog(screen_, lister, parameters_, runFiles, error_) && runFiles.Commit(error_);
    }

    // The index of the first input request at which `row` begins with `text`.
    int QuestionAt(int row, const std::string& text) const {
        const auto& shots = screen_.ScreensAtInput();
        for (std::size_t i = 0; i < shots.size(); ++i) {
            if (shots[i].Row(row).rfind(text, 0) == 0) return int(i);
        }
        return -1;
    }

    // Must be declared before inside_, whose initializer uses its path; members are also destroyed
    // in reverse order, so inside_ goes first.
    TemporaryDirectory directory_;
    testing::InsideDirectory inside_{directory_.path()};
    ScreenConsole screen_;
    RunParameters parameters_;
    RunError error_;
};

TEST_F(SetupDialogTest, TypedSiteRunsEveryStepAndWritesBothFiles) {
    ASSERT_TRUE(Run(Join({kIntro, kTypedSite, kDates, kSaveHome}))) << error_.message;
    // 2 introduction lines, 5 for the site, 2 for the dates and 2 for saving make 11.
    EXPECT_EQ(screen_.LinesRead(), 11);

    const ScreenShot& intro1 = screen_.ScreenAtInput(0);
    EXPECT_EQ(intro1.Row(1), Z(18) + "VESPERIN BY THE VESPERIN PROJECT");
    EXPECT_EQ(intro1.Row(2), "");
    EXPECT_EQ(intro1.Row(4), "This program will enable the user to plan his/her observing");
    // The dialog's text ends in a blank here; rows are compared without trailing blanks.
    EXPECT_EQ(intro1.Row(8), Z(18) + "-Sunrise/Sunset");
    EXPECT_EQ(intro1.Row(17), Z(16) + "##:##VT=Moon-free,Twilight free time");
    // The 12 introduction lines fill rows 1 to 12, the printout format rows 13 to 17, and an empty
    // line row 18, which leaves the prompt on row 19.
    EXPECT_EQ(intro1.Row(19), "Press ENTER to continue?");
    // The prompt has 23 characters and "? " adds two, so the cursor waits in column 26.
    EXPECT_EQ(intro1.cursorColumn, 26);

    const ScreenShot& intro2 = screen_.ScreenAtInput(1);
    EXPECT_EQ(intro2.Row(1), "   The information will be printed out one line per day, a day");
    EXPECT_EQ(intro2.Row(9), "North America.");
    std::string credits;
    for (int row = 11; row <= 14; ++row) credits += intro2.Row(row) + "\n";
    EXPECT_NE(credits.find("Vesperin project"), std::string::npos) << credits;
    EXPECT_NE(credits.find("issue tracker"), std::string::npos) << credits;
    EXPECT_EQ(intro2.Row(15), "Press ENTER to continue?");

    EXPECT_EQ(screen_.ScreenAtInput(2).Row(1), "Load Location data from disk <Y or N>?");
    const ScreenShot& zone = screen_.ScreenAtInput(kZoneQuestion);
    EXPECT_EQ(zone.Row(1), "");
    // The text is 51 characters long; 18 blanks bring the question mark to column 70, the dialog's
    // answer column. After "? " the cursor is in column 72.
    EXPECT_EQ(zone.Row(2), "Enter time zone correction FROM GMT <West Negative>" + Z(18) + "?");
    EXPECT_EQ(zone.cursorRow, 2);
    EXPECT_EQ(zone.cursorColumn, 72);
    const ScreenShot& name = screen_.ScreenAtInput(6);
    EXPECT_EQ(name.Row(3), "Enter longitude in DECIMAL degrees <west negative>" + Z(19) + "? -90.5");
    EXPECT_EQ(name.Row(4), "Enter latitude in DECIMAL degrees <south negative>" + Z(19) + "? 45.5");
    EXPECT_EQ(name.Row(5), "");
    EXPECT_EQ(name.Row(6), "Enter name of site?");
    const ScreenShot& date = screen_.ScreenAtInput(7);
    EXPECT_EQ(date.Row(7), "Enter Date PRECEEDING Day you want to start (M,D,Y) ?");
    EXPECT_EQ(date.cursorColumn, 55);
    const ScreenShot& days = screen_.ScreenAtInput(8);
    EXPECT_EQ(days.Row(8), "ENTER NUMBER OF DAYS TO CALCULATE DATA FOR <5-399>" + Z(19) + "?");
    const ScreenShot& save = screen_.ScreenAtInput(9);
    EXPECT_EQ(save.Row(10), "Do you want to save the long.,lat and time zone data to disk <Y or N>?");
    EXPECT_EQ(screen_.ScreenAtInput(10).Row(11), "Enter name to call file w/o extension?");

    EXPECT_EQ(screen_.Row(1), "CALCULATING MOONRISE/MOONSET");
    for (int row = 2; row <= 9; ++row) EXPECT_EQ(screen_.Row(row), "");
    EXPECT_EQ(screen_.Row(10), "NOW CALCULATING");
    EXPECT_EQ(screen_.CursorRow(), 10);
    // The 15 characters of "NOW CALCULATING" are written without a line end, so the cursor stays
    // just behind them.
    EXPECT_EQ(screen_.CursorColumn(), 16);

    EXPECT_EQ(parameters_.zoneHours, 8.0f);
    EXPECT_EQ(parameters_.longitude, -90.5f);
    EXPECT_EQ(parameters_.latitude, 45.5f);
    EXPECT_EQ(parameters_.latitudeRadians, float(45.5 * 0.01745329252));
    EXPECT_EQ(parameters_.siteName, "Home");
    EXPECT_EQ(parameters_.month, 1.0f);
    EXPECT_EQ(parameters_.day, 1.0f);
    EXPECT_EQ(parameters_.year, 1990.0f);
    EXPECT_EQ(parameters_.dayCount, 14.0f);

    // Each number is padded to 14 columns: "-90.5 " takes 6 and needs 8 blanks, " 8 " takes 3 and
    // needs 11. A positive number starts with a blank where the minus sign would be.
    EXPECT_EQ(ReadWholeFile("home.loc"), "-90.5 " + Z(8) + " 45.5 " + Z(8) + " 8 " + Z(11) + "Home\r\n");
    // The order is day count, longitude, latitude in radians, month, day, year, zone, latitude in
    // degrees and site name, with the numbers in the same 14-column fields.
    EXPECT_EQ(ReadWholeFile("INITAL.DAT"), " 14 " + Z(10) + "-90.5 " + Z(8) + " .7941248 " + Z(4) + " 1 " + Z(11) +
                                               " 1 " + Z(11) + " 1990 " + Z(8) + " 8 " + Z(11) + " 45.5 " + Z(8) +
                                               "Home\r\n");
}

// The sign is turned around: -8 typed is stored as 8. An empty answer counts as 0, and zero is
// handled apart because negating it would give -0.
TEST_F(SetupDialogTest, ZoneIsStoredAsHoursToSubtractFromUniversalTime) {
    const struct {
        const char* typed;
        float zoneHours;
    } cases[] = {{"-8", 8}, {"8", -8}, {"+1", -1}, {"-3.5", 3.5f}, {"", 0}, {"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Run(Join({kIntro, {"n", c.typed, "-90.5", "45.5", "Home"}, kDates, {"n"}}))) << error_.message;
        EXPECT_EQ(parameters_.zoneHours, c.zoneHours);
        if (c.zoneHours == 0) {
            EXPECT_FALSE(std::signbit(parameters_.zoneHours));  // no "-0" in the files
        }
    }
}

TEST_F(SetupDialogTest, LoadedSiteShowsListingAndValuesAndIsNotOfferedForSaving) {
    WriteWholeFile("home.loc", "-90.5 " + Z(8) + " 45.5 " + Z(8) + " 3.5 " + Z(9) + "Home\r\n");
    ASSERT_TRUE(Run(Join({kIntro, {"y", "home", ""}, kDates}))) << error_.message;
    // 2 introduction lines, 3 for loading and 2 for the dates; a save question would have needed
    // an eighth line.
    EXPECT_EQ(screen_.LinesRead(), 7);

    const ScreenShot& listing = screen_.ScreenAtInput(3);
    // The screen is not cleared before the listing, so the answered load question still occupies
    // row 1.
    EXPECT_EQ(listing.Row(1), "Load Location data from disk <Y or N>? y");
    EXPECT_EQ(listing.Row(2), "The following location files are available");
    EXPECT_EQ(listing.Row(3), "");
    EXPECT_EQ(listing.Row(4), "");
    EXPECT_EQ(listing.Row(5), "/data/sites");
    EXPECT_EQ(listing.Row(6), "home    .loc      old     .loc<DIR>");
    EXPECT_EQ(listing.Row(7), " 12345 Bytes free");
    EXPECT_EQ(listing.Row(8), "");
    EXPECT_EQ(listing.Row(9), "");
    EXPECT_EQ(listing.Row(10), "Enter File Name w/o ext.?");

    const ScreenShot& shown = screen_.ScreenAtInput(4);
    EXPECT_EQ(shown.Row(1), "Data For Requested location file is as follows");
    EXPECT_EQ(shown.Row(4), "Site- Home");
    EXPECT_EQ(shown.Row(5), "Long- -90.5");
    // Two blanks precede 45.5: one belongs to the label, the other is the sign position of a
    // positive number.
    EXPECT_EQ(shown.Row(6), "Lat -  45.5");
    // The zone as it was typed: minus the stored hours, not rounded.
    EXPECT_EQ(shown.Row(7), "Zone- -3.5");
    EXPECT_EQ(shown.Row(8), "Press ENTER to Continue?");

    EXPECT_EQ(screen_.ScreenAtInput(5).Row(1), "Enter Date PRECEEDING Day you want to start (M,D,Y) ?");
    EXPECT_EQ(parameters_.zoneHours, 3.5f);  // as read
    EXPECT_EQ(parameters_.latitudeRadians, float(45.5 * 0.01745329252));
    EXPECT_EQ(screen_.Row(1), "CALCULATING MOONRISE/MOONSET");
    EXPECT_EQ(ReadWholeFile("INITAL.DAT").substr(0, 28), " 14 " + Z(10) + "-90.5 " + Z(8));
    // Six fields of 14 columns come before the zone, which therefore starts at offset 84.
    EXPECT_EQ(ReadWholeFile("INITAL.DAT").substr(84, 5), " 3.5 ");
}

TEST_F(SetupDialogTest, OnlyYOrLowerYLoadsASite) {
    WriteWholeFile("home.loc", "-90.5 45.5 8 Home\r\n");
    const struct {
        const char* answer;
        bool loads;
    } cases[] = {{"Y", true}, {"y", true}, {"yes", false}, {"n", false}, {"", false}, {" y", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The result is ignored because the input ends right after the answer and the run fails.
        // The screen is still captured at the request that finds no line, and its row 2 tells the
        // two paths apart.
        Run(Join({kIntro, {c.answer}}));
        const ScreenShot& next = screen_.ScreenAtInput(kZoneQuestion);
        EXPECT_EQ(next.Row(2).rfind("The following location files are available", 0) == 0, c.loads) << next.Row(2);
        EXPECT_EQ(next.Row(2).rfind("Enter time zone correction", 0) == 0, !c.loads) << next.Row(2);
    }
}

// An empty listing fails before a name is asked, so the subject is the pattern. The other two
// cases fail on reading and name the file: one does not exist, the other has three numbers but no
// site name.
TEST_F(SetupDialogTest, LoadErrors) {
    WriteWholeFile("short.loc", "-90.5 45.5 8\r\n");
    const struct {
        const char* name;
        DirectoryListing listing;
        const char* message;
        const char* subject;
    } cases[] = {
        {"home", {"/data", {}, 99}, "File not found", "*.loc"},
        {"nothere", HomeListing(), "File not found", "nothere.loc"},
        {"short", HomeListing(), "Input past end of file", "short.loc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Run(Join({kIntro, {"y", c.name, ""}, kDates}), c.listing));
        EXPECT_EQ(error_.message, c.message);
        EXPECT_EQ(error_.subject, c.subject);
        EXPECT_FALSE(fs::exists("INITAL.DAT"));
    }
}

// The unquoted comma gets the question repeated in full. In the accepted answer, the blanks around
// the quotes and the quotes themselves are not part of the name.
TEST_F(SetupDialogTest, CommaInSiteNameNeedsQuotes) {
    ASSERT_TRUE(Run(Join({kIntro, {"n", "-8", "-90.5", "45.5", "Mill Creek, north field",
                                   "  \"Mill Creek, north field\"  "},
                          kDates, {"n"}})));
    const ScreenShot& again = screen_.ScreenAtInput(7);
    EXPECT_EQ(again.Row(6), "Enter name of site? Mill Creek, north field");
    EXPECT_EQ(again.Row(7), "Redo from start");
    EXPECT_EQ(again.Row(8), "Enter name of site?");
    EXPECT_EQ(parameters_.siteName, "Mill Creek, north field");
}

TEST_F(SetupDialogTest, DateNeedsCommas) {
    ASSERT_TRUE(Run(Join({kIntro, kTypedSite, {"1/1/1990", "1,1,1990", "14", "n"}})));
    const ScreenShot& again = screen_.ScreenAtInput(8);
    EXPECT_EQ(again.Row(7), "Enter Date PRECEEDING Day you want to start (M,D,Y) ? 1/1/1990");
    EXPECT_EQ(again.Row(8), "Redo from start");
    // The dialog writes the date text itself and passes an empty prompt to the number reader, so a
    // repeated request shows just the question mark.
    EXPECT_EQ(again.Row(9), "?");
    EXPECT_EQ(parameters_.year, 1990.0f);
}

TEST_F(SetupDialogTest, NumbersBeyondTheFloatRangeAreRedone) {
    ASSERT_TRUE(Run(Join({kIntro, {"n", "1e39", "-1E+39", "inf", "nan", "8 8", "-8"}, {"-90.5", "45.5", "Home"},
                          kDates, {"n"}})));
    EXPECT_EQ(parameters_.zoneHours, 8.0f);
    // The valid script needs 10 lines; the five rejected zone answers add one each, giving 15.
    EXPECT_EQ(screen_.LinesRead(), 15);
    EXPECT_EQ(screen_.ScreenAtInput(kZoneQuestion + 1).Row(3), "Redo from start");
}

// The limits 5 and 399 are themselves accepted, as is a fraction between them. An empty answer
// reads as 0 and is too small.
TEST_F(SetupDialogTest, DayCountOutsideTheRangeAsksForTheDateAgain) {
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"4.9", false}, {"400", false}, {"", false}, {"5", true}, {"399", true}, {"10.5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const Lines dates = c.accepted ? Lines{"1,1,1990", c.typed, "n"} : Lines{"1,1,1990", c.typed, "2,3,1991", "14", "n"};
        ASSERT_TRUE(Run(Join({kIntro, kTypedSite, dates})));
        if (c.accepted) {
            EXPECT_EQ(parameters_.dayCount, std::stof(c.typed));
            EXPECT_EQ(parameters_.year, 1990.0f);
            EXPECT_EQ(screen_.LinesRead(), 10);
            continue;
        }
        EXPECT_EQ(screen_.LinesRead(), 12);
        // Request 7 was the date and 8 the count, so 9 is the date again. It now appears on row 1
        // of a cleared screen instead of row 7.
        const ScreenShot& again = screen_.ScreenAtInput(9);
        EXPECT_EQ(again.Row(1), "Enter Date PRECEEDING Day you want to start (M,D,Y) ?");
        for (int row = 2; row <= kScreenRows; ++row) EXPECT_EQ(again.Row(row), "") << row;
        EXPECT_EQ(screen_.ScreenAtInput(10).Row(8), "ENTER NUMBER OF DAYS TO CALCULATE DATA FOR <5-399>" + Z(19) + "?");
        EXPECT_EQ(parameters_.dayCount, 14.0f);
        EXPECT_EQ(parameters_.month, 2.0f);
        EXPECT_EQ(parameters_.day, 3.0f);
        EXPECT_EQ(parameters_.year, 1991.0f);
    }
}

// Anything except exactly N or n saves, so "no" and an empty answer do too.
TEST_F(SetupDialogTest, OnlyNOrLowerNSkipsSaving) {
    const struct {
        const char* answer;
        bool saves;
    } cases[] = {{"y", true}, {"no", true}, {"x", true}, {"", true}, {"N", false}, {"n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The directory is shared by all cases, so a file saved by one would otherwise satisfy or
        // spoil the check of the next.
        fs::remove("home.loc");
        const Lines save = c.saves ? Lines{c.answer, "home"} : Lines{c.answer};
        ASSERT_TRUE(Run(Join({kIntro, kTypedSite, kDates, save}))) << error_.message;
        EXPECT_EQ(fs::exists("home.loc"), c.saves);
        EXPECT_EQ(screen_.LinesRead(), int(9 + save.size()));
    }
}

// The cut counts characters: "Sternwär" is 8 characters but 9 bytes in UTF-8. A name of exactly 8
// characters stays whole.
TEST_F(SetupDialogTest, SaveNameIsCutToEightCharacters) {
    const struct {
        const char* typed;
        const char* file;
    } cases[] = {
        {"observatory", "observat.loc"},
        {"abcdefgh", "abcdefgh.loc"},
        {"Sternwärte", "Sternwär.loc"},
        {"日本語の観測所です", "日本語の観測所で.loc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(Run(Join({kIntro, kTypedSite, kDates, {"y", c.typed}}))) << error_.message;
        EXPECT_TRUE(fs::exists(c.file));
    }
}

// observatory2 and observatory1 meet in observat.loc: the second would have
// replaced the first site without a word.
TEST_F(SetupDialogTest, CutSaveNameOntoAnotherSiteIsAskedAgain) {
    const std::string other = "-70.5 " + Z(8) + "-30.25 " + Z(7) + " 4 " + Z(11) + "Observatory One\r\n";
    WriteWholeFile("observat.loc", other);
    ASSERT_TRUE(Run(Join({kIntro, kTypedSite, kDates, {"y", "observatory2", "obs2"}}))) << error_.message;
    EXPECT_EQ(ReadWholeFile("observat.loc"), other);
    EXPECT_EQ(ReadWholeFile("obs2.loc"), "-90.5 " + Z(8) + " 45.5 " + Z(8) + " 8 " + Z(11) + "Home\r\n");
    // Request 10 took the first name, so 11 is the repeated question. Rows are counted back from
    // the cursor: the refusal is one above, the answered question two above.
    const ScreenShot& again = screen_.ScreenAtInput(11);
    EXPECT_EQ(again.Row(again.cursorRow - 2), "Enter name to call file w/o extension? observatory2");
    EXPECT_EQ(again.Row(again.cursorRow - 1), "observat.loc holds another site: Observatory One");
    EXPECT_EQ(again.Row(again.cursorRow), "Enter name to call file w/o extension?");

    // The same site under its own long name, and any site under a name the
    // cut leaves alone, replace the file as before.
    for (const std::string name : {"observatory1", "observat"}) {
        SCOPED_TRACE(name);
        // Sites are compared by name alone, so "1 2 3 Home" counts as the same site despite its
        // different numbers. With "observat" nothing is cut, and the other site is replaced
        // without a check.
        WriteWholeFile("observat.loc", name == "observat" ? other : "1 2 3 Home\r\n");
        ASSERT_TRUE(Run(Join({kIntro, kTypedSite, kDates, {"y", name}}))) << error_.message;
        EXPECT_EQ(screen_.LinesRead(), 11);
        EXPECT_EQ(ReadWholeFile("observat.loc"), "-90.5 " + Z(8) + " 45.5 " + Z(8) + " 8 " + Z(11) + "Home\r\n");
    }
}

// A location file holds a name of at most 400 characters, so a longer one
// would be saved and never load again.
TEST_F(SetupDialogTest, SiteNameOfMoreThan400CharactersIsRedone) {
    const std::string longest(400, 'x');
    ASSERT_TRUE(Run(Join({kIntro, {"n", "-8", "-90.5", "45.5", longest + "y", longest}, kDates, kSaveHome})))
        << error_.message;
    EXPECT_EQ(parameters_.siteName, longest);
    // The usual 11 lines plus the rejected name of 401 characters.
    EXPECT_EQ(screen_.LinesRead(), 12);
}

TEST_F(SetupDialogTest, EndOfKeyboardInputStopsTheDialog) {
    const Lines full = Join({kIntro, kTypedSite, {"1/1/1990"}, kDates});
    // The input runs out at the first ENTER prompt, the load question, the latitude, the date
    // repeated after "1/1/1990", and the day count, in that order.
    for (std::size_t kept : {std::size_t(0), std::size_t(2), std::size_t(5), std::size_t(8), std::size_t(9)}) {
        SCOPED_TRACE(kept);
        EXPECT_FALSE(Run(Lines(full.begin(), full.begin() + std::ptrdiff_t(kept))));
        EXPECT_EQ(error_.message, "Input past end");
        EXPECT_EQ(error_.subject, "keyboard");
        // Every kept line answered one request, and the request that found no input was captured
        // as well.
        EXPECT_EQ(screen_.ScreensAtInput().size(), kept + 1);
        EXPECT_FALSE(fs::exists("INITAL.DAT"));
    }
}

TEST(FirstCharacters, CountsCharactersNotBytes) {
    EXPECT_EQ(FirstCharacters("observatory", 8), "observat");
    EXPECT_EQ(FirstCharacters("short", 8), "short");
    EXPECT_EQ(FirstCharacters("", 8), "");
    // Nine two-byte characters are cut to eight, or 16 bytes; a cut by bytes would have kept four.
    EXPECT_EQ(FirstCharacters("äöüäöüäöü", 8), "äöüäöüäö");
}

}  // namespace
}  // namespace vesperin
