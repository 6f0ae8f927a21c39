#include "tools/NightplanProgram.h"

#include <string>

#include "console/ErrorReport.h"
#include "files/EventFile.h"
#include "files/FileSet.h"
#include "files/InitialFile.h"
#include "files/SafeFile.h"
#include "horizon/HorizonProfile.h"
#include "nights/NightPlan.h"
#include "outputs/PlanFiles.h"
#include "outputs/PlanText.h"

namespace vesperin {
namespace {

// The plan's files go in only beside the files it was made from: each is
// read again under the same lock, so that its bytes are those the plan read.
bool MadeFromTheRun(FileSet& files, RunError& error) {
    for (const char* name : {kInitialFileName, kMoonFileName, kSunFileName}) {
        InputFile read("", "");
        if (!OpenInputFile(name, read, error)) return false;
        files.MadeFrom(name, read.bytes());
    }
    return true;
}

int Nightplan(Console& console, PlanOptions options, const PlanExports& exports, double nowDayNumber,
              const std::optional<std::string>& horizonFile) {
    console.WriteLine("Night plan");
    RunError error;
    if (horizonFile) {
        HorizonProfile profile;
        if (!ReadHorizonFile(*horizonFile, profile, error)) return ReportRunError(console, error);
        options.horizon = std::move(profile);
    }
    NightPlan plan;
    FileSet files;
    bool read = false;
    {
        // The three files are read while no run commits its set here; the
        // lock goes before the plan's own files are committed under it, and
        // before a report waits for a key.
        FolderLock reading;
        read = reading.Take(".", FolderLock::Mode::Shared, error) && ReadNightPlan(options, plan, error) &&
               MadeFromTheRun(files, error);
    }
    if (!read) return ReportRunError(console, error);
    // The site's name comes from INITAL.DAT; the lines are shown safe.
    const std::vector<std::string> lines = PlanLines(plan);
    for (const std::string& line : PlanScreenLines(plan, lines)) console.WriteLine(line);
    StagePlanFiles(plan, exports, lines, nowDayNumber, files);
    if (!files.Commit(error)) return ReportRunError(console, error);
    console.WriteLine(PlanFileNames(plan, exports) + " written");
    return 0;
}

}  // namespace

int RunNightplan(Console& console, const PlanOptions& options, const PlanExports& exports, double nowDayNumber,
                 const std::optional<std::string>& horizonFile) {
    return ReportingExceptions(console,
                               [&] { return Nightplan(console, options, exports, nowDayNumber, horizonFile); });
}

}  // namespace vesperin
