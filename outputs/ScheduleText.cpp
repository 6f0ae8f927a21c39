/*
 * Turns a finished schedule into text: indented lines for one night's blocks, a summary per
 * target, and a CSV sheet. Blocks point at their night and target by index, so the schedule must
 * belong to the very plan passed with it. Labels, wishes and dates are looked up in that plan, and
 * neither argument is changed.
 */
#include "outputs/ScheduleText.h"

#include <cmath>
#include <cstdio>

#include "astro/Calendar.h"
#include "files/ShownText.h"
#include "outputs/PlanCsv.h"
#include "outputs/PlanText.h"

namespace vesperin {
namespace {

// Halves go away from zero, so 44.5 gives "45"; passing through an integer also means -0.3 gives
// "0", not "-0".
std::string Rounded(double degrees) { return std::to_string(std::lround(degrees)); }

// Hours to a tenth: "10.0", "2.5".
std::string Tenths(double hours) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", hours);
    return text;
}

const char* FiltersOf(const TargetPlace& target) { return target.wishes.narrowband ? "narrowband" : "broadband"; }

}  // namespace

std::vector<std::string> ScheduleNightLines(const NightPlan& plan, const RunSchedule& schedule, int night) {
    std::vector<std::string> lines;
    // `night` must be an index into plan.nights, even for a night without blocks.
    const PlanNight& planned = plan.nights[std::size_t(night)];
    // Lines keep the order of schedule.blocks, so their time order rests on the schedule.
    for (const ScheduledBlock& block : schedule.blocks) {
        if (block.night != night) continue;
        lines.push_back("      " + ShownText(plan.targets[std::size_t(block.target)].target.label) + " " +
                        ClockText(plan, planned, block.beginHours) + "-" + ClockText(plan, planned, block.endHours) +
                        ": " + block.reason);
    }
    return lines;
}

std::vector<std::string> ScheduleSummaryLines(const NightPlan& plan, const RunSchedule& schedule) {
    std::vector<std::string> lines = {"", "Schedule: hours given to each target (its switches left out), nights used"};
    // Summaries pair with targets by index; the shorter list ends the loop.
    for (std::size_t t = 0; t < plan.targets.size() && t < schedule.targets.size(); ++t) {
        const TargetScheduleSummary& summary = schedule.targets[t];
        const TargetPlace& target = plan.targets[t].target;
        std::string line = "  " + ShownText(target.label) + ": " + Tenths(summary.scheduledHours) + " h";
        line += summary.goalHours ? " of a goal of " + Tenths(*summary.goalHours) + " h" : " (no goal)";
        line += ", " + std::to_string(summary.nightsUsed) + (summary.nightsUsed == 1 ? " night" : " nights");
        line += ", priority " + std::to_string(target.wishes.priority) + ", " + FiltersOf(target);
        // The margin of 1e-6 hours, 3.6 milliseconds, keeps a sum such as 9.9999999999 from
        // falling short of a goal of 10.
        if (summary.goalHours && summary.scheduledHours + 1e-6 < *summary.goalHours) line += "; short of its goal";
        // Usable hours tell a target that lost out to others from one that had no chance.
        if (summary.nightsUsed == 0) {
            line += summary.usableHours > 0 ? "; never the best of the usable" : "; never usable";
        }
        lines.push_back(line);
    }
    return lines;
}

std::string ScheduleCsv(const NightPlan& plan, const RunSchedule& schedule) {
    std::string csv = CsvRow({"date", "start", "end", "target", "filters", "altitude_lowest", "altitude_highest",
                              "moon", "moon_brightening", "minutes", "switch_minutes", "priority", "reason"});
    for (const ScheduledBlock& block : schedule.blocks) {
        const PlanNight& planned = plan.nights[std::size_t(block.night)];
        const TargetPlace& target = plan.targets[std::size_t(block.target)].target;
        // Block hours count from the night's window start, which is in days: 6 hours add 0.25.
        const auto at = [&](double hours) { return SheetTime(plan, planned.start + hours / kHoursPerDay); };
        // The most the moon brightens the sky at the target in the block.
        char brightening[16] = "";
        // Without a figure the cell stays empty, as 0.00 would claim a result.
        if (block.brighteningMagnitudes) std::snprintf(brightening, sizeof brightening, "%.2f", *block.brighteningMagnitudes);
        // The cells must keep the order of the heading's 13 names. The date is the night's, also
        // for a block after midnight.
        csv += CsvRow(std::vector<std::string>{IsoDate(planned.night.date), at(block.beginHours), at(block.endHours),
                       ShownText(target.label), FiltersOf(target), Rounded(block.lowestDegrees),
                       Rounded(block.highestDegrees), block.moonUp ? "up" : "down", brightening,
                       std::to_string(std::lround(block.Minutes())), std::to_string(block.switchMinutes),
                       std::to_string(target.wishes.priority), block.reason});
    }
    return csv;
}

}  // namespace vesperin
