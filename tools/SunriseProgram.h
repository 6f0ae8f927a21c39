#pragma once
// sunrise as its screens show it.

#include "console/Console.h"

namespace vesperin {

// The sun's events for the run in INITAL.DAT; the exit status: 0 done, 1 a
// file error (after its report).
int RunSunrise(Console& console);

}  // namespace vesperin
