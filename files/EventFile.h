#pragma once
// MOON.DAT and SUN.DAT: one line of six numbers per day index of the run,
// the six columns of the event table.

#include <string>

#include "files/EventTable.h"
#include "files/RunError.h"
#include "files/SafeFile.h"

namespace vesperin {

inline constexpr const char* kMoonFileName = "MOON.DAT";
inline constexpr const char* kSunFileName = "SUN.DAT";
// Numbers of six per line in MOON.DAT and SUN.DAT.
inline constexpr int kEventFileColumns = 6;

// One line of six numbers per day index 0 up to dayCount, to be committed
// alone or in a run's FileSet.
OutputFile MakeEventFile(const std::string& name, const EventTable& table, float dayCount);

// Lines of an event file for a day count: one per day index 0 up to dayCount.
int EventFileLines(float dayCount);

// Reads an event file of `lines` lines of six numbers into the table (slot k
// from line k). Blank lines are skipped. A file of another line count, a line
// of fewer or more than six items, or an item that is no number is refused,
// with the line named.
bool ReadEventFile(const std::string& name, int lines, EventTable& table, RunError& error);

}  // namespace vesperin
