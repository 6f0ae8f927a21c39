/*
 * Shows the date at a fixed place, so on a terminal each date overwrites the last.
 */
#include "console/ProgressLine.h"

namespace vesperin {

void ShowProgressDate(Console& console, float month, float day, float year) {
    console.MoveTo(10, 20);
    WriteField(console, month, 2);
    console.Write("-");
    WriteField(console, day, 2);
    console.Write("-");
    WriteField(console, year, 4);
}

}  // namespace vesperin
