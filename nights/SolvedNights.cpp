#include "nights/SolvedNights.h"

#include <algorithm>
#include <cmath>

#include "astro/Calendar.h"
#include "ephemeris/DeltaT.h"
#include "files/EventFile.h"
#include "nights/BodyNights.h"
#include "nights/MoonlitHours.h"
#include "nights/NightPlan.h"

namespace vesperin {
namespace {

// Windows shorter than this are of dates a zone skips, days.
constexpr double kShortestWindowDays = 1.0 / 24;

// Events of one kind as UT day numbers, in time order.
using Instants = std::vector<double>;

// The four kinds the files hold.
enum FiledKind { kSunset, kSunrise, kMoonrise, kMoonset, kFiledKinds };

// The filed events of one column as UT day numbers: the cell of slot s with
// local time t lies at the first date's 0h + s + (t + zone) / 24. Empty cells
// (0 in time, azimuth and flag) and -1 (no event on the date) hold none.
Instants FiledInstants(const InitialValues& values, const EventTable& table, EventKind kind) {
    const bool rise = kind == EventKind::Rise;
    const auto& time = rise ? table.riseTime : table.setTime;
    const auto& azimuth = rise ? table.riseAzimuth : table.setAzimuth;
    const auto& flag = rise ? table.riseFlag : table.setFlag;
    const int slots = std::min(EventFileLines(values.dayCount), kEventSlots);
    const double first = FirstDateDayNumber(values);
    Instants instants;
    for (int s = 0; s < slots; ++s) {
        if (time[s] == 0 && azimuth[s] == 0 && flag[s] == 0) continue;
        if (time[s] < 0) continue;
        instants.push_back(first + s + (double(time[s]) + double(values.zoneHours)) / kHoursPerDay);
    }
    std::sort(instants.begin(), instants.end());
    return instants;
}

// Distance in minutes from each instant of `from` to the nearest of `to`
// (infinite if none), both in time order: one walk through both lists.
std::vector<double> NearestMinutes(const Instants& from, const Instants& to) {
    std::vector<double> minutes;
    minutes.reserve(from.size());
    std::size_t after = 0;  // the first of `to` not before t
    for (const double t : from) {
        while (after < to.size() && to[after] < t) ++after;
        double best = HUGE_VAL;
        if (after != to.size()) best = (to[after] - t) * kMinutesPerDay;
        if (after != 0) best = std::min(best, (t - to[after - 1]) * kMinutesPerDay);
        minutes.push_back(best);
    }
    return minutes;
}

// An instant rounded to the whole minute of its window, in hours from the start.
double RoundedHours(double dayNumber, double windowStart) {
    return std::round((dayNumber - windowStart) * kMinutesPerDay) / 60;
}

// The crossings of one series as the night's events.
void AddCrossings(const CrossingSeries& series, EventCode rising, EventCode falling, double windowStart,
                  NightInput& input) {
    for (const Crossing& c : series.crossings) {
        input.events.push_back({c.rising ? rising : falling, RoundedHours(DayNumberFromJulianDate(c.time), windowStart)});
    }
}

// The rises and sets of one series (not twilight) to the run's lists for the
// cross-check, as UT day numbers.
void AddInstants(const CrossingSeries& series, Instants& risingList, Instants& fallingList) {
    for (const Crossing& c : series.crossings) {
        (c.rising ? risingList : fallingList).push_back(DayNumberFromJulianDate(c.time));
    }
}

}  // namespace

DayNumberWindow WindowOf(const InitialValues& values, double zoneHours, int night) {
    // Local time is universal time less zoneHours.
    const double start = double(FirstDateDayNumber(values)) + night + (kWindowStartClock + zoneHours) / kHoursPerDay;
    return {start, start + kWindowHours / kHoursPerDay};
}

DayNumberWindow CivilWindowOf(const InitialValues& values, const CivilZone& zone, int night) {
    constexpr int kNoonMinutes = 12 * 60;
    return {zone.DayNumberOfCivil(DateOfNight(values, night), kNoonMinutes),
            zone.DayNumberOfCivil(DateOfNight(values, night + 1), kNoonMinutes)};
}

SolvedNights SolveNights(const InitialValues& values, const EventTable& moon, const EventTable& sun,
                         const PlanOptions& options) {
    const int slots = std::min(EventFileLines(values.dayCount), kEventSlots);
    const int nightCount = slots - 1;
    SolvedNights solved;
    if (nightCount <= 0) return solved;

    // The classic printout keeps the files' zone and astronomical twilight.
    const TwilightKind twilight = options.asFiled ? TwilightKind::Astronomical : options.twilight;
    const bool civil = options.civilZone && !options.asFiled;
    // A date the zone skips (Samoa's 2011 December 30) has no noon and no
    // night of its own: its window would be empty, and the night before
    // already runs to the next noon there is.
    std::vector<int> dates;  // the run's date of each night
    for (int k = 0; k < nightCount; ++k) {
        const DayNumberWindow window =
            civil ? CivilWindowOf(values, *options.civilZone, k) : WindowOf(values, values.zoneHours, k);
        if (window.end - window.start < kShortestWindowDays) continue;
        solved.windows.push_back(window);
        dates.push_back(k);
    }
    if (solved.windows.empty()) return solved;
    const DayNumberWindow& firstWindow = solved.windows.front();
    const DayNumberWindow& lastWindow = solved.windows.back();
    const SkyNodes nodes = BuildSkyNodes(JulianDateFromDayNumber(firstWindow.start) - 1,
                                         JulianDateFromDayNumber(lastWindow.end) + 1);
    const double firstYear = DecimalYear(JulianDateFromDayNumber(firstWindow.start));
    const double lastYear = DecimalYear(JulianDateFromDayNumber(lastWindow.end));
    solved.evidenceSound = firstYear >= kEvidenceFirstYear && lastYear <= kEvidenceLastYear;
    const SiteFrame site = MakeSiteFrame({double(values.longitude), double(values.latitude)});

    Instants solvedLists[kFiledKinds];
    for (std::size_t n = 0; n < solved.windows.size(); ++n) {
        const DayNumberWindow& window = solved.windows[n];
        const int k = dates[n];
        const double startJd = JulianDateFromDayNumber(window.start);
        const double endJd = JulianDateFromDayNumber(window.end);
        const SkyWindow sky = SolveSkyWindow(nodes, site, startJd, endJd, twilight);
        NightInput input;
        if (options.asFiled) {
            CollectEvents(sun, slots, k, EventKind::Set, EventCode::Sunset, input.events, input.markers);
            CollectEvents(sun, slots, k, EventKind::Rise, EventCode::Sunrise, input.events, input.markers);
            CollectEvents(moon, slots, k, EventKind::Rise, EventCode::Moonrise, input.events, input.markers);
            CollectEvents(moon, slots, k, EventKind::Set, EventCode::Moonset, input.events, input.markers);
            AddCrossings(sky.twilight, EventCode::TwilightStarts, EventCode::TwilightEnds, window.start, input);
        } else {
            // In this order: events of one minute keep it in the line.
            AddCrossings(sky.sun, EventCode::Sunrise, EventCode::Sunset, window.start, input);
            AddCrossings(sky.twilight, EventCode::TwilightStarts, EventCode::TwilightEnds, window.start, input);
            AddCrossings(sky.moon, EventCode::Moonrise, EventCode::Moonset, window.start, input);
            AddInstants(sky.sun, solvedLists[kSunrise], solvedLists[kSunset]);
            AddInstants(sky.moon, solvedLists[kMoonrise], solvedLists[kMoonset]);
        }
        input.sunUpAtStart = sky.sun.aboveAtStart;
        input.darkAtStart = sky.DarkAtStart();
        input.moonUpAtStart = sky.moon.aboveAtStart;
        input.illuminatedFraction = MoonIlluminatedFraction(nodes, (startJd + endJd) / 2);
        solved.nights.push_back(
            AssembleNight(DateOfNight(values, k), std::move(input), (window.end - window.start) * kHoursPerDay));
        solved.nights.back().weekday = WeekdayOfNight(values, k);
    }
    // The moonlit dark hours still good at the zenith, the moon through the
    // night, and the sky at the zenith at the middle of the longest dark span.
    if (!options.asFiled) {
        for (std::size_t n = 0; n < solved.windows.size(); ++n) {
            Night& night = solved.nights[n];
            const double startJd = JulianDateFromDayNumber(solved.windows[n].start);
            night.usableMoonlit =
                UsableMoonlit(nodes, site, startJd, Intersection(night.dark, night.moonUp), std::nullopt, options);
            night.usableMoonlitHours = TotalHours(night.usableMoonlit);
            const double windowHours = (solved.windows[n].end - solved.windows[n].start) * kHoursPerDay;
            for (int i = 0;; ++i) {
                const double hours = std::min(i * kMoonSampleHours, windowHours);
                const MoonlightAt light =
                    MoonlightAtPoint(nodes, site, startJd + hours / kHoursPerDay, std::nullopt, options.sky);
                night.moonSamples.push_back({hours, light.moonAltitudeDegrees, light.brighteningMagnitudes});
                if (hours == windowHours) break;
            }
            const Interval* longest = nullptr;
            for (const Interval& span : night.dark) {
                if (longest == nullptr || span.end - span.begin > longest->end - longest->begin) longest = &span;
            }
            if (longest == nullptr) continue;
            const double middle = (longest->begin + longest->end) / 2;
            const bool moonUp = std::any_of(night.moonUp.begin(), night.moonUp.end(),
                                            [&](const Interval& up) { return up.begin <= middle && middle < up.end; });
            night.skyMagnitude = moonUp ? MoonlightAtPoint(nodes, site, startJd + middle / kHoursPerDay, std::nullopt,
                                                           options.sky)
                                              .skyMagnitude
                                        : options.sky.darkZenithMagnitude;
        }
    }

    // The targets share the windows, the sun and the moon solved above; each
    // solves its own altitude only.
    std::vector<TargetWindow> targetWindows;
    for (std::size_t n = 0; n < solved.windows.size(); ++n) {
        targetWindows.push_back({solved.windows[n].start, solved.windows[n].end, &solved.nights[n]});
    }
    for (const TargetPlace& target : options.targets) {
        solved.targets.push_back(target.SolarSystem() ? SolveBodyTarget(nodes, site, targetWindows, target, options)
                                                      : SolveTarget(nodes, site, targetWindows, target, options));
    }
    if (options.asFiled) return solved;

    const Instants filedLists[kFiledKinds] = {
        FiledInstants(values, sun, EventKind::Set), FiledInstants(values, sun, EventKind::Rise),
        FiledInstants(values, moon, EventKind::Rise), FiledInstants(values, moon, EventKind::Set)};
    // Each instant of `from` (in time order) against the nearest of `to`: a
    // pair further apart than the cross-check marks the night the instant
    // lies in; the filed events are also counted in their file's agreement.
    auto check = [&](const Instants& from, const Instants& to, FileAgreement* agreement) {
        const std::vector<double> minutes = NearestMinutes(from, to);
        std::size_t started = 0;  // windows that start at or before the instant
        for (std::size_t i = 0; i < from.size(); ++i) {
            const double t = from[i];
            while (started < solved.windows.size() && solved.windows[started].start <= t) ++started;
            if (t < firstWindow.start || t >= lastWindow.end) continue;
            if (agreement != nullptr) {
                ++agreement->events;
                if (minutes[i] > kForeignEventMinutes) ++agreement->foreign;
            }
            if (minutes[i] > kCrossCheckMinutes) solved.nights[started - 1].fileDisagrees = true;
        }
    };
    for (int kind = 0; kind < kFiledKinds; ++kind) {
        FileAgreement& agreement = kind == kSunset || kind == kSunrise ? solved.sunFile : solved.moonFile;
        check(filedLists[kind], solvedLists[kind], &agreement);
        check(solvedLists[kind], filedLists[kind], nullptr);
    }
    return solved;
}

bool CheckFilesBelong(const SolvedNights& solved, RunError& error) {
    if (!solved.evidenceSound) return true;
    struct FileCase {
        const FileAgreement& agreement;
        const char* file;
        const char* program;
    };
    const FileCase cases[] = {{solved.sunFile, kSunFileName, "sunrise"}, {solved.moonFile, kMoonFileName, "moonrise"}};
    for (const FileCase& c : cases) {
        if (!c.agreement.Foreign()) continue;
        error.message = "Not from this run (" + std::to_string(c.agreement.foreign) + " of " +
                        std::to_string(c.agreement.events) + " events far from the site's); run " + c.program +
                        " again";
        error.subject = c.file;
        return false;
    }
    return true;
}

}  // namespace vesperin
