/*
 * Turns what a day loop reports into console output through two callbacks, and draws the screen on
 * which those dates appear.
 */
#include "tools/ScreenProgress.h"

#include "astro/RiseSet.h"
#include "console/ProgressLine.h"

namespace vesperin {

DayProgress ScreenProgress(Console& console, bool endLine) {
    DayProgress progress;
    // Both callbacks hold the console by reference, so it must outlive the returned DayProgress.
    progress.searchStopped = [&console](EventStatus status) { console.WriteLine(RiseSetMessage(status)); };
    progress.nextDate = [&console, endLine](const CalendarDate& date) {
        ShowProgressDate(console, date.month, date.day, date.year);
        if (endLine) console.WriteLine();
    };
    return progress;
}

void ShowSunCalculationScreen(Console& console) {
    console.Clear();
    console.WriteLine("CALCULATING SUNRISE/SUNSET");
    console.MoveTo(10, 1);
    console.Write("NOW CALCULATING");
}

}  // namespace vesperin
