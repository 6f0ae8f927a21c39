#pragma once
// Delta T = TT - UT: the clock the ephemeris runs on against the clock the
// observer keeps.

#include "astro/Calendar.h"

namespace vesperin {

// Delta T in seconds for a decimal year (2000.0 is 2000 January 1, 0h).
// Given:   decimalYear, any finite value.
// Returns: TT - UT, seconds, from the polynomials of Espenak and Meeus
//          ("Five Millennium Canon of Solar Eclipses", NASA TP-2006-214141,
//          section 2.6), with the long-term parabola outside -500 to 2150.
// Good to a second or two from 1800 to 2020; the 2005-2050 piece runs a few
// seconds high in the 2020s, which moves the Moon by about 2 arcseconds.
double DeltaTSeconds(double decimalYear);

// Decimal year of a Julian Date (UT): 2000.0 + (JD - 2451544.5) / 365.2425.
double DecimalYear(double julianDateUt);

// Terrestrial Time of a universal time, both Julian Dates.
double TerrestrialTime(double julianDateUt);

}  // namespace vesperin
