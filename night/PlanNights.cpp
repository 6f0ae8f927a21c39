/*
 * Turns a NightPlan into a PlannedRun and writes that run's files. ReadPlannedRun comes first; it
 * joins each night to its window and, in a civil zone, to the clock changes inside it.
 * WritePlannedFiles then makes the plan's lines once for screen and text, gathers the text, the
 * chart and the optional files in one FileSet, and commits them together. PlanClock turns day
 * numbers and window hours into local times, by the civil zone when there is one and by a fixed
 * offset otherwise.
 */
#include "night/PlanNights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/FileSet.h"
#include "files/SafeFile.h"
#include "files/ShownText.h"
#include "night/PlanCalendar.h"
#include "night/PlanChart.h"
#include "night/PlanCsv.h"
#include "night/PlanText.h"

namespace vesperin {

// Walks the moon's intervals with since marking where the uncovered part of the dark begins, so
// moonUp must be in time order. Dark 6 to 16 with the moon up 8 to 10 gives 6 to 8 and 10 to 16; a
// moon that outlasts the dark leaves no last piece.
std::vector<Interval> MoonFreeDarkSpans(const PlanNight& night) {
    std::vector<Interval> free;
    for (const Interval& dark : night.night.dark) {
        double since = dark.begin;
        for (const Interval& up : night.night.moonUp) {
            if (up.end <= since || up.begin >= dark.end) continue;
            if (up.begin > since) free.push_back({since, up.begin});
            since = std::max(since, up.end);
        }
        if (dark.end > since) free.push_back({since, dark.end});
    }
    return free;
}

PlanClock::PlanClock(double zoneHours, std::optional<CivilZone> civilZone)
    : zoneHours_(zoneHours), civilZone_(std::move(civilZone)) {}

int PlanClock::OffsetMinutes(double dayNumber) const {
    if (civilZone_) return civilZone_->OffsetAt(dayNumber).minutes;
    // zoneHours is subtracted from UT, so the sign turns: zone 5 gives -300 minutes.
    return int(std::lround(-zoneHours_ * 60));
}

std::string PlanClock::ClockText(const PlanNight& night, double hours) const {
    // A fixed zone's windows start at 12:00 on its clock.
    if (!civilZone_) return vesperin::ClockText(hours);
    int minutes = 0;
    // Going through the day number lets the clock jump at a change inside the window, which adding
    // hours to noon would miss.
    civilZone_->CivilDateOf(night.start + hours / 24, &minutes);
    return HoursAndMinutes(minutes);
}

std::string PlanClock::IsoText(double dayNumber) const {
    const int offset = OffsetMinutes(dayNumber);
    // To the minute, as the plan shows its times.
    const double local = std::floor((dayNumber + offset / 1440.0) * 1440 + 0.5) / 1440;
    const CivilDate date = DateOfDayNumber(local);
    // local less the date's midnight is a fraction of a day, often not an exact count of minutes
    // in binary, so it is rounded and not cut off.
    const int minutes = int(std::lround((local - (DayNumberOfNoon(date) - 0.5)) * 1440)) % 1440;
    char text[48];
    const int size = std::abs(offset);
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d%c%02d:%02d", date.year, date.month, date.day,
                  minutes / 60, minutes % 60, offset < 0 ? '-' : '+', size / 60, size % 60);
    return text;
}

PlanClock PlannedRun::Clock() const {
    return PlanClock(settings.plan.zoneHours.value_or(double(parameters.zoneHours)), settings.plan.civilZone);
}

bool ReadPlannedRun(const PlanSettings& settings, PlannedRun& run, RunError& error) {
    NightPlan plan;
    if (!ReadNightPlan(settings.plan, plan, error)) return false;
    PlannedRun read;
    read.parameters = plan.parameters;
    read.firstDate = plan.firstDate;
    read.settings = settings;
    read.legend = plan.legend;
    read.nights.reserve(plan.nights.size());
    for (std::size_t k = 0; k < plan.nights.size(); ++k) {
        PlanNight night{std::move(plan.nights[k]), plan.windows[k].start, plan.windows[k].end, {}};
        if (settings.plan.civilZone) night.clockChanges = settings.plan.civilZone->ChangesBetween(night.start, night.end);
        read.nights.push_back(std::move(night));
    }
    run = std::move(read);
    return true;
}

std::vector<std::string> PlannedScreenLines(const PlannedRun& run, const std::vector<std::string>& lines) {
    std::vector<std::string> shown{"Site: " + ShownText(run.parameters.siteName), ColumnHeadings()};
    for (const std::string& line : lines) shown.push_back(ShownText(line));
    return shown;
}

bool WritePlannedFiles(const PlannedRun& run, double nowDayNumber, RunError& error,
                       const std::function<void(const std::string&)>& show) {
    // The lines once, for the screen and PLAN.TXT; both are put together
    // while the chart's rows are written.
    const std::vector<std::string> lines = PlannedLines(run);
    std::string planText;
    std::vector<std::string> chartParts = PlanChartParts(run, [&] {
        // An empty std::function throws when called; the test lets a caller without a screen pass
        // one.
        if (show) {
            for (const std::string& line : PlannedScreenLines(run, lines)) show(line);
        }
        planText = PlanText(run, lines);
    });
    // One set: a plan's files always belong to the same plan.
    FileSet files;
    OutputFile text(kPlanTextFileName);
    // planText is filled by the callback above, so this must come after PlanChartParts has
    // returned.
    text.Append(planText);
    files.Add(std::move(text));
    OutputFile chart(kPlanChartFileName);
    for (const std::string& part : chartParts) chart.Append(part);
    files.Add(std::move(chart));
    if (run.settings.csv) {
        OutputFile csv(kPlanCsvFileName);
        csv.Append(PlanCsv(run));
        files.Add(std::move(csv));
    }
    if (run.settings.ics) {
        OutputFile calendar(kPlanCalendarFileName);
        calendar.Append(PlanCalendar(run, nowDayNumber));
        files.Add(std::move(calendar));
    }
    return files.Commit(error);
}

}  // namespace vesperin
