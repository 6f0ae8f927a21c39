#pragma once
// Mean obliquity, nutation, and ecliptic to equatorial coordinates.

#include "astro/AstroContext.h"

namespace vesperin {

// meanObliquity (degrees) for the current day number, once per date.
void MeanObliquity(AstroContext& context);
// nutationInLongitude and nutationInObliquity (degrees), once per date.
void Nutation(AstroContext& context);
// eclipticLongitude, eclipticLatitude (radians) to rightAscension (0 to 2 pi)
// and declination, with the true obliquity of the date.
void EclipticToEquatorial(AstroContext& context);

}  // namespace vesperin
