/*
 * Builds the night plan of a run and answers questions of date and clock about it. Tables computed
 * in memory and tables read from files both go through MakePlan, which checks the run, solves the
 * nights, compares them with the tables where asked, pairs each night with its window and keeps
 * the civil clock's changes over the whole span. A failed check ends the work with the reason in
 * `error`, and the caller's plan is replaced only at the very end. A plan as filed skips the
 * cross-check and the civil clock.
 */
#include "nights/NightPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "files/EventFile.h"
#include "nights/SolvedNights.h"

namespace vesperin {
namespace {

// Day numbers up to this size (about 11000 years either side of 1900) stay
// whole and half days apart in single precision.
constexpr double kLargestDayNumber = 4194304;

bool CheckPlanRun(const RunParameters& run, RunError& error) {
    // Written as a negated less-than so that a day number that is NaN is refused too.
    if (!(std::fabs(double(FirstDateDayNumber(run))) < kLargestDayNumber)) {
        error = {"First date out of range in items 4 to 6", kInitialFileName};
        return false;
    }
    // One night fewer than the tables' lines: a night's morning events stand under the next date,
    // so the last line only closes the last night.
    if (!WithinPlanYears(FirstDateDayNumber(run), EventFileLines(run.dayCount) - 1)) {
        error = {PlanYearsText() + ", not the run's in items 4 to 6", kInitialFileName};
        return false;
    }
    return CheckSiteRanges(run.longitude, run.latitude, run.zoneHours, {2, 8, 7}, kInitialFileName, error);
}

std::string Limit(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::string PlanYearsText() {
    return "The plan covers the nights from " + IsoDate(kFirstPlanDate) + " to " + IsoDate(kLastPlanDate);
}

bool WithinPlanYears(double firstDayNumber, int nights) {
    const double first = DayNumberOfNoon(kFirstPlanDate) - 0.5;
    const double last = DayNumberOfNoon(kLastPlanDate) - 0.5;
    // Three nights from 2500-12-29 end on the 31st and pass, four do not; zero nights are judged
    // as one.
    return firstDayNumber >= first && firstDayNumber + std::max(nights - 1, 0) <= last;
}

bool CheckSiteRanges(double longitude, double latitude, double zoneHours, const SiteItems& items,
                     const std::string& file, RunError& error) {
    const struct {
        double value;
        double limit;
        const char* what;
        int item;
    } checks[] = {
        {longitude, kLargestLongitude, "Longitude beyond %s degrees", items.longitude},
        {latitude, kLargestLatitude, "Latitude beyond %s degrees", items.latitude},
        {zoneHours, kLargestZoneHours, "Zone of more than %s hours", items.zone},
    };
    for (const auto& check : checks) {
        // The limits themselves pass; NaN fails the comparison and so is reported as out of range.
        if (std::fabs(check.value) <= check.limit) continue;
        char message[64];
        std::snprintf(message, sizeof message, check.what, Limit(check.limit).c_str());
        error = {std::string(message) + " in item " + std::to_string(check.item), file};
        return false;
    }
    return true;
}

int NightPlan::OffsetMinutes(double dayNumber) const {
    if (clock && dayNumber >= clock->from && dayNumber < clock->to) {
        int offset = clock->offsetMinutes;
        for (const ClockChange& change : clock->changes) {
            // A change counts from its own instant, and the break needs the list in time order:
            // with 60 before a change to 120 at day D, D itself gives 120 and a moment earlier 60.
            if (change.dayNumber > dayNumber) break;
            offset = change.afterMinutes;
        }
        return offset;
    }
    if (options.civilZone && !options.asFiled) return options.civilZone->OffsetAt(dayNumber).minutes;
    // zoneHours is UT less local time, hence the sign: 7 gives -420 and 5.75 gives -345.
    return int(std::lround(-double(run.zoneHours) * 60));
}

LocalMinute NightPlan::LocalAt(double dayNumber) const { return LocalMinuteOf(dayNumber, OffsetMinutes(dayNumber)); }

std::vector<Interval> MoonFreeDarkSpans(const PlanNight& night) {
    std::vector<Interval> free;
    for (const Interval& dark : night.night.dark) {
        // The end of what is settled so far; moonUp must be in time order. Dark 6 to 16 with the
        // moon up 4 to 8 and 12 to 14 moves it from 6 to 8 to 14 and leaves 8 to 12 and 14 to 16.
        double since = dark.begin;
        for (const Interval& up : night.night.moonUp) {
            if (up.end <= since || up.begin >= dark.end) continue;
            if (up.begin > since) free.push_back({since, up.begin});
            since = std::max(since, up.end);
        }
        if (dark.end > since) free.push_back({since, dark.end});
    }
    return free;
}

float FirstDateDayNumber(const RunParameters& run) {
    AstroContext date;
    SetWorkingDate(date, {run.month, run.day, run.year});
    return ZeroHourDayNumber(date);
}

CivilDate DateOfNight(const RunParameters& run, int night) {
    AstroContext scratch;
    scratch.dayNumber = float(double(FirstDateDayNumber(run)) + night);
    DateFromDayNumber(scratch);
    return {int(scratch.year), int(scratch.month), int(Floor(scratch.day))};
}

namespace {

// The plan; tables read from files are refused when they belong to another
// run (`checkFiles`).
bool MakePlan(const RunParameters& run, const EventTable& moon, const EventTable& sun, const PlanOptions& options,
              bool checkFiles, NightPlan& plan, RunError& error) {
    if (!CheckPlanRun(run, error)) return false;
    SolvedNights solved = SolveNights(run, moon, sun, options);
    // The cross-check only where it is shown (the ! mark) or where the files
    // may be another run's.
    if (!options.asFiled && (checkFiles || options.crossCheck)) CrossCheckNights(run, moon, sun, solved);
    // The condition above has made the cross-check run by now, even with options.crossCheck off.
    if (checkFiles && !options.asFiled && !CheckFilesBelong(solved, error)) return false;
    NightPlan made;
    made.run = run;
    made.options = options;
    made.nights.reserve(solved.nights.size());
    for (std::size_t k = 0; k < solved.nights.size(); ++k) {
        // Night k and window k belong together, so both lists must run in step.
        PlanNight night{std::move(solved.nights[k]), solved.windows[k].start, solved.windows[k].end, {}};
        if (options.civilZone && !options.asFiled) {
            night.clockChanges = options.civilZone->ChangesBetween(night.start, night.end);
        }
        made.nights.push_back(std::move(night));
    }
    made.targets = std::move(solved.targets);
    if (options.civilZone && !options.asFiled && !made.nights.empty()) {
        NightPlan::ClockSpan span;
        // A day's margin either side lets times just outside the windows use the stored clock as
        // well.
        span.from = made.nights.front().start - 1;
        span.to = made.nights.back().end + 1;
        span.offsetMinutes = options.civilZone->OffsetAt(span.from).minutes;
        span.changes = options.civilZone->ChangesBetween(span.from, span.to);
        made.clock = std::move(span);
    }
    // This also clears `place`, which is not set here: a caller that wants it must fill it in
    // afterwards.
    plan = std::move(made);
    return true;
}

}  // namespace

int WeekdayOfNight(const RunParameters& run, int night) {
    // Julian Day 0 began on a Monday.
    const double dayNumber = double(float(double(FirstDateDayNumber(run)) + night));
    const long julianDay = std::lround(std::floor(dayNumber + kDayNumberEpochJulianDate + 0.5));
    // The second remainder keeps days before Julian Day 0 within 0 to 6. Day 2451545 gives 2451546
    // % 7 = 6, a Saturday.
    return int(((julianDay + 1) % 7 + 7) % 7);
}

bool MakeNightPlan(const RunParameters& run, const EventTable& moon, const EventTable& sun,
                   const PlanOptions& options, NightPlan& plan, RunError& error) {
    return MakePlan(run, moon, sun, options, false, plan, error);
}

bool ReadNightPlan(const PlanOptions& options, NightPlan& plan, RunError& error) {
    RunParameters run;
    // The run is checked before its dayCount decides how many lines are read.
    if (!ReadInitialFile(run, error) || !CheckPlanRun(run, error)) return false;
    const int lines = EventFileLines(run.dayCount);
    // MOON.DAT's fault is the one reported when both files have one.
    EventTable moon;
    EventTable sun;
    if (!ReadEventFile(kMoonFileName, lines, moon, error) || !ReadEventFile(kSunFileName, lines, sun, error)) {
        return false;
    }
    return MakePlan(run, moon, sun, options, true, plan, error);
}

}  // namespace vesperin
