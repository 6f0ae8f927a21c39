#include "runs/DayLoop.h"

#include <array>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "files/EventTable.h"

namespace vesperin {
namespace {

// Where the one-thread loop stands when it begins a date's search.
struct DateStart {
    CalendarDate date;
    float dayNumber = 0;
    float slot = 0;
};

// The date starts of the whole run, and after the last the date and day
// number its pass steps to: the stepping depends on the dates alone, never
// on a search.
struct RunDates {
    std::array<DateStart, kEventSlots + 1> starts;
    int count = 0;  // dates searched; starts[count] is where the last pass leaves the loop
};

void StepDates(const AstroContext& context, float dayCount, RunDates& dates) {
    AstroContext stepping = context;
    const float originDayNumber = ZeroHourDayNumber(stepping);
    // The table ends at slot 400; a longer run could file nothing more.
    for (float dayIndex = 0; dayIndex <= dayCount && dayIndex < kEventSlots; dayIndex = StoreFloat(double(dayIndex) + 1)) {
        const float dateDayNumber = ZeroHourDayNumber(stepping);
        DateStart& start = dates.starts[std::size_t(dates.count)];
        start.date = {stepping.month, stepping.day, stepping.year};
        start.dayNumber = stepping.dayNumber;
        start.slot = StoreFloat(double(dateDayNumber) - originDayNumber);

        stepping.dayNumber = StoreFloat(double(dateDayNumber) + 1);
        DateFromDayNumber(stepping);
        stepping.day = Floor(stepping.day);
        ++dates.count;
    }
    dates.starts[std::size_t(dates.count)].date = {stepping.month, stepping.day, stepping.year};
    dates.starts[std::size_t(dates.count)].dayNumber = stepping.dayNumber;
}

}  // namespace

void RunDayLoop(AstroContext& context, float latitudeRadians, const CalendarDate& firstDate, float dayCount,
                const DaySearch& search, const DayFiling& file, const DayProgress& progress) {
    context.latitudeRadians = latitudeRadians;
    SetWorkingDate(context, firstDate);

    RunDates dates;
    StepDates(context, dayCount, dates);
    for (int i = 0; i < dates.count; ++i) {
        const DateStart& start = dates.starts[std::size_t(i)];
        SetWorkingDate(context, start.date);
        context.dayNumber = start.dayNumber;
        ClearDateCaches(context);
        const EventStatus status = search(context);
        file(start.slot);
        if (status != EventStatus::BothEvents && progress.searchStopped) progress.searchStopped(status);
        if (progress.nextDate) progress.nextDate(dates.starts[std::size_t(i) + 1].date);
    }
    // The context ends where the last pass steps it: the date after the last, caches clear.
    if (dates.count > 0) {
        SetWorkingDate(context, dates.starts[std::size_t(dates.count)].date);
        context.dayNumber = dates.starts[std::size_t(dates.count)].dayNumber;
        ClearDateCaches(context);
    }
}

}  // namespace vesperin
