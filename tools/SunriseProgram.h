#pragma once
// sunrise as its screens show it.

#include "astro/Shares.h"
#include "console/Console.h"

namespace vesperin {

// The sun's events for the run in INITAL.DAT; the exit status: 0 done, 1 a
// file error (after its report). The dates are searched on the given helper
// threads, or on threads of its own.
int RunSunrise(Console& console, ShareThreads* helpers = nullptr);

}  // namespace vesperin
