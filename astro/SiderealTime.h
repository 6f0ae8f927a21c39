#pragma once
// Greenwich sidereal time to universal time on the working date.

#include "astro/AstroContext.h"

namespace vesperin {

// Converts a Greenwich sidereal time (Hours, 0 to 24) to universal time on the
// working date: writes universalTime, utHours, utMinutes, utSeconds and puts
// month, day and dayNumber back to their values at the date's first
// conversion. Returns universalTime.
float SiderealToUniversalTime(AstroContext& context, float siderealHours);

}  // namespace vesperin
