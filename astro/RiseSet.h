#pragma once
// Local sidereal times and azimuths at which a body crosses the lowered horizon.

#include "astro/AstroContext.h"

namespace vesperin {

// Reads rightAscensionHours, declination, latitudeRadians and verticalShift;
// writes eventStatus and, when it is BothEvents, the sidereal times and
// azimuths of rising and setting. Returns eventStatus; the caller shows the
// status's message at the cursor, where the screens carry it.
EventStatus RiseSetGeometry(AstroContext& context);

// "** circumpolar **", "** never rises **" or "** impossible calculation **";
// null for BothEvents.
const char* RiseSetMessage(EventStatus status);

// Brings a value into 0 to modulus by at most one addition and one subtraction.
float WrapRange(float value, float modulus);

}  // namespace vesperin
