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
#include "files/Items.h"
#include "files/NumberText.h"

namespace vesperin {

inline constexpr const char* kRedoFromStart = "Redo from start";
inline constexpr const char* kInputPastEnd = "Input past end";
inline constexpr const char* kKeyboard = "keyboard";

// Each asks until the answer fits; a line longer than kLongestLine never
// fits. When the keyboard input ends they give false with the error
// {"Input past end", "keyboard"}.
bool AskText(Console& console, std::string_view question, std::string& answer, RunError& error);
// As AskText, but a text of more than `longestCharacters` characters does not fit.
bool AskShortText(Console& console, std::string_view question, int longestCharacters, std::string& answer,
                  RunError& error);
bool AskNumbers(Console& console, std::string_view question, std::span<float> values, RunError& error);
bool AskNumber(Console& console, std::string_view question, float& value, RunError& error);

}  // namespace vesperin
