#include "schedule/Schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "astro/Angles.h"
#include "files/ShownText.h"

// How the schedule is chosen.
//
// Each night is solved on its own, over its dark 5-minute steps, by a
// dynamic programme whose state is the target of the step and how many
// steps its block has run (counted up to the least block), beside "idle"
// and "done" (the night's last block ended, however short). A step of a
// target is worth its priority times its altitude weight, the sine of its
// altitude (one over the plane-parallel airmass: the light it loses to the
// air); a change from one target straight to another costs the switch
// minutes at the new target's worth. The programme is exact for one night:
// no choice of blocks of the allowed lengths is worth more. It is a
// handful of states a target and some 150 steps a night, so the whole run
// costs little beside the solving of the targets' nights.
//
// Across nights only the hours goals connect them, and they are carried
// forward rather than solved jointly (a joint optimum would be a knapsack
// over the run, far dearer and hardly better): before each night a target
// with a goal knows how much it still needs and how much time it will have
// alone on the later nights, with no other target usable. A target whose
// need fits twice over in that later time defers tonight (its steps are
// worth a hundredth), so it takes the time nothing else can use first and
// leaves the contested time to the rest; one that would miss its goal
// competes at its full worth. Within a night, once a block meets its
// target's goal the block is cut there (never below the least block) and
// the rest of the night is solved again without it.
namespace vesperin {
namespace {

constexpr double kStepHours = kScheduleStepMinutes / 60.0;
// A goal that fits this many times into a target's later time alone defers.
constexpr double kDeferMargin = 2;
// The worth of a deferring target's step beside its full worth.
constexpr double kDeferWorth = 0.01;
// The worth lost by a step with no target, and by a change of target on
// top of its switch: next to nothing, so that of two ways worth the same
// the one that shoots wins, and then the one that changes less.
constexpr double kIdleCost = 1e-9;
constexpr double kChangeCost = 1e-10;
// Edges of spans are whole minutes: steps are compared with a little slack.
constexpr double kSlackHours = 1e-6;

// A target's usable spans on a night, hours from the window start, in time order.
std::vector<Interval> UsableSpans(const NightPlan& plan, int target, int night) {
    const TargetPlan& planned = plan.targets[std::size_t(target)];
    const TargetNight& tonight = planned.nights[std::size_t(night)];
    std::vector<Interval> spans;
    if (planned.target.SolarSystem()) {
        spans = tonight.high;  // the moon spoils no planet: high with the sun down
    } else {
        spans = tonight.moonFree;
        spans.insert(spans.end(), tonight.usableMoonlit.begin(), tonight.usableMoonlit.end());
        std::sort(spans.begin(), spans.end(), [](const Interval& a, const Interval& b) { return a.begin < b.begin; });
        // Moon-free time and moonlit time still good meet at a moonrise
        // or a moonset: one span across it.
        std::vector<Interval> joined;
        for (const Interval& span : spans) {
            if (!joined.empty() && span.begin <= joined.back().end + kSlackHours) {
                joined.back().end = std::max(joined.back().end, span.end);
            } else {
                joined.push_back(span);
            }
        }
        spans = std::move(joined);
    }
    const ScheduleOptions rules = plan.options.schedule.value_or(ScheduleOptions{});
    if (rules.flipPauseMinutes && tonight.transitHours) {
        const double pause = *rules.flipPauseMinutes / 60.0;
        spans = Difference(spans, {{*tonight.transitHours - pause, *tonight.transitHours + pause}});
    }
    return spans;
}

bool StepInside(const std::vector<Interval>& spans, double stepHours) {
    return std::any_of(spans.begin(), spans.end(), [&](const Interval& span) {
        return span.begin <= stepHours + kSlackHours && stepHours + kStepHours <= span.end + kSlackHours;
    });
}

// A night's dark steps: step i begins (first + i) steps after the window start.
struct NightGrid {
    int first = 0;
    int steps = 0;
    std::vector<std::vector<char>> usable;      // [target][step]
    std::vector<std::vector<double>> altitude;  // [target][step], degrees at the step's middle
    double StartHours(int step) const { return (first + step) * kStepHours; }
};

NightGrid GridOf(const NightPlan& plan, int night) {
    NightGrid grid;
    const Night& dark = plan.nights[std::size_t(night)].night;
    const int targets = int(plan.targets.size());
    grid.usable.assign(std::size_t(targets), {});
    grid.altitude.assign(std::size_t(targets), {});
    if (dark.dark.empty()) return grid;
    grid.first = int(std::ceil(dark.dark.front().begin / kStepHours - 1e-6));
    grid.steps = std::max(0, int(std::floor(dark.dark.back().end / kStepHours + 1e-6)) - grid.first);
    for (int t = 0; t < targets; ++t) {
        const std::vector<Interval> spans = UsableSpans(plan, t, night);
        const TargetNight& tonight = plan.targets[std::size_t(t)].nights[std::size_t(night)];
        grid.usable[std::size_t(t)].resize(std::size_t(grid.steps));
        grid.altitude[std::size_t(t)].resize(std::size_t(grid.steps));
        for (int i = 0; i < grid.steps; ++i) {
            grid.usable[std::size_t(t)][std::size_t(i)] = StepInside(spans, grid.StartHours(i));
            grid.altitude[std::size_t(t)][std::size_t(i)] =
                AltitudeDegreesAt(tonight, grid.StartHours(i) + kStepHours / 2);
        }
    }
    return grid;
}

// A block as the programme gives it, in steps of the grid.
struct StepBlock {
    int target = 0;
    int begin = 0;  // first step
    int end = 0;    // one past its last
    bool switched = false;  // straight after another target's block
};

// What a night is solved with.
struct NightProblem {
    const NightGrid* grid = nullptr;
    std::vector<double> worth;   // per target: priority, times kDeferWorth for a deferring one
    std::vector<char> active;    // unfinished targets
    int leastSteps = 1;          // the least block
    double switchSteps = 0;      // the switch cost in steps
};

// The best blocks from step `from` on, the step before it in `before`
// (a target's block of `run` steps, counted up to the least block), or a
// fresh night when `before` is negative.
std::vector<StepBlock> SolveSteps(const NightProblem& problem, int from, int before, int run) {
    const NightGrid& grid = *problem.grid;
    const int targets = int(problem.worth.size());
    const int least = problem.leastSteps;
    const int idle = 0, done = 1;
    const auto block = [&](int t, int r) { return 2 + t * least + (r - 1); };
    const int states = 2 + targets * least;
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    std::vector<double> value(std::size_t(states), kNone);
    std::vector<double> next(std::size_t(states), kNone);
    if (before < 0) value[idle] = 0;
    else value[std::size_t(block(before, std::min(run, least)))] = 0;
    const int steps = grid.steps - from;
    std::vector<int> back(std::size_t(std::max(steps, 0) * states), -1);
    const auto take = [&](int q, int p, double gain, int i) {
        if (value[std::size_t(p)] == kNone) return;
        const double v = value[std::size_t(p)] + gain;
        if (v > next[std::size_t(q)]) {
            next[std::size_t(q)] = v;
            back[std::size_t(i * states + q)] = p;
        }
    };
    for (int i = 0; i < steps; ++i) {
        const int step = from + i;
        std::fill(next.begin(), next.end(), kNone);
        // Idle after idle or a whole block; done after anything. An idle
        // step costs a trifle, so that of two ways worth the same the one
        // that shoots wins (a change paid at once, not after a step idle).
        take(idle, idle, -kIdleCost, i);
        for (int p = 0; p < states; ++p) take(done, p, -kIdleCost, i);
        for (int t = 0; t < targets; ++t) {
            take(idle, block(t, least), -kIdleCost, i);
        }
        for (int t = 0; t < targets; ++t) {
            if (!problem.active[std::size_t(t)] || !grid.usable[std::size_t(t)][std::size_t(step)]) continue;
            const double gain = problem.worth[std::size_t(t)] *
                                std::max(0.0, std::sin(grid.altitude[std::size_t(t)][std::size_t(step)] * kDegreesToRadians));
            // A block starts after idle or after another target's whole block.
            take(block(t, 1), idle, gain, i);
            for (int u = 0; u < targets; ++u) {
                if (u != t) take(block(t, 1), block(u, least), gain * (1 - problem.switchSteps) - kChangeCost, i);
            }
            // It goes on.
            for (int r = 2; r <= least; ++r) take(block(t, r), block(t, r - 1), gain, i);
            take(block(t, least), block(t, least), gain, i);
        }
        value.swap(next);
    }
    // The night may end in any state: a short block last of all is allowed.
    int state = int(std::max_element(value.begin(), value.end()) - value.begin());
    std::vector<int> path(std::size_t(std::max(steps, 0)));
    for (int i = steps - 1; i >= 0; --i) {
        path[std::size_t(i)] = state;
        state = back[std::size_t(i * states + state)];
    }
    const auto targetOf = [&](int s) { return s >= 2 ? (s - 2) / least : -1; };
    std::vector<StepBlock> blocks;
    int previous = before;
    for (int i = 0; i < steps; ++i) {
        const int t = targetOf(path[std::size_t(i)]);
        if (t >= 0 && (blocks.empty() || blocks.back().target != t || blocks.back().end != from + i)) {
            blocks.push_back({t, from + i, from + i + 1, previous >= 0 && previous != t});
        } else if (t >= 0) {
            blocks.back().end = from + i + 1;
        }
        previous = t;
    }
    return blocks;
}

std::string Degrees(double degrees) { return std::to_string(int(std::lround(degrees))); }

// Hours to a tenth: "10", "2.5".
std::string HoursText(double hours) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", hours);
    std::string shown = text;
    if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0) shown.resize(shown.size() - 2);
    return shown;
}

// Why this target then: what the other targets usable during the block
// had against it.
std::string ReasonOf(const NightPlan& plan, const NightGrid& grid, const NightProblem& problem,
                     const std::vector<char>& defers, const StepBlock& chosen, const ScheduledBlock& block) {
    const auto priority = [&](int t) { return plan.targets[std::size_t(t)].target.wishes.priority; };
    // Over the block's steps in which the target is usable.
    const auto meanAltitude = [&](int t) {
        double sum = 0;
        int count = 0;
        for (int i = chosen.begin; i < chosen.end; ++i) {
            if (!grid.usable[std::size_t(t)][std::size_t(i)]) continue;
            sum += grid.altitude[std::size_t(t)][std::size_t(i)];
            ++count;
        }
        return count > 0 ? sum / count : 0.0;
    };
    // The end of its usable time tonight, in steps, from the block on.
    const auto lastUsable = [&](int t) {
        int last = chosen.begin;
        for (int i = chosen.begin; i < grid.steps; ++i) {
            if (grid.usable[std::size_t(t)][std::size_t(i)]) last = i;
        }
        return last;
    };
    std::vector<int> rivals;
    for (int u = 0; u < int(problem.worth.size()); ++u) {
        if (u == chosen.target || !problem.active[std::size_t(u)]) continue;
        for (int i = chosen.begin; i < chosen.end; ++i) {
            if (grid.usable[std::size_t(u)][std::size_t(i)]) {
                rivals.push_back(u);
                break;
            }
        }
    }
    const std::string range = "(alt " + Degrees(block.lowestDegrees) + "-" + Degrees(block.highestDegrees) + ")";
    const int own = priority(chosen.target);
    std::string reason;
    if (rivals.empty()) {
        reason = "the only one usable " + range;
    } else {
        const bool highest = std::all_of(rivals.begin(), rivals.end(),
                                         [&](int u) { return meanAltitude(u) <= meanAltitude(chosen.target); });
        reason = (highest ? "highest of the usable " : "usable ") + range;
        std::vector<int> peers;
        bool above = true;
        for (int u : rivals) {
            if (priority(u) == own) peers.push_back(u);
            if (priority(u) >= own) above = false;
        }
        if (above) {
            reason += ", priority " + std::to_string(own) + " above the rest";
        } else if (!peers.empty()) {
            const bool setsFirst = std::all_of(peers.begin(), peers.end(),
                                               [&](int u) { return lastUsable(u) >= lastUsable(chosen.target); });
            if (setsFirst) reason += ", sets first among priority " + std::to_string(own);
            else reason += ", the best of priority " + std::to_string(own) + " by altitude and time left";
        } else {
            // Why the highest priority among the rivals gave way.
            int better = rivals.front();
            for (int u : rivals) {
                if (priority(u) > priority(better)) better = u;
            }
            const std::string rival = ShownText(plan.targets[std::size_t(better)].target.label) + " (priority " +
                                      std::to_string(priority(better));
            if (defers[std::size_t(better)]) {
                reason += ", while " + rival + ") keeps its goal for its time alone";
            } else if (meanAltitude(better) < meanAltitude(chosen.target)) {
                reason += ", " + rival + ") stands lower, at " + Degrees(meanAltitude(better));
            } else {
                reason += ", " + rival + ") is worth more at another time";
            }
        }
        if (defers[std::size_t(chosen.target)]) reason += ", though its goal can wait";
    }
    // A block cut by the meridian flip says so.
    const std::optional<int> pause = plan.options.schedule ? plan.options.schedule->flipPauseMinutes : std::nullopt;
    const std::optional<double> transit =
        plan.targets[std::size_t(chosen.target)].nights[std::size_t(block.night)].transitHours;
    if (pause && transit) {
        const double edge = *pause / 60.0 + kStepHours + kSlackHours;
        if (block.endHours <= *transit && *transit - block.endHours <= edge) reason += "; stops for its meridian flip";
        if (block.beginHours >= *transit && block.beginHours - *transit <= edge) reason += "; after its meridian flip";
    }
    return reason;
}

// The most of the target's brightening samples within the block, its
// ends taken between their neighbours; none where the moon is down.
std::optional<double> MostBrightening(const TargetNight& night, const ScheduledBlock& block) {
    const std::vector<TargetNight::Brightening>& samples = night.moonlitBrightening;
    std::optional<double> most;
    const auto take = [&](double magnitudes) { most = std::max(most.value_or(magnitudes), magnitudes); };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const TargetNight::Brightening& s = samples[i];
        if (s.hours >= block.beginHours - kSlackHours && s.hours <= block.endHours + kSlackHours) take(s.magnitudes);
        if (i + 1 == samples.size()) continue;
        const TargetNight::Brightening& next = samples[i + 1];
        if (next.hours - s.hours > kMoonSampleHours + kSlackHours) continue;  // another span
        for (const double edge : {block.beginHours, block.endHours}) {
            if (edge > s.hours && edge < next.hours) {
                take(s.magnitudes + (next.magnitudes - s.magnitudes) * (edge - s.hours) / (next.hours - s.hours));
            }
        }
    }
    return most;
}

}  // namespace

bool UsableStep(const NightPlan& plan, int target, int night, double stepHours) {
    return StepInside(UsableSpans(plan, target, night), stepHours);
}

RunSchedule ScheduleRun(const NightPlan& plan) {
    const ScheduleOptions rules = plan.options.schedule.value_or(ScheduleOptions{});
    const int targets = int(plan.targets.size());
    const int nights = int(plan.nights.size());
    RunSchedule schedule;
    schedule.targets.resize(std::size_t(targets));
    std::vector<NightGrid> grids;
    grids.reserve(std::size_t(nights));
    for (int n = 0; n < nights; ++n) grids.push_back(GridOf(plan, n));
    // Each target's hours alone (no other target usable) on the nights from n on.
    std::vector<std::vector<double>> aloneFrom(std::size_t(nights + 1), std::vector<double>(std::size_t(targets), 0));
    for (int n = nights - 1; n >= 0; --n) {
        aloneFrom[std::size_t(n)] = aloneFrom[std::size_t(n + 1)];
        const NightGrid& grid = grids[std::size_t(n)];
        for (int i = 0; i < grid.steps; ++i) {
            int only = -1, count = 0;
            for (int t = 0; t < targets; ++t) {
                if (grid.usable[std::size_t(t)][std::size_t(i)]) {
                    only = t;
                    ++count;
                }
            }
            if (count == 1) aloneFrom[std::size_t(n)][std::size_t(only)] += kStepHours;
            for (int t = 0; t < targets; ++t) {
                if (grid.usable[std::size_t(t)][std::size_t(i)]) schedule.targets[std::size_t(t)].usableHours += kStepHours;
            }
        }
    }
    std::vector<double> needHours(std::size_t(targets), std::numeric_limits<double>::infinity());
    for (int t = 0; t < targets; ++t) {
        const std::optional<double>& goal = plan.targets[std::size_t(t)].target.wishes.goalHours;
        schedule.targets[std::size_t(t)].goalHours = goal;
        if (goal) needHours[std::size_t(t)] = *goal;
    }
    for (int n = 0; n < nights; ++n) {
        const NightGrid& grid = grids[std::size_t(n)];
        const PlanNight& planned = plan.nights[std::size_t(n)];
        NightProblem problem;
        problem.grid = &grid;
        problem.leastSteps = std::max(1, (rules.minBlockMinutes + kScheduleStepMinutes - 1) / kScheduleStepMinutes);
        problem.switchSteps = double(rules.switchCostMinutes) / kScheduleStepMinutes;
        std::vector<char> defers(std::size_t(targets), 0);
        for (int t = 0; t < targets; ++t) {
            const double need = needHours[std::size_t(t)];
            problem.active.push_back(need > kSlackHours);
            defers[std::size_t(t)] = std::isfinite(need) && need * kDeferMargin <= aloneFrom[std::size_t(n + 1)][std::size_t(t)] + kSlackHours;
            problem.worth.push_back(plan.targets[std::size_t(t)].target.wishes.priority *
                                    (defers[std::size_t(t)] ? kDeferWorth : 1));
        }
        std::vector<char> used(std::size_t(targets), 0);
        int from = 0, before = -1, run = 0;
        while (from < grid.steps) {
            const std::vector<StepBlock> blocks = SolveSteps(problem, from, before, run);
            bool cut = false;
            for (StepBlock chosen : blocks) {
                const int t = chosen.target;
                const int switchMinutes =
                    chosen.switched ? std::min(rules.switchCostMinutes, (chosen.end - chosen.begin) * kScheduleStepMinutes) : 0;
                double gained = (chosen.end - chosen.begin) * kStepHours - switchMinutes / 60.0;
                // A block no longer than its switch would shoot nothing.
                if (gained <= kSlackHours) continue;
                const bool met = gained >= needHours[std::size_t(t)] - kSlackHours;
                if (met) {
                    // The goal is met in this block: it ends there, but no
                    // shorter than the least block (or than it was).
                    const int needed = int(std::ceil((needHours[std::size_t(t)] + switchMinutes / 60.0) / kStepHours - 1e-6));
                    const int length = std::min(chosen.end - chosen.begin, std::max(needed, problem.leastSteps));
                    cut = true;
                    chosen.end = chosen.begin + length;
                    gained = length * kStepHours - switchMinutes / 60.0;
                }
                ScheduledBlock block;
                block.night = n;
                block.target = t;
                block.beginHours = grid.StartHours(chosen.begin);
                block.endHours = grid.StartHours(chosen.end);
                block.switchMinutes = switchMinutes;
                const TargetNight& tonight = plan.targets[std::size_t(t)].nights[std::size_t(n)];
                const double ends[] = {AltitudeDegreesAt(tonight, block.beginHours),
                                       AltitudeDegreesAt(tonight, block.endHours)};
                block.lowestDegrees = std::min(ends[0], ends[1]);
                block.highestDegrees = std::max(ends[0], ends[1]);
                if (tonight.transitHours && *tonight.transitHours > block.beginHours &&
                    *tonight.transitHours < block.endHours) {
                    block.highestDegrees = std::max(block.highestDegrees, tonight.transitAltitudeDegrees);
                }
                block.moonUp = OverlapHours({{block.beginHours, block.endHours}}, planned.night.moonUp) > 0;
                block.brighteningMagnitudes = MostBrightening(tonight, block);
                block.reason = ReasonOf(plan, grid, problem, defers, chosen, block);
                needHours[std::size_t(t)] -= gained;
                TargetScheduleSummary& summary = schedule.targets[std::size_t(t)];
                summary.scheduledHours += gained;
                if (!used[std::size_t(t)]) ++summary.nightsUsed;
                used[std::size_t(t)] = 1;
                if (summary.goalHours && needHours[std::size_t(t)] <= kSlackHours) {
                    block.reason += "; its goal of " + HoursText(*summary.goalHours) + " h met";
                } else if (summary.goalHours && !defers[std::size_t(t)] &&
                           needHours[std::size_t(t)] > aloneFrom[std::size_t(n + 1)][std::size_t(t)]) {
                    block.reason += "; its goal needs it (" + HoursText(needHours[std::size_t(t)]) + " h still to go)";
                }
                schedule.blocks.push_back(std::move(block));
                if (cut) {
                    problem.active[std::size_t(t)] = 0;
                    from = chosen.end;
                    before = t;
                    run = chosen.end - chosen.begin;
                    break;
                }
            }
            if (!cut) break;
        }
    }
    return schedule;
}

}  // namespace vesperin
