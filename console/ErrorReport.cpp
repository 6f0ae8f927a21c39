/*
 * Turns a failed run into a message, a wait for a key and exit status 1. Exceptions are first made
 * into a RunError, so both kinds of failure end in the same report.
 */
#include "console/ErrorReport.h"

#include <exception>
#include <new>

#include "files/ShownText.h"

namespace vesperin {

int ReportRunError(Console& console, const RunError& error) {
    console.WriteLine();
    if (error.subject.empty()) console.WriteLine(error.message);
    else console.WriteLine(error.message + ": " + ShownText(error.subject));
    console.WriteLine("Hit any key to return to system");
    console.WaitForKey();
    return 1;
}

int ReportingExceptions(Console& console, const std::function<int()>& flow) {
    RunError error;
    try {
        return flow();
    } catch (const std::bad_alloc&) {
        // What the flow held is freed by now, so the report has room.
        error = {"Out of memory", ""};
    } catch (const std::exception& exception) {
        // The text of an exception may quote outside text, so it is cleaned like a subject.
        error = {ShownText(exception.what()), ""};
    }
    return ReportRunError(console, error);
}

}  // namespace vesperin
