#include "tools/Programs.h"

#include <string>

#include "console/ErrorReport.h"
#include "files/FileSet.h"
#include "files/ShownText.h"
#include "night/NightPlan.h"
#include "night/PlanNights.h"
#include "night/PlanChart.h"
#include "night/PlanText.h"
#include "runs/MoonRun.h"
#include "runs/SunRun.h"
#include "setup/SetupDialog.h"
#include "tools/ScreenProgress.h"

namespace vesperin {

namespace {

int Moonrise(Console& console, DirectoryLister& lister) {
    RunParameters parameters;
    RunError error;
    // INITAL.DAT and MOON.DAT go in together once both are complete.
    FileSet runFiles;
    if (!RunSetupDialog(console, lister, parameters, runFiles, error)) return ReportRunError(console, error);
    AstroContext context;
    StageMoonDays(parameters, context, ScreenProgress(console, true), runFiles);
    if (!runFiles.Commit(error)) return ReportRunError(console, error);
    console.Clear();
    return 0;
}

int Sunrise(Console& console) {
    console.WriteLine("Sunrise and Sunset");
    RunError error;
    InputFile initial("", "");
    InitialValues values;
    if (!OpenInputFile(kInitialFileName, initial, error) || !ReadInitialValues(initial, values, error)) {
        return ReportRunError(console, error);
    }

    ShowSunCalculationScreen(console);
    AstroContext context;
    // SUN.DAT goes in only beside the INITAL.DAT it was computed for.
    FileSet runFiles;
    runFiles.MadeFrom(kInitialFileName, initial.bytes());
    StageSunDays(values, context, ScreenProgress(console, false), runFiles);
    if (!runFiles.Commit(error)) return ReportRunError(console, error);
    return 0;
}

// The plan's files as the closing line names them.
std::string WrittenFiles(const PlanSettings& settings) {
    std::string files = std::string(kPlanTextFileName) + " and " + kPlanChartFileName;
    if (settings.csv) files += ", PLAN.CSV";
    if (settings.ics) files += ", PLAN.ICS";
    return files;
}

int Nightplan(Console& console, const PlanSettings& settings, double nowDayNumber) {
    console.WriteLine("Night plan");
    RunError error;
    PlannedRun plan;
    {
        // The three files are read while no run commits its set here; the
        // lock goes before the plan's own files are committed under it.
        const FolderLock reading(".", FolderLock::Mode::Shared);
        if (!ReadPlannedRun(settings, plan, error)) return ReportRunError(console, error);
    }
    // The site's name comes from INITAL.DAT; the lines are shown safe.
    for (const std::string& line : PlannedScreenLines(plan)) console.WriteLine(line);
    if (!WritePlannedFiles(plan, nowDayNumber, error)) return ReportRunError(console, error);
    console.WriteLine(WrittenFiles(settings) + " written");
    return 0;
}

}  // namespace

int RunMoonrise(Console& console, DirectoryLister& lister) {
    return ReportingExceptions(console, [&] { return Moonrise(console, lister); });
}

int RunSunrise(Console& console) {
    return ReportingExceptions(console, [&] { return Sunrise(console); });
}

int RunNightplan(Console& console, const PlanSettings& settings, double nowDayNumber) {
    return ReportingExceptions(console, [&] { return Nightplan(console, settings, nowDayNumber); });
}

}  // namespace vesperin
