/*
 * Feeds prepared answers to the keyboard questions through a ScreenConsole and checks the answer,
 * the error and the rows left on the screen. A refused answer costs two rows, its own and the redo
 * message, and then the question is put again until an answer fits or the input ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/Keyboard.h"
#include "testing/ScreenConsole.h"

namespace vesperin {
namespace {

TEST(AskNumber, RedoFromStartOnTheNextLineThenAskAgain) {
    ScreenConsole screen({"abc", "1,2", "42"});
    screen.MoveTo(2, 1);
    screen.Write("Enter a number");
    // The prompt's 14 characters and 55 blanks fill columns 1 to 69, so the question mark stands
    // on column 70. The repeated questions start at column 1 instead.
    screen.MoveTo(2, 70);
    float value = 0;
    RunError error;
    ASSERT_TRUE(AskNumber(screen, "", value, error));
    EXPECT_EQ(value, 42.0f);
    EXPECT_EQ(screen.Row(2), "Enter a number" + std::string(55, ' ') + "? abc");
    EXPECT_EQ(screen.Row(3), "Redo from start");
    EXPECT_EQ(screen.Row(4), "? 1,2");
    EXPECT_EQ(screen.Row(5), "Redo from start");
    EXPECT_EQ(screen.Row(6), "? 42");
    EXPECT_EQ(screen.CursorRow(), 7);
    EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(AskShortText, LongerTextIsRedoneCountingCharacters) {
    // Five characters fit; "ääääää" is six characters in twelve bytes.
    ScreenConsole screen({"abcdef", "\"ääääää\"", "  äbcdé  "});
    std::string answer = "kept";
    RunError error;
    ASSERT_TRUE(AskShortText(screen, "Name", 5, answer, error));
    // The outer blanks are gone, and five characters fit although they take seven bytes.
    EXPECT_EQ(answer, "äbcdé");
    EXPECT_EQ(screen.Row(2), "Redo from start");
    EXPECT_EQ(screen.Row(4), "Redo from start");
    EXPECT_EQ(screen.LinesRead(), 3);
}

TEST(AskText, QuestionTextIsRepeatedAndEndOfInputIsAnError) {
    ScreenConsole screen({"a, b"});
    std::string answer = "kept";
    RunError error;
    EXPECT_FALSE(AskText(screen, "Enter name of site", answer, error));
    // A failed question must leave the caller's value untouched.
    EXPECT_EQ(answer, "kept");
    EXPECT_EQ(error.message, "Input past end");
    EXPECT_EQ(error.subject, "keyboard");
    EXPECT_EQ(screen.Row(1), "Enter name of site? a, b");
    EXPECT_EQ(screen.Row(2), "Redo from start");
    EXPECT_EQ(screen.Row(3), "Enter name of site?");
    // The read that finds the end of the input counts as well as the one that got an answer.
    EXPECT_EQ(screen.ScreensAtInput().size(), 2u);
}

}  // namespace
}  // namespace vesperin
