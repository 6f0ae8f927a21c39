// The readers, the keyboard answer parser, the plan's reader of a run, the
// printouts of a site name, vesperin plan's command line and the zone names
// on bad input: the checks of the fuzz targets, run on the kept corpus, on
// cases found before, on generated inputs and on very long lines.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/Console.h"
#include "fuzz/FuzzChecks.h"
#include "tests/robustness/RandomInput.h"
#include "tests/robustness/TestScale.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using fuzzing::CheckCommitRecord;
using fuzzing::CheckEventFile;
using fuzzing::CheckHorizonFile;
using fuzzing::CheckInitialFile;
using fuzzing::CheckItemStream;
using fuzzing::CheckKeyboardLine;
using fuzzing::CheckLocationFile;
using fuzzing::CheckNightPlan;
using fuzzing::CheckPlanCommandLine;
using fuzzing::CheckPlanExports;
using fuzzing::CheckZoneName;
using testing::RandomInput;
using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using Check = std::string (*)(std::string_view);

struct Target {
    const char* corpus;  // folder under fuzz/corpus
    Check check;
};

constexpr Target kTargets[] = {
    {"item_stream", CheckItemStream},
    {"location_file", CheckLocationFile},
    {"horizon_file", CheckHorizonFile},
    {"initial_file", CheckInitialFile},
    {"keyboard_answer", CheckKeyboardLine},
    {"event_file", CheckEventFile},
    {"night_plan", CheckNightPlan},
    {"plan_exports", CheckPlanExports},
    {"plan_command_line", CheckPlanCommandLine},
    {"zone_name", CheckZoneName},
    {"commit_record", CheckCommitRecord},
};

std::vector<std::string> Corpus(const char* target) {
    std::vector<std::string> inputs;
    const fs::path folder = fs::path(VESPERIN_SOURCE_DIR) / "fuzz" / "corpus" / target;
    for (const auto& entry : fs::directory_iterator(folder)) inputs.push_back(ReadWholeFile(entry.path()));
    return inputs;
}

// The file checks write their files in the current directory.
class ReaderChecks : public ::testing::Test {
protected:
    TemporaryDirectory directory_;
    testing::InsideDirectory inside_{directory_.path()};
};

TEST_F(ReaderChecks, KeptCorpus) {
    for (const Target& target : kTargets) {
        const std::vector<std::string> inputs = Corpus(target.corpus);
        EXPECT_GE(inputs.size(), 5u) << target.corpus;
        for (const std::string& input : inputs) EXPECT_EQ(target.check(input), "") << target.corpus;
    }
}

// Inputs that once went wrong, or that sit on an edge of the rules.
TEST_F(ReaderChecks, FoundBefore) {
    using namespace std::string_literals;
    const std::string strayRun = "ab" + std::string(74, '\x9f');
    const struct {
        Check check;
        std::string input;
    } cases[] = {
        // An empty site name was written as nothing at all, so the file
        // could not be read back: "Input past end of file".
        {CheckLocationFile, "-90.5         45.5          8             \r\n"s},
        {CheckLocationFile, "1,2,3,\"\"\r\n"s},
        // Likewise a name of blanks only.
        {CheckLocationFile, "-90.5          45.5          8          \" \"        \" \"\"\r\n"s},
        {CheckLocationFile, "1 2 3 \"\t\"\r\n"s},
        // Quotes in a name that ends in a tab: written quoted, they come back as apostrophes.
        {CheckLocationFile, "-90.5         45. 1      \x00\x00\x1f\x00\x00\x00\x00\x00   \"\"\t\n"s},
        // NUL bytes inside and between items.
        {CheckItemStream, "\x00" "1\x00" "2 3\r\n"s},
        {CheckItemStream, "\xff" "a\x00,b\r\n"s},
        {CheckLocationFile, "1 2 3 Ho\x00me\r\n"s},
        {CheckInitialFile, "14 -90.5 .79 1 1 1990\x00 8\r\n"s},
        // Lone CR line ends, and none at all.
        {CheckItemStream, "\x00" "1\r2\r3\r"s},
        {CheckLocationFile, "1\r2\r3\rHome"s},
        {CheckInitialFile, " 14 , -90.5 , .79 , 1 , 1 , 1990 , 8"s},
        // Numbers at the edges of the float range and beyond.
        {CheckInitialFile, "3.4028235E+38 -3.4028235E+38 1E-45 1.4E-45 7E-46 1E-400 1E+38\r\n"s},
        {CheckInitialFile, "3.4028236E+38 0 0 0 0 0 0\r\n"s},
        {CheckInitialFile, "1E39 0 0 0 0 0 0\r\n"s},
        // Found by the fuzzer, a fault of the check: 1E+28 reads back as the
        // float below the power of ten, whose own text is 9.999999E+27.
        {CheckInitialFile, " 1.4 0414 -904444444490.14 -9044444444 010000000212325271000000444414 -904444444490.14 "
                           "-9044444444 01000000021232527.4 01000000444414 -801 9"s},
        {CheckItemStream, "\x00" "nan inf -inf 0x10 1e 1e+ . - +"s},
        // A quote that never closes, one that closes on a later line.
        {CheckItemStream, "\xff\"never closed\r\nnext line"s},
        {CheckItemStream, "\xff\"over\r\ntwo lines\" ,x"s},
        {CheckLocationFile, "1 2 3 \"Mill Creek, north field\"\r\n"s},
        {CheckLocationFile, "1 2 3 \"Mill Creek"s},
        // Items cut short: the file ends inside the line.
        {CheckLocationFile, "-90.5         45.5"s},
        {CheckInitialFile, " 14           -90.5         .7941248      1             1             1990"s},
        // Keyboard lines.
        {CheckKeyboardLine, "\"Mill Creek, north field\""s},
        {CheckKeyboardLine, "\"unclosed, with a comma"s},
        {CheckKeyboardLine, "\"x\" , y"s},
        {CheckKeyboardLine, "1e39"s},
        {CheckKeyboardLine, " 1 , 2 ,3 "s},
        {CheckKeyboardLine, "1\t,2,3"s},
        {CheckKeyboardLine, "1,2,3\t"s},
        {CheckKeyboardLine, "\x00"s},
        {CheckKeyboardLine, "\xc3\x28\xa0\xa1\xe2\x28\xa1"s},
        {CheckKeyboardLine, ",,"s},
        {CheckKeyboardLine, std::string(kLongestLine, '1')},
        {CheckKeyboardLine, std::string(kLongestLine + 1, '1')},
        {CheckKeyboardLine, std::string(kLongestLine - 1, 'x') + "\r"s},
        // WrapText asked for no line put its ellipsis on a last line it did
        // not have (back() of an empty vector).
        {CheckPlanExports, "\x00\x28Home"s},
        // Found by the fuzzer, a fault of the check: after bytes that start no
        // character a fold backs up, and a short line comes before a full one
        // (166 octets folded from 152; the check allowed 163).
        {CheckPlanExports, "\x02\x40"s + strayRun + strayRun},
        // Found writing the check: a zone's local mean time before its
        // standard time (Manila, UT-15:56; Sitka, UT+14:58) went into
        // INITAL.DAT, which the plan then refused as a file error.
        {CheckPlanCommandLine, "plan\0--lon\0" "121\0--lat\0" "14.6\0--tz\0Asia/Manila\0--start\0" "1800-01-01"s},
        {CheckPlanCommandLine, "plan\0--lon\0-135.3\0--lat\0" "57\0--tz\0America/Sitka\0--start\0" "1850-01-01"s},
    };
    for (const auto& c : cases) EXPECT_EQ(c.check(c.input), "");
}

TEST_F(ReaderChecks, GeneratedInputs) {
    RandomInput random(20240611);
    const int rounds = testing::Scaled(4000);
    for (int i = 0; i < rounds; ++i) {
        const std::string kinds(1, char(random.Below(256)));
        ASSERT_EQ(CheckItemStream(kinds + random.FileBytes()), "");
        ASSERT_EQ(CheckKeyboardLine(random.Line()), "");
    }
    const std::vector<std::string> locations = Corpus("location_file");
    const std::vector<std::string> initials = Corpus("initial_file");
    const std::vector<std::string> horizons = Corpus("horizon_file");
    for (int i = 0; i < rounds / 4; ++i) {
        ASSERT_EQ(CheckHorizonFile(random.Mutate(horizons[std::size_t(random.Below(int(horizons.size())))])), "");
        ASSERT_EQ(CheckHorizonFile(random.FileBytes()), "");
        ASSERT_EQ(CheckLocationFile(random.Mutate(locations[std::size_t(random.Below(int(locations.size())))])), "");
        ASSERT_EQ(CheckInitialFile(random.Mutate(initials[std::size_t(random.Below(int(initials.size())))])), "");
        ASSERT_EQ(CheckLocationFile(random.FileBytes()), "");
        ASSERT_EQ(CheckInitialFile(random.FileBytes()), "");
    }
}

// Commit records mutated from the kept ones (another user's among them,
// names outside the set, cut short), and records of random fields.
TEST_F(ReaderChecks, GeneratedCommitRecords) {
    RandomInput random(20270103);
    const std::vector<std::string> records = Corpus("commit_record");
    static constexpr std::string_view kFields[] = {
        "vesperin commit 1", "rename", "remove", "end", "INITAL.DAT", "PLAN.TXT", "PLAN-TARGETS.CSV", "notes.txt",
        ".INITAL.DAT.1-0.tmp", ".SUN.DAT.1-0.tmp", ".notes.txt.1-0.tmp", "../out/INITAL.DAT", "17", "", ".."};
    const int rounds = testing::Scaled(600);
    for (int i = 0; i < rounds; ++i) {
        ASSERT_EQ(CheckCommitRecord(random.Mutate(records[std::size_t(random.Below(int(records.size())))])), "");
        std::string fields(1, char(random.Below(4)));
        fields += std::string(kFields[0]) + '\0';
        for (int k = random.Below(8); k > 0; --k) fields += std::string(kFields[random.Below(int(std::size(kFields)))]) + '\0';
        ASSERT_EQ(CheckCommitRecord(fields), "");
    }
}

// A command line of vesperin plan's own words and stray ones, cut at NUL
// bytes; most give a site, so that the checks after the site's are reached.
std::string CommandLine(RandomInput& random) {
    static constexpr std::string_view kOptions[] = {
        "--lon", "--lat", "--zone", "--tz", "--name", "--site", "--start", "--nights", "--dir", "--twilight",
        "--csv", "--ics", "--help", "--version", "-h", "--", ""};
    static constexpr std::string_view kValues[] = {
        "-100", "40", "-7", "200", "-90.5", "14.5", "1e39", "nan", "", "home.loc", "Europe/Berlin", "Asia/Kolkata",
        "1990-01-01", "2500-12-31", "1600-01-01", "2024-02-30", "399", "4", "civil", "nautical", "."};
    const auto value = [&random] {
        return random.OneIn(5) ? random.Line() : std::string(kValues[random.Below(int(std::size(kValues)))]);
    };
    std::string line = random.OneIn(8) ? "" : "plan";
    const auto add = [&line](const std::string& word) { (line += '\0') += word; };
    if (!random.OneIn(4)) {
        constexpr std::pair<const char*, const char*> kSite[] = {{"--lon", "-100"}, {"--lat", "40"}, {"--zone", "-7"}};
        for (const auto& [option, sound] : kSite) {
            add(option);
            add(random.OneIn(3) ? value() : sound);
        }
    }
    const int count = random.Below(6);
    for (int i = 0; i < count; ++i) {
        add(std::string(kOptions[random.Below(int(std::size(kOptions)))]));
        if (random.OneIn(6)) line += "=" + value();
        else if (!random.OneIn(4)) add(value());
    }
    return line;
}

// The plan's side: fewer rounds, as a plan solves its nights on the ephemeris.
TEST_F(ReaderChecks, PlanSideGeneratedInputs) {
    RandomInput random(20240330);
    const int rounds = testing::Scaled(400);
    const std::vector<std::string> eventFiles = Corpus("event_file");
    const std::vector<std::string> runs = Corpus("night_plan");
    const std::vector<std::string> zones = Corpus("zone_name");
    const auto any = [&random](const std::vector<std::string>& inputs) {
        return inputs[std::size_t(random.Below(int(inputs.size())))];
    };
    for (int i = 0; i < rounds; ++i) {
        const std::string choice(1, char(random.Below(256)));
        ASSERT_EQ(CheckEventFile(choice + random.FileBytes()), "");
        ASSERT_EQ(CheckEventFile(random.Mutate(any(eventFiles))), "");
        ASSERT_EQ(CheckPlanExports(choice + choice + random.FileBytes()), "");
        ASSERT_EQ(CheckPlanCommandLine(CommandLine(random)), "");
        ASSERT_EQ(CheckZoneName(random.OneIn(2) ? random.Mutate(any(zones)) : random.Line()), "");
        if (i % 8 == 0) {
            ASSERT_EQ(CheckNightPlan(random.Mutate(any(runs))), "");
        }
    }
}

// Ten-megabyte lines: one number, one text, blanks, no line end at all.
TEST_F(ReaderChecks, TenMegabyteLines) {
    const std::size_t size = 10'000'000;
    const std::string digits(size, '7');
    const std::string zeros = "0." + std::string(size, '0') + "1";
    const std::string text(size, 'x');
    const std::string blanks(size, ' ');
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(CheckItemStream(std::string(1, '\0') + digits), "");                        // overflows: no number
    EXPECT_EQ(CheckItemStream(std::string(1, '\0') + zeros + " 5\r\n"), "");  // underflows to 0
    EXPECT_EQ(CheckItemStream("\xff" + text + "\r\n"), "");
    EXPECT_EQ(CheckItemStream(std::string(1, '\0') + blanks), "");
    EXPECT_EQ(CheckLocationFile("1 2 3 " + text), "");
    EXPECT_EQ(CheckLocationFile(blanks + "1" + blanks + "2" + blanks + "3" + blanks + "x\r\n"), "");
    EXPECT_EQ(CheckInitialFile("1 2 3 4 5 " + digits + " 7\r\n"), "");
    EXPECT_EQ(CheckInitialFile("1 2 3 4 5 " + zeros + " 7\r\n"), "");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("seconds", std::to_string(seconds));
}

TEST(KeyboardLongLines, TooLongIsRedoneUpToTenMegabytes) {
    EXPECT_EQ(CheckKeyboardLine(std::string(10'000'000, '5')), "");
    EXPECT_EQ(CheckKeyboardLine("\"" + std::string(100000, 'x') + "\""), "");
}

}  // namespace
}  // namespace vesperin
