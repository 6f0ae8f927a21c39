// The real moonrise on bad keyboard input: the input ending at every
// question, and every kind of bad line before each good answer.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "console/Console.h"
#include "tests/robustness/ProgramRuns.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;
using namespace testing::robust;

const std::string kHomeLocation = "-90.5         45.5          8             Home\r\n";

struct Script {
    const char* title;
    std::vector<std::string> lines;
    bool withHomeLocation;
};

const Script kScripts[] = {
    {"typed site, saved", {"", "", "n", "-8", "-90.5", "45.5", "Home", "1,1,1990", "14", "y", "home"}, false},
    {"loaded site", {"", "", "y", "home", "", "1,1,1990", "14"}, true},
    {"day count asked again", {"", "", "n", "-8", "-90.5", "45.5", "Home", "1,1,1990", "4.9", "1,1,1990", "400",
                               "2,1,1990", "14", "n"}, false},
};

std::string Joined(const std::vector<std::string>& lines, std::size_t count, const std::string& end) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += lines[i] + end;
    return text;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Cut after every answer, with and without the last line end: the program
// asks the next question once, reports the end of the keyboard input and
// exits non-zero, writing no INITAL.DAT or MOON.DAT; it never hangs.
TEST(ProgramInput, EndOfInputAtEveryQuestion) {
    for (const Script& script : kScripts) {
        for (std::size_t answered = 0; answered < script.lines.size(); ++answered) {
            for (bool lastLineEnded : {true, false}) {
                // An empty line without its line end is no line at all.
                if (!lastLineEnded && (answered == 0 || script.lines[answered - 1].empty())) continue;
                SCOPED_TRACE(std::string(script.title) + ", " + std::to_string(answered) + " answers" +
                             (lastLineEnded ? "" : ", the last without its line end"));
                TemporaryDirectory directory;
                if (script.withHomeLocation) WriteWholeFile(directory.path() / "home.loc", kHomeLocation);
                std::string input = Joined(script.lines, answered, "\n");
                if (!lastLineEnded) input.pop_back();

                const Outcome outcome = RunRobustly("moonrise", directory.path(), input);
                EXPECT_NE(outcome.status, 0);
                EXPECT_NE(outcome.status, kTimedOut);
                EXPECT_TRUE(EndsWith(outcome.output, "\nInput past end: keyboard\nHit any key to return to system\n"))
                    << outcome.output;
                EXPECT_EQ(Count(outcome.output, "? "), int(answered) + 1) << outcome.output;
                EXPECT_FALSE(fs::exists(directory.path() / "INITAL.DAT"));
                EXPECT_FALSE(fs::exists(directory.path() / "MOON.DAT"));
            }
        }
    }
}

// Lines ended by CR LF are answered as with LF alone.
TEST(ProgramInput, CarriageReturnLineEnds) {
    TemporaryDirectory plain;
    TemporaryDirectory withReturns;
    const std::vector<std::string>& lines = kScripts[0].lines;
    ASSERT_EQ(RunRobustly("moonrise", plain.path(), Joined(lines, lines.size(), "\n")).status, 0);
    ASSERT_EQ(RunRobustly("moonrise", withReturns.path(), Joined(lines, lines.size(), "\r\n")).status, 0);
    for (const char* file : {"INITAL.DAT", "home.loc", "MOON.DAT"}) {
        EXPECT_EQ(ReadWholeFile(withReturns.path() / file), ReadWholeFile(plain.path() / file)) << file;
    }
}

// Before every good answer, lines that do not fit that question: the run
// ends exactly as the clean one, with one "Redo from start" per bad line.
TEST(ProgramInput, BadLinesBeforeEveryAnswer) {
    const std::string tooLong(10'000'000, '5');
    const std::vector<std::string> badNumbers = {
        "1e39", "-1e39", "3.5e38", "nan", "inf", "-Infinity", "0x10", "1,2", "\"5\"", "5 5", "\xff\xfe",
        "5\0"s, "\x1b[2J5", "5\x7f", "\xc3(", "1e", ".", "- 5", "5,", tooLong, std::string(kLongestLine + 1, '1')};
    const std::vector<std::string> badDates = {"1/1/1990", "1,1", "1,1,1990,5", "1;1;1990", "1,1,1e39", "\"1,1,1990\"",
                                               "1,1,1990 x", "\0,1,1990"s, tooLong};
    const std::vector<std::string> badTexts = {"a,b", "\"x\" y", "\"x\" ,", ",", tooLong};
    enum Kind { Text, Number, Date };
    const std::vector<std::pair<Kind, std::string>> answers = {
        {Text, ""}, {Text, ""}, {Text, "n"}, {Number, "-8"}, {Number, "-90.5"}, {Number, "45.5"}, {Text, "Home"},
        {Date, "1,1,1990"}, {Number, "14"}, {Text, "y"}, {Text, "home"}};

    std::string clean;
    std::string nasty;
    int badLines = 0;
    for (const auto& [kind, answer] : answers) {
        const std::vector<std::string>& bad = kind == Text ? badTexts : kind == Number ? badNumbers : badDates;
        for (const std::string& line : bad) nasty += line + "\n";
        badLines += int(bad.size());
        nasty += answer + "\n";
        clean += answer + "\n";
    }
    TemporaryDirectory cleanRun;
    TemporaryDirectory nastyRun;
    ASSERT_EQ(RunRobustly("moonrise", cleanRun.path(), clean).status, 0);
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = RunRobustly("moonrise", nastyRun.path(), nasty);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(Count(outcome.output, "\nRedo from start\n"), badLines);
    // The over-long lines are echoed cut, not in full.
    EXPECT_LT(outcome.output.size(), 1'000'000u);
    for (const char* file : {"INITAL.DAT", "home.loc", "MOON.DAT"}) {
        EXPECT_EQ(ReadWholeFile(nastyRun.path() / file), ReadWholeFile(cleanRun.path() / file)) << file;
    }
}

}  // namespace
}  // namespace vesperin
