#pragma once
// The 80x25 text console and the keyboard, as the programs see them.
// Real terminals, piped transcripts and the in-memory test screen all sit
// behind this one interface.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "files/Items.h"  // Utf8Length: the screen counts characters as the files do

namespace vesperin {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
// The longest answer line the keyboard takes, in bytes; a longer line is
// answered with "Redo from start". A terminal's own line editing stops at
// 4095 characters.
inline constexpr std::size_t kLongestLine = 4095;

class Console {
public:
    virtual ~Console() = default;

    // Clears the screen; the cursor goes to row 1, column 1.
    virtual void Clear() = 0;
    // Places the cursor; row and column are counted from 1.
    virtual void MoveTo(int row, int column) = 0;
    // Writes text at the cursor without ending the line.
    virtual void Write(std::string_view text) = 0;
    // Writes text at the cursor and moves to the start of the next line.
    virtual void WriteLine(std::string_view text = {}) = 0;

    // One line typed by the user, without its line end; nullopt when the
    // keyboard input has ended. The typed line is echoed and the cursor goes
    // to the start of the next line. A line longer than kLongestLine bytes
    // may come back cut to its first kLongestLine + 1 bytes (the rest of it
    // is read and dropped), so that it is still known to be too long.
    virtual std::optional<std::string> ReadLine() = 0;
    // Waits for one key press where there is a keyboard to press it on;
    // returns at once when input is not interactive or has ended.
    virtual void WaitForKey() = 0;
};

// Writes a whole number right-aligned in a field of `width` characters; a
// value too wide for the field is written in full after "%".
void WriteField(Console& console, float value, int width);

}  // namespace vesperin
