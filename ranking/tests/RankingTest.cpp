#include "ranking/Ranking.h"

#include <gtest/gtest.h>

#include "astro/Constants.h"
#include "files/EventTable.h"
#include "nights/TargetNights.h"

namespace vesperin {
namespace {

const Catalogue& Committed() {
    static const Catalogue catalogue = [] {
        Catalogue read;
        RunError error;
        if (!ReadCatalogue(std::string(VESPERIN_SOURCE_DIR) + "/targets/data/catalogue.tsv", read, error)) {
            ADD_FAILURE() << error.message;
        }
        return read;
    }();
    return catalogue;
}

RunParameters SiteRun(float longitude, float latitude, float zoneHours, int year, int month, int day, int nights) {
    RunParameters values;
    values.dayCount = float(nights);
    values.longitude = longitude;
    values.latitude = latitude;
    values.latitudeRadians = float(latitude * kDegreesToRadians);
    values.zoneHours = zoneHours;
    values.year = float(year);
    values.month = float(month);
    values.day = float(day);
    return values;
}

// An object's totals as a plan of it counts them: each night's moon-free
// and usable moonlit hours, where the night gives at least minHours.
RankTotals PlannedTotals(const TargetPlan& plan, double minHours) {
    RankTotals totals;
    for (std::size_t n = 0; n < plan.nights.size(); ++n) {
        const TargetNight& night = plan.nights[n];
        const double usable = night.moonFreeHours + night.usableMoonlitHours;
        if (usable <= 0 || usable < minHours) continue;
        totals.usableHours += usable;
        totals.moonFreeHours += night.moonFreeHours;
        if (usable > totals.bestNightHours) {
            totals.bestNightHours = usable;
            totals.bestNight = int(n);
        }
    }
    return totals;
}

// The ranking's totals are the plan's own for the same objects, to the last
// bit: the first 25, and a spread of the rest (those it skipped nights of
// among them, so that a skip that dropped a usable night would show).
TEST(Ranking, TotalsAreThePlansOwn) {
    RankingFilter galaxies;
    galaxies.kinds = {"galaxy"};
    galaxies.brighterThanMagnitude = 10;
    RankingFilter nightsOfTwoHours;
    nightsOfTwoHours.minHours = 2;
    RankingFilter clusters;
    KindsOfWord("cluster", clusters.kinds);
    clusters.kinds.push_back(kPlanetKind);
    PlanOptions avoiding;
    avoiding.moonAvoidance = MoonAvoidance{};
    avoiding.minAltitudeDegrees = 20;
    PlanOptions airmass;
    airmass.maxAirmass = 1.5;
    const struct {
        const char* what;
        RunParameters run;
        RankingFilter filter;
        PlanOptions options;
        std::size_t every;  // of the rest, every so many
    } cases[] = {
        {"Berlin, March, bright galaxies", SiteRun(13.4f, 52.5f, -1, 2027, 3, 1, 30), galaxies, {}, 1},
        {"Cape Town, June, two-hour nights", SiteRun(18.4f, -33.9f, -2, 2027, 6, 1, 12), nightsOfTwoHours, avoiding, 37},
        {"Tromso, autumn, clusters and planets", SiteRun(18.9f, 69.6f, -1, 2026, 10, 20, 20), clusters, airmass, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SolvedNights solved = SolveNights(c.run, EventTable{}, EventTable{}, c.options);
        const Ranking ranking = RankObjects(solved, c.options, c.run.zoneHours, Committed(), c.filter);
        ASSERT_GE(ranking.objects.size(), 25u);
        EXPECT_GT(ranking.objects[0].run.usableHours, 0);
        PlanOptions options = c.options;
        std::vector<const RankedObject*> checked;
        for (std::size_t i = 0; i < ranking.objects.size(); ++i) {
            if (i < 25 || i % c.every == 0) {
                options.targets.push_back(ranking.objects[i].place);
                checked.push_back(&ranking.objects[i]);
            }
        }
        const SolvedNights planned = SolveNights(c.run, EventTable{}, EventTable{}, options);
        ASSERT_EQ(planned.targets.size(), checked.size());
        for (std::size_t i = 0; i < checked.size(); ++i) {
            SCOPED_TRACE(checked[i]->place.label);
            const RankTotals expected = PlannedTotals(planned.targets[i], c.filter.minHours);
            EXPECT_EQ(checked[i]->run.usableHours, expected.usableHours);
            EXPECT_EQ(checked[i]->run.moonFreeHours, expected.moonFreeHours);
            EXPECT_EQ(checked[i]->run.bestNight, expected.bestNight);
            EXPECT_EQ(checked[i]->run.bestNightHours, expected.bestNightHours);
        }
        // Most usable hours first; the months add up to the run.
        for (std::size_t i = 0; i < ranking.objects.size(); ++i) {
            const RankedObject& object = ranking.objects[i];
            if (i > 0) {
                EXPECT_GE(ranking.objects[i - 1].run.usableHours, object.run.usableHours);
            }
            double months = 0;
            for (const RankTotals& month : object.months) months += month.usableHours;
            EXPECT_NEAR(months, object.run.usableHours, 1e-9);
        }
    }
}

// Each month ranked on its own: its order is by that month's hours, and an
// object of no hours in a month is not in its list.
TEST(Ranking, MonthsAreRankedOnTheirOwn) {
    const RunParameters run = SiteRun(-105.0f, 40.0f, 7, 2027, 1, 15, 60);
    RankingFilter filter;
    filter.kinds = {"globular cluster"};
    const PlanOptions options;
    const SolvedNights solved = SolveNights(run, EventTable{}, EventTable{}, options);
    const Ranking ranking = RankObjects(solved, options, run.zoneHours, Committed(), filter);
    ASSERT_EQ(ranking.months.size(), 3u);  // January, February, March
    EXPECT_EQ(ranking.months[1].month, 2);
    for (std::size_t m = 0; m < ranking.months.size(); ++m) {
        const std::vector<const RankedObject*> order = MonthOrder(ranking, m);
        ASSERT_FALSE(order.empty());
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_GT(order[i]->months[m].usableHours, 0);
            if (i > 0) {
                EXPECT_GE(order[i - 1]->months[m].usableHours, order[i]->months[m].usableHours);
            }
        }
    }
}

}  // namespace
}  // namespace vesperin
