#pragma once
// The moon's geocentric ecliptic place from its mean elements and three
// trigonometric series (50 longitude, 45 latitude and 30 parallax terms).

#include "astro/AstroContext.h"

namespace vesperin {

// Brings dayNumber up to date through DayNumberFromDate, then writes
// moonLongitude (radians, 0 to 6.2831855, without nutation), moonLatitude and
// moonParallax (radians) for that instant. Changes nothing else.
void LunarPosition(AstroContext& context);

// Brings a longitude in radians into 0 to 6.2831855 by whole turns; both ends
// stay as they are. A value too large for stepping turn by turn is reduced
// by a remainder instead, so the work is bounded for any input.
float WrapLongitude(float radians);

}  // namespace vesperin
