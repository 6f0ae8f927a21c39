#pragma once
// The progress screens of moonrise and sunrise: the day loops' news on the console.

#include "console/Console.h"
#include "runs/DayLoop.h"

namespace vesperin {

// The geometry's message at the cursor when a search stops, then the date of
// the next pass at row 10, column 20; moonrise also ends that line.
DayProgress ScreenProgress(Console& console, bool endLine);

// The calculation screen of sunrise, the cursor left after "NOW CALCULATING".
void ShowSunCalculationScreen(Console& console);

}  // namespace vesperin
