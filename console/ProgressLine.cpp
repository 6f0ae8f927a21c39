#include "console/ProgressLine.h"

namespace vesperin {

void ShowProgressDate(Console& console, const CalendarDate& date) {
    console.MoveTo(10, 20);
    WriteField(console, date.month, 2);
    console.Write("-");
    WriteField(console, date.day, 2);
    console.Write("-");
    WriteField(console, date.year, 4);
}

}  // namespace vesperin
