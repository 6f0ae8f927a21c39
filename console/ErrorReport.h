#pragma once
// A stopped run: what went wrong and with what (a file name, or the keyboard).

#include <functional>

#include "console/Console.h"
#include "files/RunError.h"

namespace vesperin {

// Writes the error report and "Hit any key to return to system", waits for a
// key where there is one, and gives the exit status for the program (non-zero).
// The file named is shown with ShownText: a typed name may hold anything.
int ReportRunError(Console& console, const RunError& error);

// Runs a program's flow and gives its exit status. An exception that would
// end the program without a word (std::bad_alloc when the memory runs out,
// any other std::exception) gets the error report and status 1 instead.
int ReportingExceptions(Console& console, const std::function<int()>& flow);

}  // namespace vesperin
