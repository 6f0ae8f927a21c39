/*
 * Builds the plan of a run, one Night per date, by one of two routes. As filed, ComputeNights
 * collects the tables' sun and moon events for each window, adds twilight, the state at the
 * window's start and the moon's lit fraction, and hands them to AssembleNight. Otherwise
 * SolveNights supplies nights and windows, and CheckFilesBelong must accept them. Nights and
 * windows share their index on both routes, and the caller's plan is replaced only after
 * everything has succeeded.
 */
#include "night/NightPlan.h"

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Angles.h"
#include "night/PlanChart.h"
#include "night/PlanText.h"
#include "night/SolvedNights.h"
#include "night/SkyAltitude.h"
#include "night/Twilight.h"
#include "files/EventFile.h"
#include "files/SafeFile.h"
#include "sun/SunSearch.h"

namespace vesperin {

NightDate NightDateOf(float zeroHourDayNumber) {
    AstroContext scratch;
    scratch.dayNumber = zeroHourDayNumber;
    DateFromDayNumber(scratch);
    NightDate date;
    date.year = int(scratch.year);
    date.month = int(scratch.month);
    date.day = int(Floor(scratch.day));
    // Julian Date 0 fell on a Monday.
    const long julianDay = std::lround(std::floor(double(zeroHourDayNumber) + 2415020 + 0.5));
    // Sunday is 0: 1899 December 31 has day number -0.5, Julian day 2415020, and 2415021 divides
    // by 7. The second remainder keeps dates before Julian day 0 from giving a negative weekday.
    date.weekday = int(((julianDay + 1) % 7 + 7) % 7);
    return date;
}

// The zone is added because UT is local time plus zoneHours: noon in zone 5 is 17h UT, 17/24 of a
// day after 0h.
NightWindowBounds WindowOf(const InitialValues& values, int night) {
    // Local time is universal time less zoneHours.
    const double start =
        double(FirstDateDayNumber(values)) + night + (kWindowStartClock + double(values.zoneHours)) / 24;
    return {start, start + kWindowHours / 24};
}

std::vector<Night> ComputeNights(const InitialValues& parameters, const EventTable& moon, const EventTable& sun,
                                 AstroContext& context) {
    const InitialValues& values = parameters;
    const int slots = EventFileLines(values.dayCount);
    const Site site{values.longitude, values.latitudeRadians};
    const float first = FirstDateDayNumber(values);

    std::vector<Night> nights;
    // A window runs into the following date, so the last slot starts no night of its own.
    for (int k = 0; k + 1 < slots; ++k) {
        const NightWindowBounds window = WindowOf(values, k);
        NightInput input;
        CollectEvents(sun, slots, k, EventKind::Set, EventCode::Sunset, input.events, input.markers);
        CollectEvents(sun, slots, k, EventKind::Rise, EventCode::Sunrise, input.events, input.markers);
        CollectEvents(moon, slots, k, EventKind::Rise, EventCode::Moonrise, input.events, input.markers);
        CollectEvents(moon, slots, k, EventKind::Set, EventCode::Moonset, input.events, input.markers);

        const TwilightWindow twilight = AstronomicalTwilight(context, site, window.start, window.end);
        input.darkAtStart = twilight.darkAtStart;
        for (const AltitudeCrossing& crossing : twilight.crossings) {
            input.events.push_back({crossing.rising ? EventCode::TwilightStarts : EventCode::TwilightEnds,
                                    (crossing.dayNumber - window.start) * 24});
        }
        // Events tell only of changes, so what is up when the window opens has to be worked out
        // from the sky at that instant.
        input.sunUpAtStart = SunAltitude(context, site, window.start) > -double(kSunVerticalShift);
        input.moonUpAtStart = MoonAt(context, site, window.start).Up();
        input.illuminatedFraction = MoonAt(context, site, (window.start + window.end) / 2).illuminatedFraction;

        // The limit ReadPlanParameters puts on the first date is what keeps these half-day numbers
        // distinct in single precision.
        nights.push_back(AssembleNight(NightDateOf(float(double(first) + k)), std::move(input)));
    }
    return nights;
}

bool ReadNightPlan(const NightPlanOptions& options, NightPlan& plan, RunError& error) {
    NightPlan read;
    if (!ReadPlanParameters(read.parameters, error)) return false;
    const int lines = EventFileLines(read.parameters.dayCount);
    // MOON.DAT's fault is the one reported when both files have one.
    auto readTables = [&](EventTable& moon, EventTable& sun) {
        return ReadEventFile(kMoonFileName, lines, moon, error) && ReadEventFile(kSunFileName, lines, sun, error);
    };
    if (options.asFiled) {
        EventTable moon;
        EventTable sun;
        if (!readTables(moon, sun)) return false;
        AstroContext context;
        read.nights = ComputeNights(read.parameters, moon, sun, context);
        for (std::size_t k = 0; k < read.nights.size(); ++k) read.windows.push_back(WindowOf(read.parameters, int(k)));
    } else {
        bool tablesRead = false;
        SolvedNights solved = SolveNights(read.parameters, readTables, options, tablesRead);
        // When the tables were not read the test stops there, so CheckFilesBelong is not asked
        // about nights without tables.
        if (!tablesRead || !CheckFilesBelong(solved, error)) return false;
        read.nights = std::move(solved.nights);
        for (const DayNumberWindow& window : solved.windows) read.windows.push_back({window.start, window.end});
        read.legend.solved = true;
        read.legend.twilight = options.twilight;
        // The header and the chart speak the plan's civil time.
        if (options.zoneHours) read.parameters.zoneHours = float(*options.zoneHours);
    }
    // The date comes from month, day and year alone, so a zone replaced above does not shift it.
    read.firstDate = NightDateOf(FirstDateDayNumber(read.parameters));
    plan = std::move(read);
    return true;
}

}  // namespace vesperin
