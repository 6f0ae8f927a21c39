#include "tools/NightplanProgram.h"

#include <optional>
#include <string>

#include "astro/Shares.h"
#include "console/ErrorReport.h"
#include "files/FileSet.h"
#include "night/PlanChart.h"
#include "night/PlanNights.h"
#include "night/PlanText.h"

namespace vesperin {
namespace {

// The plan's files as the closing line names them.
std::string WrittenFiles(const PlanSettings& settings) {
    std::string files = std::string(kPlanTextFileName) + " and " + kPlanChartFileName;
    if (settings.csv) files += ", PLAN.CSV";
    if (settings.ics) files += ", PLAN.ICS";
    return files;
}

int Nightplan(Console& console, const PlanSettings& settings, double nowDayNumber, ShareThreads* helpers) {
    console.WriteLine("Night plan");
    RunError error;
    // The caller's helper threads, or a set of its own, for every round of
    // the plan's work.
    std::optional<ShareThreads> own;
    PlanSettings shared = settings;
    shared.plan.shares = helpers != nullptr ? helpers : &own.emplace();
    PlannedRun plan;
    bool read = false;
    {
        // The three files are read while no run commits its set here; the
        // lock goes before the plan's own files are committed under it, and
        // before a report waits for a key.
        FolderLock reading;
        read = reading.Take(".", FolderLock::Mode::Shared, error) && ReadPlannedRun(shared, plan, error);
    }
    if (!read) return ReportRunError(console, error);
    // The site's name comes from INITAL.DAT; the lines are shown safe.
    const auto show = [&console](const std::string& line) { console.WriteLine(line); };
    if (!WritePlannedFiles(plan, nowDayNumber, error, show)) return ReportRunError(console, error);
    console.WriteLine(WrittenFiles(settings) + " written");
    return 0;
}

}  // namespace

int RunNightplan(Console& console, const PlanSettings& settings, double nowDayNumber, ShareThreads* helpers) {
    return ReportingExceptions(console, [&] { return Nightplan(console, settings, nowDayNumber, helpers); });
}

}  // namespace vesperin
