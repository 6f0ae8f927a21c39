#include "tools/MoonriseProgram.h"

#include "console/ErrorReport.h"
#include "files/FileSet.h"
#include "runs/MoonRun.h"
#include "setup/SetupDialog.h"
#include "tools/ScreenProgress.h"

namespace vesperin {
namespace {

int Moonrise(Console& console, DirectoryLister& lister) {
    RunParameters parameters;
    RunError error;
    {
        // A commit that a run cut short here is finished before the dialog
        // looks at the folder's files.
        FolderLock start;
        if (!start.Take(".", FolderLock::Mode::Shared, error)) return ReportRunError(console, error);
    }
    // INITAL.DAT and MOON.DAT go in together once both are complete.
    FileSet runFiles;
    if (!RunSetupDialog(console, lister, parameters, runFiles, error)) return ReportRunError(console, error);
    AstroContext context;
    EventTable table;
    StageMoonDays(parameters, context, ScreenProgress(console, true), runFiles, table);
    if (!runFiles.Commit(error)) return ReportRunError(console, error);
    console.Clear();
    return 0;
}

}  // namespace

int RunMoonrise(Console& console, DirectoryLister& lister) {
    return ReportingExceptions(console, [&] { return Moonrise(console, lister); });
}

}  // namespace vesperin
