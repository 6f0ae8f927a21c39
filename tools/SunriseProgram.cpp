#include "tools/SunriseProgram.h"

#include "console/ErrorReport.h"
#include "files/FileSet.h"
#include "files/InitialFile.h"
#include "files/SafeFile.h"
#include "runs/SunRun.h"
#include "tools/ScreenProgress.h"

namespace vesperin {
namespace {

int Sunrise(Console& console) {
    console.WriteLine("Sunrise and Sunset");
    RunError error;
    InputFile initial("", "");
    RunParameters values;
    bool read = false;
    {
        // Read while no run commits its set here (one cut short is finished
        // first); the lock goes before a report waits for a key.
        FolderLock reading;
        read = reading.Take(".", FolderLock::Mode::Shared, error) && OpenInputFile(kInitialFileName, initial, error) &&
               ReadInitialValues(initial, values, error);
    }
    if (!read) return ReportRunError(console, error);

    ShowSunCalculationScreen(console);
    AstroContext context;
    // SUN.DAT goes in only beside the INITAL.DAT it was computed for.
    FileSet runFiles;
    runFiles.MadeFrom(kInitialFileName, initial.bytes());
    EventTable table;
    StageSunDays(values, context, ScreenProgress(console, false), runFiles, table);
    if (!runFiles.Commit(error)) return ReportRunError(console, error);
    return 0;
}

}  // namespace

int RunSunrise(Console& console) {
    return ReportingExceptions(console, [&] { return Sunrise(console); });
}

}  // namespace vesperin
