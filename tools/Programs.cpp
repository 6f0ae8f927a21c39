#include "tools/Programs.h"

#include <string>

#include "console/ErrorReport.h"
#include "night/NightPlan.h"
#include "night/PlanChart.h"
#include "night/PlanText.h"
#include "runs/MoonRun.h"
#include "runs/SunRun.h"
#include "setup/SetupDialog.h"
#include "tools/ScreenProgress.h"

namespace vesperin {

int RunMoonrise(Console& console, DirectoryLister& lister) {
    RunParameters parameters;
    RunError error;
    if (!RunSetupDialog(console, lister, parameters, error)) return ReportRunError(console, error);
    AstroContext context;
    if (!RunMoonDays(parameters, context, ScreenProgress(console, true), error)) {
        return ReportRunError(console, error);
    }
    console.Clear();
    return 0;
}

int RunSunrise(Console& console) {
    console.WriteLine("Sunrise and Sunset");
    RunError error;
    InitialValues values;
    if (!ReadInitialFile(values, error)) return ReportRunError(console, error);

    ShowSunCalculationScreen(console);
    AstroContext context;
    if (!RunSunDays(values, context, ScreenProgress(console, false), error)) return ReportRunError(console, error);
    return 0;
}

int RunNightplan(Console& console, const NightPlanOptions& options) {
    console.WriteLine("Night plan");
    RunError error;
    NightPlan plan;
    if (!ReadNightPlan(options, plan, error)) return ReportRunError(console, error);
    for (const std::string& line : PlanScreenLines(plan)) console.WriteLine(line);
    if (!WritePlanFiles(plan, error)) return ReportRunError(console, error);
    console.WriteLine(std::string(kPlanTextFileName) + " and " + kPlanChartFileName + " written");
    return 0;
}

}  // namespace vesperin
