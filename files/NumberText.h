#pragma once
// The number text form of the files and the keyboard: up to 7 significant
// digits, fixed or E form, and the decimal numbers read back from it.

#include <string>
#include <string_view>

namespace vesperin {

// Number text form without the trailing blank: sign or blank, 7 significant
// digits rounded half up from the exact binary value, fixed or E form.
std::string FormatNumber(float value);
// The value as a file gives it back: the float nearest to its text form.
float AsWritten(float value);

// A decimal number (optional sign, digits, decimal point, optional exponent
// with E or e) that fills the whole text, rounded to the nearest float.
// False when the text is no such number or its value is beyond the float
// range (it would become infinite). The rule of the files and the keyboard,
// and of every number option.
bool ParseDecimalNumber(std::string_view text, float& value);
// The same text rule, rounded to the nearest double: for the numbers of our
// own that no file holds (the moonlight, a target's altitude).
bool ParseDecimalNumber(std::string_view text, double& value);

}  // namespace vesperin
