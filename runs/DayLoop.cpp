#include "runs/DayLoop.h"

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "files/EventTable.h"

namespace vesperin {

void RunDayLoop(AstroContext& context, float latitudeRadians, const CalendarDate& firstDate, float dayCount,
                const DaySearch& search, const DayProgress& progress) {
    context.latitudeRadians = latitudeRadians;
    SetWorkingDate(context, firstDate);

    const float originDayNumber = ZeroHourDayNumber(context);
    // The table ends at slot 400; a longer run could file nothing more.
    for (float dayIndex = 0; dayIndex <= dayCount && dayIndex < kEventSlots; dayIndex = StoreFloat(double(dayIndex) + 1)) {
        const float dateDayNumber = ZeroHourDayNumber(context);
        const EventStatus status = search(context, StoreFloat(double(dateDayNumber) - originDayNumber));
        if (status != EventStatus::BothEvents && progress.searchStopped) progress.searchStopped(status);

        context.dayNumber = StoreFloat(double(dateDayNumber) + 1);
        DateFromDayNumber(context);
        context.day = Floor(context.day);
        if (progress.nextDate) progress.nextDate({context.month, context.day, context.year});
        ClearDateCaches(context);
    }
}

}  // namespace vesperin
