/*
 * Turns the parameters and the event tables of moon and sun into one record per night, then prints
 * and writes the plan. RunNightplan reads the parameters first, since their day count fixes how
 * many lines both event files must have. ComputeNights then joins the file events of each window
 * with the twilight crossings and the state of sun and moon at its start, found through the one
 * context it is given. A failed read ends the run before the plan files are begun.
 */
#include "report/NightPlan.h"

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Angles.h"
#include "report/PlanChart.h"
#include "report/PlanText.h"
#include "report/SkyAltitude.h"
#include "report/Twilight.h"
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
    // Sunday is 0: day number 0.5 gives Julian day 2415021, and (2415021 + 1) % 7 is 1, a Monday.
    // The second remainder keeps dates before Julian day 0 within 0 to 6.
    date.weekday = int(((julianDay + 1) % 7 + 7) % 7);
    return date;
}

NightWindowBounds WindowOf(const InitialValues& values, int night) {
    // Local time is universal time less zoneHours.
    const double start =
        double(FirstDateDayNumber(values)) + night + (kWindowStartClock + double(values.zoneHours)) / 24;
    // With zoneHours 7, local noon is 19:00 UT, so the window starts 19/24 of a day after 0h UT of
    // its date.
    return {start, start + kWindowHours / 24};
}

std::vector<Night> ComputeNights(const PlanParameters& parameters, const EventTable& moon, const EventTable& sun,
                                 AstroContext& context) {
    const InitialValues& values = parameters.initial;
    const int slots = EventFileLines(values.dayCount);
    const Site site{values.longitude, values.latitudeRadians};
    const float first = FirstDateDayNumber(values);

    std::vector<Night> nights;
    // A night spans two dates, so there is one night fewer than slots: a day count of 3 gives 4
    // slots and 3 nights, and a day count of 0 gives none.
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
        input.sunUpAtStart = SunAltitude(context, site, window.start) > -double(kSunVerticalShift);
        input.moonUpAtStart = MoonAt(context, site, window.start).Up();
        // Taken at the middle of the window so that one figure serves the whole night.
        input.illuminatedFraction = MoonAt(context, site, (window.start + window.end) / 2).illuminatedFraction;

        nights.push_back(AssembleNight(NightDateOf(float(double(first) + k)), std::move(input)));
    }
    return nights;
}

int RunNightplan(Console& console) {
    console.WriteLine("Night plan");
    RunError error;
    PlanParameters parameters;
    if (!ReadPlanParameters(parameters, error)) return ReportRunError(console, error);
    const int lines = EventFileLines(parameters.initial.dayCount);
    EventTable moon;
    EventTable sun;
    if (!ReadEventFile(kMoonFileName, lines, moon, error) || !ReadEventFile(kSunFileName, lines, sun, error)) {
        return ReportRunError(console, error);
    }

    AstroContext context;
    const std::vector<Night> nights = ComputeNights(parameters, moon, sun, context);
    // Worked out from the parameters because nights is empty when the day count is 0.
    const NightDate firstDate = NightDateOf(FirstDateDayNumber(parameters.initial));

    console.WriteLine("Site: " + parameters.siteName);
    console.WriteLine(ColumnHeadings());
    for (const Night& night : nights) console.WriteLine(NightLine(night));

    OutputFile text(kPlanTextFileName);
    text.Append(PlanText(parameters, firstDate, nights));
    if (!text.Commit(error)) return ReportRunError(console, error);
    OutputFile chart(kPlanChartFileName);
    chart.Append(PlanChart(parameters, nights));
    if (!chart.Commit(error)) return ReportRunError(console, error);
    console.WriteLine(std::string(kPlanTextFileName) + " and " + kPlanChartFileName + " written");
    return 0;
}

}  // namespace vesperin
