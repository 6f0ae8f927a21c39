#pragma once
// An in-memory 80x25 screen with scripted keyboard input, for tests.
//
//   ScreenConsole screen({"", "n", "-8"});   // the lines the user types
//   RunSomething(screen);
//   EXPECT_EQ(screen.Row(1), "CALCULATING MOONRISE/MOONSET");
//   EXPECT_EQ(screen.ScreenAtInput(2).Row(2), "Enter time zone ...  ?");
//
// Text wraps at column 80 and the screen scrolls up past row 25, as on a
// terminal. Typed lines are echoed at the cursor, then the cursor goes to the
// start of the next line. When the script is used up ReadLine gives nullopt.

#include <array>
#include <string>
#include <vector>

#include "console/Console.h"

namespace vesperin {

// What the screen showed at one moment.
struct ScreenShot {
    std::vector<std::string> rows;  // rows 1 to 25, trailing blanks removed
    int cursorRow = 1;
    int cursorColumn = 1;
    // Row 1 to 25.
    const std::string& Row(int row) const { return rows.at(std::size_t(row - 1)); }
};

class ScreenConsole : public Console {
public:
    explicit ScreenConsole(std::vector<std::string> input = {});

    void Clear() override;
    void MoveTo(int row, int column) override;
    void Write(std::string_view text) override;
    void WriteLine(std::string_view text = {}) override;
    std::optional<std::string> ReadLine() override;
    void WaitForKey() override;

    // The text of a row (1 to 25) as it stands now, trailing blanks removed;
    // each cell holds one UTF-8 character.
    std::string Row(int row) const;
    int CursorRow() const { return row_; }
    int CursorColumn() const { return column_; }
    bool WaitedForKey() const { return waitedForKey_; }
    // Number of scripted lines handed out so far.
    int LinesRead() const { return int(next_); }
    // The screen as it stood at each call of ReadLine, before the echo (also
    // the call that found the script used up).
    const std::vector<ScreenShot>& ScreensAtInput() const { return shots_; }
    const ScreenShot& ScreenAtInput(int index) const { return shots_.at(std::size_t(index)); }
    ScreenShot Shot() const;

private:
    void NewLine();
    void Put(std::string character);

    std::array<std::array<std::string, kScreenColumns>, kScreenRows> cells_;
    int row_ = 1;
    int column_ = 1;
    std::vector<std::string> input_;
    std::size_t next_ = 0;
    bool waitedForKey_ = false;
    std::vector<ScreenShot> shots_;
};

}  // namespace vesperin
