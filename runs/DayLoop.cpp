#include "runs/DayLoop.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <thread>
#include <vector>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "files/EventTable.h"

namespace vesperin {
namespace {

constexpr int kMostThreads = 4;

// Where the one-thread loop stands when it begins a date's search.
struct DateStart {
    CalendarDate date;
    float dayNumber = 0;
    float slot = 0;
};

// The date starts of the whole run and the date each pass steps to: the
// stepping depends on the dates alone, never on a search.
struct RunDates {
    std::array<DateStart, kEventSlots> starts;
    std::array<CalendarDate, kEventSlots> next;
    float endDayNumber = 0;  // the day number the last pass leaves
    int count = 0;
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
        dates.next[std::size_t(dates.count)] = {stepping.month, stepping.day, stepping.year};
        dates.endDayNumber = stepping.dayNumber;
        ++dates.count;
    }
}

void SearchDates(AstroContext& context, const RunDates& dates, int first, int end, const DaySearch& search,
                 EventStatus* statuses) {
    for (int i = first; i < end; ++i) {
        const DateStart& start = dates.starts[std::size_t(i)];
        SetWorkingDate(context, start.date);
        context.dayNumber = start.dayNumber;
        ClearDateCaches(context);
        statuses[i] = search(context, i);
    }
}

}  // namespace

int DefaultDayLoopThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(int(cores), 1, kMostThreads);
}

void RunDayLoop(AstroContext& context, float latitudeRadians, const CalendarDate& firstDate, float dayCount,
                const DaySearch& search, const DayFiling& file, const DayProgress& progress, int threads) {
    context.latitudeRadians = latitudeRadians;
    SetWorkingDate(context, firstDate);

    RunDates dates;
    StepDates(context, dayCount, dates);
    std::array<EventStatus, kEventSlots> statuses{};

    // Neighbouring dates on one thread, the last share on this one with the
    // caller's context. The number of threads does not depend on the run's
    // length, so neither does the memory the loop takes.
    const int shares = threads > 0 ? threads : DefaultDayLoopThreads();
    const auto shareStart = [&](int share) { return dates.count * share / shares; };
    {
        const auto searchShare = [&dates, &search, &statuses](AstroContext own, int first, int end) {
            SearchDates(own, dates, first, end, search, statuses.data());
        };
        std::vector<std::jthread> helpers;
        helpers.reserve(std::size_t(shares - 1));
        int ownFirst = shareStart(shares - 1);
        for (int share = 0; share + 1 < shares; ++share) {
            try {
                helpers.emplace_back(searchShare, context, shareStart(share), shareStart(share + 1));
            } catch (const std::system_error&) {
                ownFirst = shareStart(share);  // no thread to be had: the rest on this one
                break;
            }
        }
        SearchDates(context, dates, ownFirst, dates.count, search, statuses.data());
    }

    for (int i = 0; i < dates.count; ++i) {
        file(i, dates.starts[std::size_t(i)].slot);
        if (statuses[std::size_t(i)] != EventStatus::BothEvents && progress.searchStopped) {
            progress.searchStopped(statuses[std::size_t(i)]);
        }
        if (progress.nextDate) progress.nextDate(dates.next[std::size_t(i)]);
    }
    // The context ends where the last pass steps it: the date after the last, caches clear.
    if (dates.count > 0) {
        SetWorkingDate(context, dates.next[std::size_t(dates.count - 1)]);
        context.dayNumber = dates.endDayNumber;
        ClearDateCaches(context);
    }
}

}  // namespace vesperin
