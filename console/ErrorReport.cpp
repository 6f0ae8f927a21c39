#include "console/ErrorReport.h"

namespace vesperin {

int ReportRunError(Console& console, const RunError& error) {
    console.WriteLine();
    if (error.subject.empty()) console.WriteLine(error.message);
    else console.WriteLine(error.message + ": " + error.subject);
    console.WriteLine("Hit any key to return to system");
    console.WaitForKey();
    return 1;
}

}  // namespace vesperin
