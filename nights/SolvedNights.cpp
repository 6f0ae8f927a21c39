#include "nights/SolvedNights.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "astro/Calendar.h"
#include "ephemeris/DeltaT.h"
#include "ephemeris/SkyEvents.h"
#include "ephemeris/TopocentricMoon.h"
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

// The filed events of one column as UT day numbers: the cell of slot s with
// local time t lies at the first date's 0h + s + (t + zone) / 24. Empty cells
// (0 in time, azimuth and flag) and -1 (no event on the date) hold none.
Instants FiledInstants(const RunParameters& values, const EventTable& table, EventKind kind) {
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

// The rises and sets of one series (not twilight), as UT day numbers.
void AddInstants(const CrossingSeries& series, std::vector<double>& risingList, std::vector<double>& fallingList) {
    for (const Crossing& c : series.crossings) {
        (c.rising ? risingList : fallingList).push_back(DayNumberFromJulianDate(c.time));
    }
}

// The sky every stage works on: the nodes over the run's windows and the site.
struct RunSky {
    SkyNodes nodes;
    SiteFrame site;
};

// Stage 1: the window of each night, and the run's date of each. A date the
// zone skips (Samoa's 2011 December 30) has no noon and no night of its own:
// its window would be empty, and the night before already runs to the next
// noon there is.
void SolveWindows(const RunParameters& values, const PlanOptions& options, int nightCount, SolvedNights& solved,
                  std::vector<int>& dates) {
    const bool civil = options.civilZone && !options.asFiled;
    solved.windows.reserve(std::size_t(nightCount));
    dates.reserve(std::size_t(nightCount));
    for (int k = 0; k < nightCount; ++k) {
        const DayNumberWindow window =
            civil ? CivilWindowOf(values, *options.civilZone, k) : WindowOf(values, values.zoneHours, k);
        if (window.end - window.start < kShortestWindowDays) continue;
        solved.windows.push_back(window);
        dates.push_back(k);
    }
}

// Stage 2: the sun, twilight and moon of each window: solved, or in a plan
// as filed the rises and sets of the files with solved twilight.
void SolveSunAndMoon(const RunParameters& values, const EventTable& moon, const EventTable& sun,
                     const PlanOptions& options, const RunSky& sky, const std::vector<int>& dates,
                     SolvedNights& solved) {
    const int slots = std::min(EventFileLines(values.dayCount), kEventSlots);
    // The classic printout keeps the files' zone and astronomical twilight.
    const TwilightKind twilight = options.asFiled ? TwilightKind::Astronomical : options.twilight;
    solved.nights.reserve(solved.windows.size());
    for (std::size_t n = 0; n < solved.windows.size(); ++n) {
        const DayNumberWindow& window = solved.windows[n];
        const int k = dates[n];
        const double startJd = JulianDateFromDayNumber(window.start);
        const double endJd = JulianDateFromDayNumber(window.end);
        const SkyWindow events = SolveSkyWindow(sky.nodes, sky.site, startJd, endJd, twilight);
        NightInput input;
        if (options.asFiled) {
            CollectEvents(sun, slots, k, EventKind::Set, EventCode::Sunset, input.events, input.markers);
            CollectEvents(sun, slots, k, EventKind::Rise, EventCode::Sunrise, input.events, input.markers);
            CollectEvents(moon, slots, k, EventKind::Rise, EventCode::Moonrise, input.events, input.markers);
            CollectEvents(moon, slots, k, EventKind::Set, EventCode::Moonset, input.events, input.markers);
            AddCrossings(events.twilight, EventCode::TwilightStarts, EventCode::TwilightEnds, window.start, input);
        } else {
            // In this order: events of one minute keep it in the line.
            AddCrossings(events.sun, EventCode::Sunrise, EventCode::Sunset, window.start, input);
            AddCrossings(events.twilight, EventCode::TwilightStarts, EventCode::TwilightEnds, window.start, input);
            AddCrossings(events.moon, EventCode::Moonrise, EventCode::Moonset, window.start, input);
            AddInstants(events.sun, solved.events.sunrises, solved.events.sunsets);
            AddInstants(events.moon, solved.events.moonrises, solved.events.moonsets);
        }
        input.sunUpAtStart = events.sun.aboveAtStart;
        input.darkAtStart = events.DarkAtStart();
        input.moonUpAtStart = events.moon.aboveAtStart;
        input.illuminatedFraction = MoonIlluminatedFraction(sky.nodes, (startJd + endJd) / 2);
        solved.nights.push_back(
            AssembleNight(DateOfNight(values, k), std::move(input), (window.end - window.start) * kHoursPerDay));
        solved.nights.back().weekday = WeekdayOfNight(values, k);
    }
}

// The moon through a night for the chart, on a grid of kMoonSampleHours from
// the window's start (and its end): the altitude for the curve, and at the
// ends of each stretch of kMoonShadeHours that meets moonlit dark time,
// where the chart shades the sky by it, the brightening at the zenith (and
// between them where its shade step changes). While the moon is up, and an
// hour either side, the curve takes a sample every kMoonCurveHours, and
// halves the step down to the grid where the bend of the moon's path, from
// the neighbouring samples, would put a straight line more than
// kMoonCurveToleranceDegrees off it.
std::vector<MoonSample> SampleMoon(const RunSky& sky, const PlanOptions& options, double startJd,
                                   double windowHours, const std::vector<Interval>& moonUp,
                                   const std::vector<Interval>& moonlitDark) {
    const std::size_t cells = std::size_t(std::ceil(windowHours / kMoonSampleHours));
    const auto hoursOf = [&](std::size_t i) { return std::min(double(i) * kMoonSampleHours, windowHours); };
    // The shade's stretches of kMoonShadeHours that meet moonlit dark time,
    // by their first grid point.
    constexpr std::size_t kShadeCells = std::size_t(kMoonShadeHours / kMoonSampleHours);
    const auto stretchEnd = [&](std::size_t first) { return std::min(first + kShadeCells, cells); };
    std::vector<char> shadedStretch(cells + 1, 0);
    for (const Interval& span : moonlitDark) {
        for (std::size_t i = 0; i < cells; i += kShadeCells) {
            if (std::min(span.end, hoursOf(stretchEnd(i))) > std::max(span.begin, hoursOf(i))) shadedStretch[i] = 1;
        }
    }
    // A grid point in a shaded stretch or at an end of one.
    const auto shaded = [&](std::size_t i) {
        const std::size_t first = i - i % kShadeCells;
        return shadedStretch[first] || (i == first && i >= kShadeCells && shadedStretch[i - kShadeCells]);
    };
    std::vector<std::optional<MoonSample>> at(cells + 1);
    const auto sample = [&](std::size_t i) {
        if (at[i]) return;
        const double hours = hoursOf(i);
        const double jd = startJd + hours / kHoursPerDay;
        const MoonFromSite moon = TopocentricMoon(sky.nodes, sky.site, jd);
        // At the ends of a shaded stretch, or inside one (halved for the
        // shade, or for the curve's bend).
        if (shaded(i)) {
            const MoonlightAt light = MoonlightAtPoint(sky.nodes, jd, moon, std::nullopt, options.sky);
            at[i] = MoonSample{hours, light.moonAltitudeDegrees, light.brighteningMagnitudes};
        } else {
            at[i] = MoonSample{hours, MoonAltitudeDegrees(moon), 0};
        }
    };
    // The curve's hourly samples while the moon is up, and the last before
    // and the first after, where it crosses the horizon.
    constexpr std::size_t kCurveCells = std::size_t(kMoonCurveHours / kMoonSampleHours);
    const auto nearUp = [&](std::size_t i) {
        return std::any_of(moonUp.begin(), moonUp.end(), [&](const Interval& up) {
            return hoursOf(i) >= up.begin - kMoonCurveHours && hoursOf(i) <= up.end + kMoonCurveHours;
        });
    };
    for (std::size_t i = 0; i < cells; i += kShadeCells) {
        if (!shadedStretch[i]) continue;
        sample(i);
        sample(stretchEnd(i));
    }
    std::vector<std::size_t> coarse;
    for (std::size_t i = 0; i <= cells; ++i) {
        if ((i % kCurveCells == 0 || i == cells) && nearUp(i)) coarse.push_back(i);
    }
    for (const std::size_t i : coarse) sample(i);
    for (std::size_t i = 0; i < cells; i += kShadeCells) {
        const std::size_t j = stretchEnd(i);
        if (!shadedStretch[i] || ShadeStep(at[i]->brighteningMagnitudes) == ShadeStep(at[j]->brighteningMagnitudes)) {
            continue;
        }
        for (std::size_t k = i + 1; k < j; ++k) sample(k);
    }
    // The second divided difference of three samples: the path's bend,
    // degrees an hour per hour.
    const auto bendOf = [&](std::size_t a, std::size_t b, std::size_t c) {
        const MoonSample& p = *at[a];
        const MoonSample& q = *at[b];
        const MoonSample& r = *at[c];
        const double before = (q.altitudeDegrees - p.altitudeDegrees) / (q.hours - p.hours);
        const double after = (r.altitudeDegrees - q.altitudeDegrees) / (r.hours - q.hours);
        return std::fabs(2 * (after - before) / (r.hours - p.hours));
    };
    // Below the horizon the curve is not drawn: a stretch wholly under it
    // keeps its hourly samples.
    const auto under = [&](std::size_t i) { return at[i]->altitudeDegrees < -kMoonCurveHorizonDegrees; };
    const auto refine = [&](const auto& self, std::size_t a, std::size_t b, double bend) -> void {
        const double step = hoursOf(b) - hoursOf(a);
        if (b - a < 2 || bend * step * step / 8 <= kMoonCurveToleranceDegrees || (under(a) && under(b))) return;
        const std::size_t middle = (a + b) / 2;
        sample(middle);
        self(self, a, middle, bend);
        self(self, middle, b, bend);
    };
    for (std::size_t k = 0; k + 1 < coarse.size(); ++k) {
        if (coarse[k + 1] - coarse[k] > kCurveCells) continue;  // the moon down between
        double bend = 0;
        if (k > 0) bend = std::max(bend, bendOf(coarse[k - 1], coarse[k], coarse[k + 1]));
        if (k + 2 < coarse.size()) bend = std::max(bend, bendOf(coarse[k], coarse[k + 1], coarse[k + 2]));
        refine(refine, coarse[k], coarse[k + 1], bend);
    }
    std::vector<MoonSample> samples;
    for (const std::optional<MoonSample>& s : at) {
        if (s) samples.push_back(*s);
    }
    return samples;
}

// Stage 3 (solved plans): the moonlit dark hours still good at the zenith,
// the moon through the night, and the sky at the zenith at the middle of the
// longest dark span.
void SolveMoonlight(const PlanOptions& options, const RunSky& sky, SolvedNights& solved) {
    for (std::size_t n = 0; n < solved.windows.size(); ++n) {
        Night& night = solved.nights[n];
        const double startJd = JulianDateFromDayNumber(solved.windows[n].start);
        const std::vector<Interval> moonlitDark = Intersection(night.dark, night.moonUp);
        night.usableMoonlit = UsableMoonlit(sky.nodes, sky.site, startJd, moonlitDark, std::nullopt, options);
        night.usableMoonlitHours = TotalHours(night.usableMoonlit);
        night.moonSamples = SampleMoon(sky, options, startJd,
                                       (solved.windows[n].end - solved.windows[n].start) * kHoursPerDay, night.moonUp,
                                       moonlitDark);
        const Interval* longest = nullptr;
        for (const Interval& span : night.dark) {
            if (longest == nullptr || span.end - span.begin > longest->end - longest->begin) longest = &span;
        }
        if (longest == nullptr) continue;
        const double middle = (longest->begin + longest->end) / 2;
        const bool moonUp = std::any_of(night.moonUp.begin(), night.moonUp.end(),
                                        [&](const Interval& up) { return up.begin <= middle && middle < up.end; });
        night.skyMagnitude =
            moonUp ? MoonlightAtPoint(sky.nodes, sky.site, startJd + middle / kHoursPerDay, std::nullopt, options.sky)
                         .skyMagnitude
                   : options.sky.darkZenithMagnitude;
    }
}

// Stage 4: each target over the windows; it shares the sun and the moon
// solved above and solves its own altitude only.
void SolveTargets(const PlanOptions& options, const RunSky& sky, SolvedNights& solved) {
    std::vector<TargetWindow> windows;
    windows.reserve(solved.windows.size());
    for (std::size_t n = 0; n < solved.windows.size(); ++n) {
        windows.push_back({solved.windows[n].start, solved.windows[n].end, &solved.nights[n]});
    }
    solved.targets.reserve(options.targets.size());
    // What the planets and the Moon share, once for all of them.
    const auto any = [&](auto holds) { return std::any_of(options.targets.begin(), options.targets.end(), holds); };
    const BrightBodySky bright =
        any([](const TargetPlace& t) { return t.SolarSystem(); })
            ? PrepareBrightBodies(sky.nodes, sky.site, windows,
                                  any([](const TargetPlace& t) { return t.kind == TargetKind::Planet; }))
            : BrightBodySky{};
    for (const TargetPlace& target : options.targets) {
        solved.targets.push_back(target.SolarSystem() ? SolveBodyTarget(sky.nodes, bright, sky.site, windows, target, options)
                                                      : SolveTarget(sky.nodes, sky.site, windows, target, options));
    }
}

}  // namespace

DayNumberWindow WindowOf(const RunParameters& values, double zoneHours, int night) {
    // Local time is universal time less zoneHours.
    const double start = double(FirstDateDayNumber(values)) + night + (kWindowStartClock + zoneHours) / kHoursPerDay;
    return {start, start + kWindowHours / kHoursPerDay};
}

DayNumberWindow CivilWindowOf(const RunParameters& values, const CivilZone& zone, int night) {
    constexpr int kNoonMinutes = 12 * 60;
    return {zone.DayNumberOfCivil(DateOfNight(values, night), kNoonMinutes),
            zone.DayNumberOfCivil(DateOfNight(values, night + 1), kNoonMinutes)};
}

SolvedNights SolveNights(const RunParameters& values, const EventTable& moon, const EventTable& sun,
                         const PlanOptions& options) {
    const int slots = std::min(EventFileLines(values.dayCount), kEventSlots);
    SolvedNights solved;
    std::vector<int> dates;  // the run's date of each night
    SolveWindows(values, options, slots - 1, solved, dates);
    if (solved.windows.empty()) return solved;
    const double firstJd = JulianDateFromDayNumber(solved.windows.front().start);
    const double lastJd = JulianDateFromDayNumber(solved.windows.back().end);
    solved.evidenceSound = DecimalYear(firstJd) >= kEvidenceFirstYear && DecimalYear(lastJd) <= kEvidenceLastYear;
    RunSky sky{BuildSkyNodes(firstJd - 1, lastJd + 1),
               MakeSiteFrame({double(values.longitude), double(values.latitude)})};
    SolveSunAndMoon(values, moon, sun, options, sky, dates, solved);
    if (!options.asFiled) SolveMoonlight(options, sky, solved);
    SolveTargets(options, sky, solved);
    solved.nodes = std::move(sky.nodes);
    solved.site = sky.site;
    return solved;
}

void CrossCheckNights(const RunParameters& values, const EventTable& moon, const EventTable& sun,
                      SolvedNights& solved) {
    if (solved.windows.empty()) return;
    const double firstStart = solved.windows.front().start;
    const double lastEnd = solved.windows.back().end;
    // Each instant of `from` (in time order) against the nearest of `to`: a
    // pair further apart than the cross-check marks the night the instant
    // lies in; the filed events are also counted in their file's agreement.
    auto check = [&](const Instants& from, const Instants& to, FileAgreement* agreement) {
        const std::vector<double> minutes = NearestMinutes(from, to);
        std::size_t started = 0;  // windows that start at or before the instant
        for (std::size_t i = 0; i < from.size(); ++i) {
            const double t = from[i];
            while (started < solved.windows.size() && solved.windows[started].start <= t) ++started;
            if (t < firstStart || t >= lastEnd) continue;
            if (agreement != nullptr) {
                ++agreement->events;
                if (minutes[i] > kForeignEventMinutes) ++agreement->foreign;
            }
            if (minutes[i] > kCrossCheckMinutes) solved.nights[started - 1].fileDisagrees = true;
        }
    };
    const struct {
        const EventTable& table;
        EventKind kind;
        const Instants& solvedList;
        FileAgreement& agreement;
    } kinds[] = {{sun, EventKind::Set, solved.events.sunsets, solved.sunFile},
                 {sun, EventKind::Rise, solved.events.sunrises, solved.sunFile},
                 {moon, EventKind::Rise, solved.events.moonrises, solved.moonFile},
                 {moon, EventKind::Set, solved.events.moonsets, solved.moonFile}};
    for (const auto& kind : kinds) {
        const Instants filed = FiledInstants(values, kind.table, kind.kind);
        check(filed, kind.solvedList, &kind.agreement);
        check(kind.solvedList, filed, nullptr);
    }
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
