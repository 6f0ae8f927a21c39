#pragma once
// Which target when: the run's dark time divided into blocks of one target
// each, night after night, for the plan's targets and what their lines ask
// for (priority, an hours goal, broadband or narrowband, their own limit).
//
// A block lies on whole 5-minute steps of the window (the window starts at
// a local noon, so its times read 20:05, 22:40) and only where its target
// is usable at every step: dark, at or above its limit, and moon-free or in
// its moonlit time still good by its kind's moon rules (a planet or the
// Moon: high with the sun down is usable), and not within the flip pause
// of its transit.

#include <optional>
#include <string>
#include <vector>

#include "nights/NightPlan.h"

namespace vesperin {

// The length of a step of the schedule, minutes.
inline constexpr int kScheduleStepMinutes = 5;

struct ScheduledBlock {
    int night = 0;   // index into the plan's nights
    int target = 0;  // index into the plan's targets
    double beginHours = 0;  // from the night's window start
    double endHours = 0;
    int switchMinutes = 0;  // lost at its start to the change from the block before it
    double lowestDegrees = 0;  // its target's altitude over the block
    double highestDegrees = 0;
    bool moonUp = false;  // the moon up during part of it
    // The most the moon brightens the sky at the target in the block (a
    // fixed place in its moonlit time), magnitudes; none with the moon down.
    std::optional<double> brighteningMagnitudes;
    std::string reason;   // why this target then, for people; the labels in it are shown text
    double Minutes() const { return (endHours - beginHours) * 60; }
};

// A target over the run.
struct TargetScheduleSummary {
    std::optional<double> goalHours;
    double scheduledHours = 0;    // its blocks' time, the switches at their starts left out
    int nightsUsed = 0;
    double usableHours = 0;       // the run's steps in which it was usable, goal or not
};

struct RunSchedule {
    std::vector<ScheduledBlock> blocks;            // by night, then time
    std::vector<TargetScheduleSummary> targets;    // one per target of the plan
};

// The schedule of a plan of targets by its options' ScheduleOptions (the
// defaults when none are given).
RunSchedule ScheduleRun(const NightPlan& plan);

// Whether the target may be shot through the whole step that begins
// `stepHours` after the window start of night `night`, by the rules above.
bool UsableStep(const NightPlan& plan, int target, int night, double stepHours);

}  // namespace vesperin
