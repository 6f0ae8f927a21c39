#include "console/Console.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace vesperin {

void WriteField(Console& console, float value, int width) {
    // Whole numbers only: a fraction is rounded half away from zero.
    double whole = std::round(double(value));
    if (whole == 0) whole = 0;  // no "-0"
    char digits[64];
    int length = 0;
    // Below 2^53 the whole number converts to an integer exactly, and its
    // digits are the ones "%.0f" prints; the day loops show three fields a
    // date, so the formatted print is kept for the rest only.
    if (std::fabs(whole) < 9007199254740992.0) {
        length = int(std::to_chars(digits, digits + sizeof digits, static_cast<long long>(whole)).ptr - digits);
    } else {
        length = std::snprintf(digits, sizeof digits, "%.0f", whole);
    }
    if (length > width) {
        console.Write("%");
    } else {
        static constexpr std::string_view kBlanks = "                ";
        std::size_t blanks = std::size_t(width - length);
        for (; blanks > kBlanks.size(); blanks -= kBlanks.size()) console.Write(kBlanks);
        console.Write(kBlanks.substr(0, blanks));
    }
    console.Write(std::string_view(digits, std::size_t(length)));
}

}  // namespace vesperin
