#pragma once
// moonrise as its screens show it.

#include "console/Console.h"
#include "console/DirectoryListing.h"

namespace vesperin {

// The set-up dialog, then the moon's events for every date of the run; the
// exit status: 0 done, 1 a file or keyboard error (after its report).
int RunMoonrise(Console& console, DirectoryLister& lister);

}  // namespace vesperin
