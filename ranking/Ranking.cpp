#include "ranking/Ranking.h"

#include <algorithm>
#include <cmath>

#include "astro/Calendar.h"
#include "astro/Constants.h"
#include "nights/BodyNights.h"
#include "nights/TargetNights.h"

namespace vesperin {
namespace {

// A night is solved for an object whose highest altitude in the dark, from
// its place at the middle of the run, comes within this of the limit,
// degrees. Over a run of 399 nights its place of each night is within two
// arcminutes of that; a span is cut at the nearest whole minute, in which
// an altitude changes by at most 0.13 degrees.
constexpr double kSkipMarginDegrees = 0.5;

// Adds one night's usable hours to totals.
void AddNight(RankTotals& totals, int night, double usableHours, double moonFreeHours) {
    totals.usableHours += usableHours;
    totals.moonFreeHours += moonFreeHours;
    if (usableHours > totals.bestNightHours) {
        totals.bestNightHours = usableHours;
        totals.bestNight = night;
    }
}

// What the ranking needs of the run's nights, once for all objects.
struct RunNights {
    std::vector<TargetWindow> windows;
    const std::vector<int>* monthOfNight = nullptr;
    std::size_t months = 0;
    double middleJd = 0;  // the middle of the run's middle window
    std::size_t middleNight = 0;
};

// An object's totals from its nights' usable and moon-free hours, a night
// counting only where it gives at least the filter's hours.
struct Accumulator {
    const RunNights& run;
    double minHours;
    RankedObject& object;

    void Add(std::size_t night, double usableHours, double moonFreeHours) {
        if (usableHours <= 0 || usableHours < minHours) return;
        AddNight(object.run, int(night), usableHours, moonFreeHours);
        AddNight(object.months[std::size_t((*run.monthOfNight)[night])], int(night), usableHours, moonFreeHours);
    }
};

// Ranks most usable hours first, then most moon-free; equals keep their order.
bool Before(const RankTotals& a, const RankTotals& b) {
    if (a.usableHours != b.usableHours) return a.usableHours > b.usableHours;
    return a.moonFreeHours > b.moonFreeHours;
}

}  // namespace

Ranking RankObjects(const SolvedNights& solved, const PlanOptions& options, double zoneHours,
                    const Catalogue& catalogue, const RankingFilter& filter) {
    Ranking ranking;
    ranking.limitDegrees = LimitAltitudeDegrees(options);
    ranking.minHours = filter.minHours;
    if (options.horizon) ranking.horizonFile = options.horizon->fileName;
    ranking.objects.reserve(catalogue.entries().size() + std::size(kPlanets));
    RunNights run;
    run.windows.reserve(solved.windows.size());
    for (std::size_t n = 0; n < solved.windows.size(); ++n) {
        const CivilDate date = solved.nights[n].date;
        ranking.nights.push_back(date);
        if (ranking.months.empty() || ranking.months.back().year != date.year ||
            ranking.months.back().month != date.month) {
            ranking.months.push_back({date.year, date.month});
        }
        ranking.monthOfNight.push_back(int(ranking.months.size() - 1));
        run.windows.push_back({solved.windows[n].start, solved.windows[n].end, &solved.nights[n]});
    }
    if (run.windows.empty()) return ranking;
    run.monthOfNight = &ranking.monthOfNight;
    run.months = ranking.months.size();
    run.middleNight = run.windows.size() / 2;
    ranking.middleNight = run.middleNight;
    for (std::size_t m = 0; m < ranking.months.size(); ++m) {
        std::size_t first = 0, count = 0;
        for (std::size_t n = 0; n < ranking.monthOfNight.size(); ++n) {
            if (ranking.monthOfNight[n] != int(m)) continue;
            if (count++ == 0) first = n;
        }
        ranking.middleOfMonth.push_back(first + count / 2);
    }
    const TargetWindow& middle = run.windows[run.middleNight];
    run.middleJd = JulianDateFromDayNumber((middle.start + middle.end) / 2);
    const double latitudeDegrees = std::atan2(solved.site.sinLatitude, solved.site.cosLatitude) * kRadiansToDegrees;
    // The local clock's offset at an instant (UT day number), minutes.
    const auto offsetMinutes = [&](double dayNumber) {
        return options.civilZone ? options.civilZone->OffsetAt(dayNumber).minutes
                                 : int(std::lround(-zoneHours * 60));
    };

    const auto start = [&](RankedObject object) -> RankedObject& {
        object.months.assign(run.months, {});
        ranking.objects.push_back(std::move(object));
        return ranking.objects.back();
    };
    const auto judged = [&](const CatalogueEntry& entry) {
        switch (Judge(filter, entry)) {
            case FilterVerdict::Kept: return true;
            case FilterVerdict::NoMagnitude: ++ranking.withoutMagnitude; return false;
            case FilterVerdict::NoSize: ++ranking.withoutSize; return false;
            case FilterVerdict::Refused: return false;
        }
        return false;
    };

    // The planets, each over the whole run as a plan solves it.
    std::vector<TargetPlace> planets;
    for (const Planet planet : kPlanets) {
        CatalogueEntry entry;
        entry.name = PlanetName(planet);
        entry.type = kPlanetKind;
        entry.magnitude = PlanetFiguresAt(planet, run.middleJd).magnitude;
        TargetPlace place;
        place.label = entry.name;
        place.kind = TargetKind::Planet;
        place.planet = planet;
        if (judged(entry) && !NamedIn(filter.notIn, entry.name, place)) {
            RankedObject object;
            object.place = place;
            object.kind = entry.type;
            object.magnitude = entry.magnitude;
            planets.push_back(place);
            start(std::move(object));
        }
    }
    if (!planets.empty()) {
        const BrightBodySky bright = PrepareBrightBodies(solved.nodes, solved.site, run.windows, true);
        for (RankedObject& object : ranking.objects) {
            const TargetPlan plan =
                SolveBodyTarget(solved.nodes, bright, solved.site, run.windows, object.place, options);
            Accumulator sum{run, filter.minHours, object};
            for (std::size_t n = 0; n < plan.nights.size(); ++n) {
                const TargetNight& night = plan.nights[n];
                sum.Add(n, night.moonFreeHours + night.usableMoonlitHours, night.moonFreeHours);
            }
            // Its transit where it falls in the middle night's window.
            const auto transitOn = [&](std::size_t night) -> std::optional<int> {
                if (!plan.nights[night].transitHours) return std::nullopt;
                const double day = run.windows[night].start + *plan.nights[night].transitHours / kHoursPerDay;
                return LocalMinuteOf(day, offsetMinutes(day)).minutes;
            };
            object.run.transitMinutes = transitOn(run.middleNight);
            for (std::size_t m = 0; m < object.months.size(); ++m) {
                object.months[m].transitMinutes = transitOn(ranking.middleOfMonth[m]);
            }
        }
    }

    // The horizon only takes time away: the skip by the limit alone holds.
    std::optional<AltitudeLimit> horizon;
    if (options.horizon) horizon = MakeAltitudeLimit(*options.horizon, ranking.limitDegrees);
    // The catalogue's objects have no wishes of their own: one set of rules.
    const PlanOptions rules = MoonRulesFor(options, TargetPlace{});
    const double skipBelow = ranking.limitDegrees - kSkipMarginDegrees;
    for (const CatalogueEntry& entry : catalogue.entries()) {
        if (!judged(entry)) continue;
        TargetPlace place;
        place.label = entry.name;
        place.rightAscensionRadians = entry.rightAscensionDegrees * kDegreesToRadians;
        place.declinationRadians = entry.declinationDegrees * kDegreesToRadians;
        if (!filter.notIn.empty() && NamedIn(filter.notIn, entry.name, place)) continue;
        RankedObject object;
        object.place = place;
        object.commonName = entry.commonNames.empty() ? "" : entry.commonNames.front();
        object.kind = entry.type;
        object.magnitude = entry.magnitude;
        object.majorAxisArcmin = entry.majorAxisArcmin;
        object.minorAxisArcmin = entry.minorAxisArcmin;
        RankedObject& ranked = start(std::move(object));
        // Its place at the middle of the run: a transit too low rules out every night.
        const StarOfDate near =
            ApparentStar(solved.nodes, run.middleJd, place.rightAscensionRadians, place.declinationRadians);
        const double transitDegrees = 90 - std::fabs(latitudeDegrees - near.declination * kRadiansToDegrees);
        const auto transitOn = [&](std::size_t night) {
            const TargetWindow& window = run.windows[night];
            const double day = window.start + TransitHoursNear(solved.site, window, near) / kHoursPerDay;
            return LocalMinuteOf(day, offsetMinutes(day)).minutes;
        };
        ranked.run.transitMinutes = transitOn(run.middleNight);
        for (std::size_t m = 0; m < ranked.months.size(); ++m) {
            ranked.months[m].transitMinutes = transitOn(ranking.middleOfMonth[m]);
        }
        Accumulator sum{run, filter.minHours, ranked};
        if (transitDegrees >= skipBelow) {
            for (std::size_t n = 0; n < run.windows.size(); ++n) {
                if (HighestDarkDegreesNear(solved.site, run.windows[n], near) < skipBelow) continue;
                const TargetNight night = SolveTargetHours(solved.nodes, solved.site, run.windows[n], place, rules,
                                                           ranking.limitDegrees, horizon);
                sum.Add(n, night.moonFreeHours + night.usableMoonlitHours, night.moonFreeHours);
            }
        }
    }

    std::stable_sort(ranking.objects.begin(), ranking.objects.end(),
                     [](const RankedObject& a, const RankedObject& b) { return Before(a.run, b.run); });
    return ranking;
}

std::vector<const RankedObject*> MonthOrder(const Ranking& ranking, std::size_t month) {
    std::vector<const RankedObject*> order;
    for (const RankedObject& object : ranking.objects) {
        if (object.months[month].usableHours > 0) order.push_back(&object);
    }
    std::stable_sort(order.begin(), order.end(), [&](const RankedObject* a, const RankedObject* b) {
        return Before(a->months[month], b->months[month]);
    });
    return order;
}

std::vector<std::size_t> ObservableMonths(const RankedObject& object) {
    std::vector<std::size_t> months;
    for (std::size_t m = 0; m < object.months.size(); ++m) {
        if (object.months[m].usableHours > 0) months.push_back(m);
    }
    return months;
}

}  // namespace vesperin
