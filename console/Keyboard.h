#pragma once
// Keyboard questions. The question text and "? " are written at the cursor,
// one line is read and split into the items the question expects (one text,
// or numbers separated by commas). An answer that does not fit gets "Redo
// from start" on the next line and the question again on the line after.

#include <span>
#include <string>
#include <string_view>

#include "console/Console.h"
#include "console/ErrorReport.h"

namespace vesperin {

inline constexpr const char* kRedoFromStart = "Redo from start";
inline constexpr const char* kInputPastEnd = "Input past end";
inline constexpr const char* kKeyboard = "keyboard";

// A decimal number (optional sign, digits, decimal point, optional exponent
// with E or e) that fills the whole text, rounded to the nearest float.
// False when the text is no such number or its value is beyond the float
// range (it would become infinite).
bool ParseDecimalNumber(std::string_view text, float& value);

// The line as one text item: leading blanks and tabs skipped; either quoted
// (may hold commas, only blanks after the closing quote) or up to the end of
// the line with trailing blanks dropped. False when the line holds more.
bool ParseTextAnswer(std::string_view line, std::string& text);

// The line as exactly values.size() number items separated by commas; an
// empty item is 0. Nothing is stored unless every item is good.
bool ParseNumberAnswer(std::string_view line, std::span<float> values);

// Each asks until the answer fits; a line longer than kLongestLine never
// fits. When the keyboard input ends they give false with the error
// {"Input past end", "keyboard"}.
bool AskText(Console& console, std::string_view question, std::string& answer, RunError& error);
bool AskNumbers(Console& console, std::string_view question, std::span<float> values, RunError& error);
bool AskNumber(Console& console, std::string_view question, float& value, RunError& error);

}  // namespace vesperin
