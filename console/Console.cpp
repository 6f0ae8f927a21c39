#include "console/Console.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace vesperin {

void WriteField(Console& console, float value, int width) {
    // Whole numbers only: a fraction is rounded half away from zero.
    double whole = std::round(double(value));
    if (whole == 0) whole = 0;  // no "-0"
    char digits[64];
    const int length = std::snprintf(digits, sizeof digits, "%.0f", whole);
    if (length > width) {
        console.Write("%");
    } else {
        console.Write(std::string(std::size_t(width - length), ' '));
    }
    console.Write(digits);
}

}  // namespace vesperin
