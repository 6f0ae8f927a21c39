#pragma once
// Calendar dates and day numbers (days since 1900 January 0.5), and the split
// of decimal hours into hours, minutes and seconds.

#include "astro/AstroContext.h"

namespace vesperin {

// Julian Date of day number 0 (1899 December 31, 12h UT).
inline constexpr double kDayNumberEpochJulianDate = 2415020.0;
inline constexpr double kHoursPerDay = 24.0;
inline constexpr double kMinutesPerDay = 1440.0;
inline constexpr double kSecondsPerDay = 86400.0;

inline constexpr double JulianDateFromDayNumber(double dayNumber) { return dayNumber + kDayNumberEpochJulianDate; }
inline constexpr double DayNumberFromJulianDate(double julianDate) { return julianDate - kDayNumberEpochJulianDate; }

// Computes dayNumber from month, day and year unless dayNumberCurrent is 1.
void DayNumberFromDate(AstroContext& context);
// Computes month, day (with its fraction) and year from dayNumber.
void DateFromDayNumber(AstroContext& context);

// Day number of 0h UT of the working date's whole day, from the date alone:
// the caches and whatever a search left in dayNumber play no part.
float ZeroHourDayNumber(const AstroContext& context);

struct Sexagesimal {
    float whole = 0;
    float minutes = 0;
    float seconds = 0;  // rounded to a tenth, never carried into the minutes
};
Sexagesimal SplitSexagesimal(float value);

}  // namespace vesperin
