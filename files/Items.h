#pragma once
// Items: the numbers and texts of a line, separated by commas. The files and
// the keyboard share the rule for a text item; a number item ends at a blank
// in a file, and only at a comma in a typed answer, where an empty one is 0.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/RunError.h"
#include "files/SafeFile.h"

namespace vesperin {

// Blanks and tabs: what may stand around items.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Nothing but blanks, tabs and line ends from `from` to the end.
bool RestIsBlank(std::string_view bytes, std::size_t from);

// Characters in UTF-8 text (the screen's and the files' columns), not bytes;
// a byte that starts no UTF-8 character counts as one, as it is shown.
int Utf8Length(std::string_view text);
// The first `count` characters of a UTF-8 text (whole characters, not bytes).
std::string FirstCharacters(const std::string& text, int count);

// The longest text item a file may hold, in characters: far more than any
// site name, and short enough that a damaged or planted file cannot make a
// screen, a plan or a chart of megabytes.
inline constexpr int kLongestText = 400;

// One item of a zoned line: a number (written with its sign position and
// trailing blank) or a text. A text is written as held when the item reader
// gives it back so; otherwise (one that is empty or all blanks, starts or
// ends with a blank or tab, starts with a double quote, or holds a comma, CR
// or LF) it is written between double quotes, a double quote inside it
// written as an apostrophe, as a quoted item cannot hold one.
struct Item {
    bool isNumber = false;
    float number = 0;
    std::string text;
    Item(float value) : isNumber(true), number(value) {}
    Item(std::string value) : text(std::move(value)) {}
    Item(const char* value) : text(value) {}
};

// The text that the item reader gives back for a text item written by
// WriteZonedLine: the text itself, or, when it is written quoted, with its
// double quotes as apostrophes.
std::string TextAsRead(const std::string& text);

// Writes the items in print zones of 14 and ends the line with CR LF.
void WriteZonedLine(OutputFile& file, const std::vector<Item>& items);

// The text item rule. `line` holds no line end. From pos, blanks and tabs are
// skipped; a quoted item runs to its closing quote (an unclosed one to the end
// of the line) and the blanks after the quote are skipped; an unquoted item
// runs to the next comma or the end of the line, trailing blanks dropped.
// pos is left after the item: at a comma, at the end, or at whatever follows
// a closing quote.
void ScanTextItem(std::string_view line, std::size_t& pos, std::string& text);

// The next number item of a file; "Input past end of file" after the last
// character, an error naming the item when it holds no finite number.
bool ReadNumberItem(InputFile& file, float& value, RunError& error);
// The next text item of a file: the text item rule on the rest of its line,
// except that a quoted text runs over line ends to a closing quote. A text of
// more than kLongestText characters is refused, with the item named.
bool ReadTextItem(InputFile& file, std::string& value, RunError& error);
// The error for a text item past kLongestText characters; false when it fits.
bool TextTooLong(const std::string& text, const InputFile& file, int item, RunError& error);

// A typed line as one text item: only blanks may follow a closing quote.
// False when the line holds more.
bool ParseTextAnswer(std::string_view line, std::string& text);
// A typed line as exactly values.size() number items separated by commas; an
// empty item is 0. Nothing is stored unless every item is good.
bool ParseNumberAnswer(std::string_view line, std::span<float> values);

}  // namespace vesperin
