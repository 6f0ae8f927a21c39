#pragma once
// The run as the night plan reads it: INITAL.DAT with the limits of the
// plan's own arithmetic on top of the file's checks.

#include "files/InitialFile.h"
#include "files/RunError.h"

namespace vesperin {

// Reads INITAL.DAT. Refused besides the reader's own errors: a first date
// whose day numbers cannot be stepped a day at a time in single precision,
// and a zone of more than a day.
bool ReadPlanParameters(InitialValues& parameters, RunError& error);

// The day number of 0h UT of the run's first date (its whole day).
float FirstDateDayNumber(const InitialValues& values);

}  // namespace vesperin
