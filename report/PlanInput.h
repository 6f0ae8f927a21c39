#pragma once
// The files nightplan reads: all nine items of INITAL.DAT, and MOON.DAT and
// SUN.DAT checked line by line against the run they claim to belong to.

#include <string>

#include "console/ErrorReport.h"
#include "plan/DataFiles.h"
#include "plan/EventTable.h"

namespace vesperin {

// Numbers of six per line in MOON.DAT and SUN.DAT.
inline constexpr int kEventFileColumns = 6;

struct PlanParameters {
    InitialValues initial;   // items 1 to 7
    float latitude = 0;      // item 8, degrees
    std::string siteName;    // item 9; empty when the line ends after item 8
};

// Reads INITAL.DAT. Refused besides the reader's own errors: a day count
// outside 0 to 400 (the event files have at most 401 lines), a first date whose
// day numbers cannot be stepped a day at a time in single precision, and a zone
// of more than a day.
bool ReadPlanParameters(PlanParameters& parameters, RunError& error);

// The day number of 0h UT of the run's first date (its whole day).
float FirstDateDayNumber(const InitialValues& values);

// Lines of an event file for a day count: one per day index 0 up to dayCount.
int EventFileLines(float dayCount);

// Reads an event file of `lines` lines of six numbers into the table (slot k
// from line k). Blank lines are skipped. A file of another line count, a line
// of fewer or more than six items, or an item that is no number is refused,
// with the line named.
bool ReadEventFile(const std::string& name, int lines, EventTable& table, RunError& error);

}  // namespace vesperin
