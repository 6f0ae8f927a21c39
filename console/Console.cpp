#include "console/Console.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace vesperin {

void WriteField(Console& console, float value, int width) {
    // Whole numbers only: a fraction is rounded half away from zero.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", std::round(double(value)));
    std::string text = digits;
    if (text == "-0") text = "0";
    if (int(text.size()) > width) {
        console.Write("%" + text);
        return;
    }
    console.Write(std::string(width - text.size(), ' ') + text);
}

}  // namespace vesperin
