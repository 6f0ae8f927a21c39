// The schedule over random targets, rules and goals at the two runs of the
// end-to-end data (40 N in January, 69.5 N in the polar night): what every
// schedule must hold, checked against the targets' own nights.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "horizon/HorizonProfile.h"
#include "nights/HorizonSpans.h"
#include "nights/NightPlan.h"
#include "schedule/Schedule.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

const std::string kRuns = VESPERIN_SOURCE_DIR "/tests/end_to_end/data/";
constexpr double kStepHours = kScheduleStepMinutes / 60.0;

NightPlan Planned(const std::string& run, const PlanOptions& options) {
    testing::InsideDirectory inside(kRuns + run);
    NightPlan plan;
    RunError error;
    EXPECT_TRUE(ReadNightPlan(options, plan, error)) << error.message;
    return plan;
}

// Inside a span of the list, to a second.
bool Within(const std::vector<Interval>& spans, double begin, double end) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const Interval& s) { return s.begin <= begin + 1e-4 && end <= s.end + 1e-4; });
}

// The test's own reading of when a target may be shot: moon-free, or in its
// moonlit time still good (a planet: high), and clear of its flip window.
bool Usable(const NightPlan& plan, int t, int n, double begin, double end) {
    const TargetPlan& target = plan.targets[std::size_t(t)];
    const TargetNight& night = target.nights[std::size_t(n)];
    // Each minute of it moon-free or moonlit and still good.
    bool good = true;
    for (double minute = begin; minute < end - 1e-9; minute += 1.0 / 60) {
        good = good && (target.target.SolarSystem() ? Within(night.high, minute, minute + 1.0 / 60)
                                                    : Within(night.moonFree, minute, minute + 1.0 / 60) ||
                                                          Within(night.usableMoonlit, minute, minute + 1.0 / 60));
    }
    if (!good) return false;
    const std::optional<int> pause = plan.options.schedule->flipPauseMinutes;
    if (pause && night.transitHours) {
        if (begin < *night.transitHours + *pause / 60.0 - 1e-4 && end > *night.transitHours - *pause / 60.0 + 1e-4) {
            return false;
        }
    }
    return true;
}

struct RandomCase {
    std::string run;
    PlanOptions options;
    int twinHigh = -1, twinLow = -1;  // the same place, no goal, priorities apart
};

RandomCase MakeCase(std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    RandomCase c;
    c.run = unit(random) < 0.7 ? "worked_run" : "arctic_run";
    const int count = 2 + int(unit(random) * 9);
    for (int i = 0; i < count; ++i) {
        TargetPlace place;
        place.label = "T" + std::to_string(i);
        place.key = place.label;
        place.rightAscensionRadians = unit(random) * kTwoPi;
        place.declinationRadians = (-30 + unit(random) * 115) * kDegreesToRadians;
        place.wishes.priority = 1 + int(unit(random) * 10);
        if (unit(random) < 0.4) place.wishes.goalHours = 1 + std::floor(unit(random) * 30) / 2;
        place.wishes.narrowband = unit(random) < 0.3;
        if (unit(random) < 0.3) place.wishes.minAltitudeDegrees = 10 + std::floor(unit(random) * 50);
        c.options.targets.push_back(place);
    }
    // Two of the same place apart in priority, asking for all they get.
    TargetPlace twin = c.options.targets.front();
    twin.wishes = {};
    twin.wishes.priority = 3;
    twin.label = twin.key = "low twin";
    c.twinLow = int(c.options.targets.size());
    c.options.targets.push_back(twin);
    twin.wishes.priority = 8;
    twin.label = twin.key = "high twin";
    c.twinHigh = int(c.options.targets.size());
    c.options.targets.push_back(twin);
    ScheduleOptions rules;
    const int blocks[] = {5, 15, 30, 45, 60};
    rules.minBlockMinutes = blocks[int(unit(random) * 5)];
    rules.switchCostMinutes = int(unit(random) * 3) * 5;
    if (unit(random) < 0.5) rules.flipPauseMinutes = 5 + int(unit(random) * 30);
    c.options.schedule = rules;
    if (unit(random) < 0.5) c.options.moonAvoidance = MoonAvoidance{15, 6};
    // A backyard of a few points, a roof edge over some of it.
    if (unit(random) < 0.5) {
        std::vector<HorizonPoint> points;
        const int count = 1 + int(unit(random) * 6);
        for (int i = 0; i < count; ++i) {
            HorizonPoint point{unit(random) * 360, unit(random) * 40, std::nullopt};
            if (unit(random) < 0.3) point.upperDegrees = 70 + unit(random) * 20;
            points.push_back(point);
        }
        c.options.horizon = MakeHorizonProfile("backyard.hrz", points);
    }
    return c;
}

TEST(Schedule, HoldsItsRulesOverRandomInputs) {
    std::mt19937 random(20270103);
    double scheduledAll = 0, usableAll = 0;
    for (int k = 0; k < 40; ++k) {
        const RandomCase c = MakeCase(random);
        SCOPED_TRACE("case " + std::to_string(k) + " at " + c.run);
        const NightPlan plan = Planned(c.run, c.options);
        const RunSchedule schedule = ScheduleRun(plan);
        const ScheduleOptions& rules = *plan.options.schedule;
        const int targets = int(plan.targets.size());
        std::vector<double> given(std::size_t(targets), 0), lastBlock(std::size_t(targets), 0);
        for (std::size_t b = 0; b < schedule.blocks.size(); ++b) {
            const ScheduledBlock& block = schedule.blocks[b];
            SCOPED_TRACE("block " + std::to_string(b) + " of target " + std::to_string(block.target) + ", night " +
                         std::to_string(block.night));
            ASSERT_LT(block.beginHours, block.endHours);
            EXPECT_GT(block.Minutes(), block.switchMinutes);  // it shoots something
            EXPECT_FALSE(block.reason.empty());
            EXPECT_NEAR(block.beginHours / kStepHours, std::round(block.beginHours / kStepHours), 1e-6);
            EXPECT_NEAR(block.endHours / kStepHours, std::round(block.endHours / kStepHours), 1e-6);
            const bool lastOfNight = b + 1 == schedule.blocks.size() || schedule.blocks[b + 1].night != block.night;
            if (!lastOfNight) {
                // No overlap, and in order.
                EXPECT_LE(block.endHours, schedule.blocks[b + 1].beginHours + 1e-9);
                EXPECT_GE(block.Minutes(), rules.minBlockMinutes - 1e-6);
            }
            const TargetPlan& target = plan.targets[std::size_t(block.target)];
            for (double step = block.beginHours; step < block.endHours - 1e-9; step += kStepHours) {
                EXPECT_TRUE(Usable(plan, block.target, block.night, step, step + kStepHours)) << "step at " << step;
                const TargetNight& night = target.nights[std::size_t(block.night)];
                // Spans end at the nearest minute to a crossing: up to half a
                // minute of the sky's turn (15 degrees an hour) below the limit.
                EXPECT_GE(AltitudeDegreesAt(night, step), target.limitDegrees - 0.13);
            }
            // Inside the open sky of the horizon profile: checked a minute
            // inside the block's ends, clear of the rounding of its edges.
            if (plan.options.horizon && !target.target.SolarSystem()) {
                const TargetTrack track = TrackOfNight(target.nights[std::size_t(block.night)]);
                for (double at = block.beginHours + 1.0 / 60; at <= block.endHours - 1.0 / 60 + 1e-9; at += 1.0 / 60) {
                    const SkyDirection sky = DirectionAt(track, at);
                    const HorizonLimit open = LimitAt(*plan.options.horizon, sky.azimuthRadians * kRadiansToDegrees);
                    EXPECT_GE(sky.altitudeRadians * kRadiansToDegrees, open.lowerDegrees - 0.01) << "at " << at;
                    EXPECT_LE(sky.altitudeRadians * kRadiansToDegrees, open.upperDegrees + 0.01) << "at " << at;
                }
            }
            if (target.target.wishes.minAltitudeDegrees) {
                EXPECT_EQ(target.limitDegrees, *target.target.wishes.minAltitudeDegrees);
            }
            // The moon's brightening at the target, by its kind's limit.
            if (!target.target.SolarSystem()) {
                EXPECT_EQ(block.moonUp, block.brighteningMagnitudes.has_value());
                const double limit = target.target.wishes.narrowband ? plan.options.narrowbandBrighteningLimit
                                                                     : plan.options.moonBrighteningLimit;
                if (block.brighteningMagnitudes) {
                    EXPECT_LE(*block.brighteningMagnitudes, limit + 0.02);
                }
            }
            given[std::size_t(block.target)] += (block.Minutes() - block.switchMinutes) / 60;
            lastBlock[std::size_t(block.target)] = block.Minutes() / 60;
        }
        for (int t = 0; t < targets; ++t) {
            const TargetScheduleSummary& summary = schedule.targets[std::size_t(t)];
            EXPECT_NEAR(summary.scheduledHours, given[std::size_t(t)], 1e-6);
            if (summary.goalHours) {
                EXPECT_LE(summary.scheduledHours, *summary.goalHours + lastBlock[std::size_t(t)] + 1e-6) << t;
            }
        }
        // Priorities order the time where targets compete: the twins are
        // usable at the same steps, and the higher takes all of it.
        EXPECT_EQ(schedule.targets[std::size_t(c.twinLow)].scheduledHours, 0);
        // The dark steps in which some unfinished target was usable, and of
        // them the ones scheduled.
        std::vector<double> done(std::size_t(targets), 0);
        std::size_t next = 0;
        for (int n = 0; n < int(plan.nights.size()); ++n) {
            const Night& night = plan.nights[std::size_t(n)].night;
            if (night.dark.empty()) continue;
            for (double step = std::ceil(night.dark.front().begin / kStepHours - 1e-6) * kStepHours;
                 step + kStepHours <= night.dark.back().end + 1e-6; step += kStepHours) {
                while (next < schedule.blocks.size() &&
                       (schedule.blocks[next].night < n ||
                        (schedule.blocks[next].night == n && schedule.blocks[next].endHours <= step + 1e-6))) {
                    const ScheduledBlock& block = schedule.blocks[next++];
                    done[std::size_t(block.target)] += (block.Minutes() - block.switchMinutes) / 60;
                }
                bool some = false;
                for (int t = 0; t < targets && !some; ++t) {
                    const std::optional<double>& goal = plan.targets[std::size_t(t)].target.wishes.goalHours;
                    some = (!goal || done[std::size_t(t)] < *goal - 1e-6) && Usable(plan, t, n, step, step + kStepHours);
                }
                if (!some) continue;
                usableAll += kStepHours;
                const bool shot = std::any_of(schedule.blocks.begin(), schedule.blocks.end(), [&](const ScheduledBlock& b) {
                    return b.night == n && b.beginHours <= step + 1e-6 && step + kStepHours <= b.endHours + 1e-6;
                });
                if (shot) scheduledAll += kStepHours;
            }
        }
    }
    std::printf("scheduled %.1f of %.1f hours\n", scheduledAll, usableAll);
    EXPECT_GE(scheduledAll, 0.95 * usableAll) << scheduledAll << " of " << usableAll << " hours";
}

// A narrowband target's moonlit time is judged by the narrowband rules: as
// a broadband target's in a plan whose own rules are those.
TEST(Schedule, NarrowbandTargetsTakeTheNarrowbandMoonRules) {
    TargetPlace place;
    place.label = place.key = "M 42";
    place.rightAscensionRadians = 83.82 * kDegreesToRadians;
    place.declinationRadians = -5.39 * kDegreesToRadians;
    place.wishes.narrowband = true;
    PlanOptions narrow;
    narrow.targets = {place};
    PlanOptions broad;
    place.wishes.narrowband = false;
    broad.targets = {place};
    broad.moonBrighteningLimit = narrow.narrowbandBrighteningLimit;
    broad.moonAvoidance = narrow.narrowbandAvoidance;
    const NightPlan a = Planned("worked_run", narrow);
    const NightPlan b = Planned("worked_run", broad);
    PlanOptions plainOptions;
    plainOptions.targets = {place};
    const NightPlan plain = Planned("worked_run", plainOptions);
    double moonlit = 0, plainMoonlit = 0;
    for (std::size_t n = 0; n < a.nights.size(); ++n) {
        EXPECT_EQ(a.targets[0].nights[n].usableMoonlitHours, b.targets[0].nights[n].usableMoonlitHours) << n;
        moonlit += a.targets[0].nights[n].usableMoonlitHours;
        plainMoonlit += plain.targets[0].nights[n].usableMoonlitHours;
    }
    // The narrowband rules let more moonlit time through than the default 0.3 magnitudes.
    EXPECT_GT(moonlit, plainMoonlit);
}

}  // namespace
}  // namespace vesperin

namespace vesperin {
namespace {

// Made-up nights, dark from 6 to 18 hours into the window, at the pole, so
// that a target stands at its declination all night and is worth its
// priority times the sine of it at every step.
struct MadeUp {
    NightPlan plan;
    explicit MadeUp(int nights, ScheduleOptions rules = {}) {
        plan.options.schedule = rules;
        for (int n = 0; n < nights; ++n) {
            PlanNight night;
            night.night.dark = {{6, 18}};
            night.start = 1000 + n;
            night.end = 1001 + n;
            plan.nights.push_back(night);
        }
    }
    // A target usable in `spans` on every night, at `altitudeDegrees`.
    int Add(const std::vector<Interval>& spans, double altitudeDegrees, int priority = 5,
            std::optional<double> goalHours = std::nullopt) {
        TargetPlan target;
        target.target.label = target.target.key = "T" + std::to_string(plan.targets.size());
        target.target.wishes.priority = priority;
        target.target.wishes.goalHours = goalHours;
        for (std::size_t n = 0; n < plan.nights.size(); ++n) {
            TargetNight night;
            night.high = night.moonFree = spans;
            night.sinLatitude = 1;
            night.cosLatitude = 0;
            night.declinationRadians = altitudeDegrees * kDegreesToRadians;
            night.sinAltitudeFixed = std::sin(night.declinationRadians);
            night.sinAltitudeSwing = 0;
            target.nights.push_back(night);
        }
        plan.targets.push_back(target);
        return int(plan.targets.size()) - 1;
    }
};

struct Shot {
    int target;
    double begin, end;
};
std::vector<Shot> ShotsOfNight(const RunSchedule& schedule, int night) {
    std::vector<Shot> shots;
    for (const ScheduledBlock& b : schedule.blocks) {
        if (b.night == night) shots.push_back({b.target, b.beginHours, b.endHours});
    }
    return shots;
}

void ExpectShots(const std::vector<Shot>& got, const std::vector<Shot>& wanted) {
    ASSERT_EQ(got.size(), wanted.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].target, wanted[i].target) << i;
        EXPECT_NEAR(got[i].begin, wanted[i].begin, 1e-9) << i;
        EXPECT_NEAR(got[i].end, wanted[i].end, 1e-9) << i;
    }
}

// A target that sets is shot while it is up, the other before and after.
TEST(ScheduleMadeUp, TheTargetThatSetsIsShotWhileUp) {
    MadeUp m(1, {30, std::nullopt, 0});
    const int staying = m.Add({{6, 18}}, 40);
    const int setting = m.Add({{6, 10}}, 50);
    const RunSchedule schedule = ScheduleRun(m.plan);
    ExpectShots(ShotsOfNight(schedule, 0), {{setting, 6, 10}, {staying, 10, 18}});
    EXPECT_EQ(schedule.blocks[0].reason, "highest of the usable (alt 50-50), sets first among priority 5");
    EXPECT_EQ(schedule.blocks[1].reason, "the only one usable (alt 40-40)");
}

// Worth is priority times the sine of the altitude: a priority 6 at 20
// degrees (2.05) loses to a priority 5 at 60 (4.33); at 80 it wins (5.91).
TEST(ScheduleMadeUp, PriorityAndAltitudeWeighTogether) {
    const struct {
        double lowAltitude;
        int winner;  // 0: the priority 5 one
    } cases[] = {{20, 0}, {80, 1}};
    for (const auto& c : cases) {
        MadeUp m(1);
        m.Add({{6, 18}}, 60, 5);
        m.Add({{6, 18}}, c.lowAltitude, 6);
        const RunSchedule schedule = ScheduleRun(m.plan);
        ExpectShots(ShotsOfNight(schedule, 0), {{c.winner, 6, 18}});
    }
}

// A usable span shorter than the least block is left unless it ends the
// night; a night's last block may be short.
TEST(ScheduleMadeUp, NoShortBlockButTheLast) {
    MadeUp m(1, {30, std::nullopt, 0});
    m.Add({{6, 12}, {17.75, 18}}, 40);
    const int other = m.Add({{12, 12 + 20 / 60.0}, {13, 17.5}}, 40);
    const RunSchedule schedule = ScheduleRun(m.plan);
    ExpectShots(ShotsOfNight(schedule, 0), {{0, 6, 12}, {other, 13, 17.5}, {0, 17.75, 18}});
}

// Two targets at 50 degrees usable in turns of half an hour, a third at 45
// all night: without a switch cost the schedule follows the two in turn (24
// blocks); at 20 minutes a change costs more than it gains, and the third
// keeps the night.
TEST(ScheduleMadeUp, TheSwitchCostKeepsATargetOn) {
    const struct {
        int switchMinutes;
        std::size_t blocks;
    } cases[] = {{0, 24}, {20, 1}};
    for (const auto& c : cases) {
        MadeUp m(1, {30, std::nullopt, c.switchMinutes});
        std::vector<Interval> even, odd;
        for (int i = 0; i < 24; ++i) (i % 2 ? odd : even).push_back({6 + i * 0.5, 6.5 + i * 0.5});
        m.Add(even, 50);
        m.Add(odd, 50);
        m.Add({{6, 18}}, 45);
        const RunSchedule schedule = ScheduleRun(m.plan);
        EXPECT_EQ(ShotsOfNight(schedule, 0).size(), c.blocks) << c.switchMinutes;
    }
}

// A goal stops its target where it is met, and a goal that fits twice
// over into later time no other target can use waits for that time.
TEST(ScheduleMadeUp, GoalsStopAndWait) {
    {
        MadeUp m(2, {30, std::nullopt, 0});
        const int goal = m.Add({{6, 18}}, 70, 8, 2.5);
        const int rest = m.Add({{6, 18}}, 40, 5);
        const RunSchedule schedule = ScheduleRun(m.plan);
        ExpectShots(ShotsOfNight(schedule, 0), {{goal, 6, 8.5}, {rest, 8.5, 18}});
        ExpectShots(ShotsOfNight(schedule, 1), {{rest, 6, 18}});
        EXPECT_NEAR(schedule.targets[std::size_t(goal)].scheduledHours, 2.5, 1e-9);
        EXPECT_EQ(schedule.targets[std::size_t(goal)].nightsUsed, 1);
    }
    {
        // Alone from 15 on, three hours a night. A goal of 3 hours fits
        // twice over into the later nights' 6 hours alone: tonight it takes
        // only its own time and leaves the contested hours to the other. A
        // goal of 4 would not, and it takes the best hours at once.
        const struct {
            double goalHours;
            std::vector<Shot> first;
        } cases[] = {{3, {{1, 6, 15}, {0, 15, 18}}}, {4, {{0, 6, 10}, {1, 10, 15}}}};
        for (const auto& c : cases) {
            MadeUp m(3, {30, std::nullopt, 0});
            const int goal = m.Add({{6, 18}}, 70, 8, c.goalHours);
            m.Add({{6, 15}}, 40, 5);
            const RunSchedule schedule = ScheduleRun(m.plan);
            ExpectShots(ShotsOfNight(schedule, 0), c.first);
            EXPECT_NEAR(schedule.targets[std::size_t(goal)].scheduledHours, c.goalHours, 1e-9);
        }
    }
}

}  // namespace
}  // namespace vesperin
