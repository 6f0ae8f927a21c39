#pragma once
// moonrise as its screens show it.

#include "astro/Shares.h"
#include "console/Console.h"
#include "console/DirectoryListing.h"

namespace vesperin {

// The set-up dialog, then the moon's events for every date of the run; the
// exit status: 0 done, 1 a file or keyboard error (after its report). The
// dates are searched on the given helper threads, or on threads of its own.
int RunMoonrise(Console& console, DirectoryLister& lister, ShareThreads* helpers = nullptr);

}  // namespace vesperin
