#pragma once
// A stopped run: what went wrong and with what (a file name, or the keyboard).

#include "console/Console.h"
#include "files/RunError.h"

namespace vesperin {

// Writes the error report and "Hit any key to return to system", waits for a
// key where there is one, and gives the exit status for the program (non-zero).
int ReportRunError(Console& console, const RunError& error);

}  // namespace vesperin
