// moonrise: the set-up dialog, then the moon's events for every date of the run.

#include "console/DirectoryListing.h"
#include "console/TerminalConsole.h"
#include "plan/MoonDayLoop.h"
#include "plan/SetupDialog.h"

int main() {
    vesperin::TerminalConsole console;
    vesperin::FileSystemLister lister;
    vesperin::RunParameters parameters;
    vesperin::RunError error;
    if (!vesperin::RunSetupDialog(console, lister, parameters, error)) return vesperin::ReportRunError(console, error);
    vesperin::AstroContext context;
    if (!vesperin::MoonDayLoop(parameters, context, console, error)) return vesperin::ReportRunError(console, error);
    return 0;
}
