// Faults that the robustness tests found, each kept here as it was found.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "console/Keyboard.h"
#include "console/TerminalConsole.h"
#include "files/EventFile.h"
#include "files/InitialFile.h"
#include "files/Items.h"
#include "files/LocationFile.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"
#include "files/EventTable.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;

class InDirectory : public ::testing::Test {
protected:
    int Entries() const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory_.path())) ++count;
        return count;
    }
    TemporaryDirectory directory_;
    testing::InsideDirectory inside_{directory_.path()};
};

// The system reads a name only up to a NUL byte: "ab\0cd.loc" was written
// as the file "ab", and a load name "home\0x" read "home".
TEST_F(InDirectory, NameWithANulByteIsRefused) {
    WriteWholeFile("home", "-90.5 45.5 8 Home\r\n");
    RunError error;
    EXPECT_FALSE(WriteLocationFile("ab\0cd.loc"s, Location{1, 2, 3, "x"}, error));
    EXPECT_EQ(error.message, "Invalid argument");
    EXPECT_EQ(error.subject, "ab\0cd.loc"s);
    EXPECT_EQ(Entries(), 1);  // nothing written under another name

    Location site;
    error = {};
    EXPECT_FALSE(ReadLocationFile("home\0x.loc"s, site, error));
    EXPECT_EQ(error.message, "Invalid argument");
    EXPECT_EQ(site.siteName, "");
}

// A site saved with an empty name, or one of blanks only, could not be
// loaded again ("Input past end of file"): the name left nothing to read.
TEST_F(InDirectory, SiteWithAnEmptyOrBlankNameLoadsAgain) {
    for (const std::string name : {"", " ", "   ", "\t"}) {
        RunError error;
        ASSERT_TRUE(WriteLocationFile("blank.loc", Location{-90.5f, 45.5f, 8, name}, error));
        Location site;
        EXPECT_TRUE(ReadLocationFile("blank.loc", site, error)) << error.message;
        EXPECT_EQ(site.siteName, name);
        EXPECT_EQ(site.zoneHours, 8);
    }
    RunError error;
    ASSERT_TRUE(WriteLocationFile("blank.loc", Location{-90.5f, 45.5f, 8, ""}, error));
    EXPECT_EQ(ReadWholeFile("blank.loc"), "-90.5" + std::string(9, ' ') + " 45.5" + std::string(9, ' ') + " 8" +
                                              std::string(11, ' ') + " \"\"\r\n");
}

// Filing moved a local time by one day at most, so a zone of more than a
// day, or the huge times that dates far outside the calendar give, filed
// times such as -52 or 256139 hours.
TEST(FileEventMend, WholeDaysAwayGoToTheirOwnDate) {
    const struct {
        float hour, minute, zone, slot;
        int expectedSlot;  // -1: dropped
        float expectedTime;
    } cases[] = {
        {10, 30, 50, 5, 3, 8.5f},          // -39.5 h: two days before
        {10, 30, -40, 5, 7, 2.5f},         // 50.5 h: two days after
        {23, 0, -3, 5, 6, 2},              // 26 h: the date after, as before
        {1, 0, 5.5f, 5, 4, 19.5f},         // -4.5 h: the date before, as before
        {256163, 12, 0, 1, -1, 0},         // ten thousand days away: dropped
        {-3e30f, 0, 0, 200, -1, 0},
        {3e38f, 0, -3e38f, 200, -1, 0},
    };
    for (const auto& c : cases) {
        EventTable table;
        FileEvent(table, EventKind::Rise, c.slot, {c.hour, c.minute, 1.5f, 0}, c.zone);
        int filed = -1;
        for (int k = 0; k < kEventSlots; ++k) {
            if (table.riseTime[k] != 0) filed = k;
            EXPECT_TRUE(table.riseTime[k] >= 0 && table.riseTime[k] < 24) << table.riseTime[k];
        }
        if (c.expectedSlot < 0) {
            EXPECT_EQ(filed, -1) << c.hour;
            continue;
        }
        EXPECT_EQ(filed, c.expectedSlot) << c.hour << " " << c.zone;
        if (filed >= 0) {
            EXPECT_FLOAT_EQ(table.riseTime[filed], c.expectedTime);
        }
    }
}

// The keyboard was read a byte per system call and every byte of a line
// kept: a 10 MB answer took 8 seconds and 10 MB of memory. Now a line past
// the longest is read in blocks, cut, echoed cut, and redone.
TEST_F(InDirectory, OverLongKeyboardLineIsRedoneAndTheNextLineAnswers) {
    WriteWholeFile("in", std::string(10'000'000, '5') + "\r\n" + std::string(kLongestLine, '6') + "\n7\n");
    const int in = ::open("in", O_RDONLY | O_CLOEXEC);
    const int out = ::open("out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    const auto started = std::chrono::steady_clock::now();
    {
        TerminalConsole console(in, out);
        std::string text;
        RunError error;
        EXPECT_TRUE(AskText(console, "Enter name of site", text, error));
        EXPECT_EQ(text, std::string(kLongestLine, '6'));  // the longest line is still taken
        float value = 0;
        EXPECT_TRUE(AskNumber(console, "", value, error));
        EXPECT_EQ(value, 7);
    }
    RecordProperty("seconds", std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
    ::close(in);
    ::close(out);
    const std::string transcript = ReadWholeFile("out");
    EXPECT_LT(transcript.size(), 3 * kLongestLine);
    EXPECT_NE(transcript.find("Enter name of site? " + std::string(kLongestLine + 1, '5') + "\nRedo from start\n"),
              std::string::npos);
}

}  // namespace
}  // namespace vesperin
