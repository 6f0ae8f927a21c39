#pragma once
// A stopped run: what went wrong and with what (a file name, or the keyboard).

#include <string>

#include "console/Console.h"

namespace vesperin {

struct RunError {
    std::string message;  // "File not found", "Input past end of file", or the system's reason
    std::string subject;  // the file name, or "keyboard"
};

// Writes the error report and "Hit any key to return to system", waits for a
// key where there is one, and gives the exit status for the program (non-zero).
int ReportRunError(Console& console, const RunError& error);

}  // namespace vesperin
