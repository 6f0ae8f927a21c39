#pragma once
// A run's parameters as INITAL.DAT holds them, for the tests that solve
// nights at a site: degrees east and north, the first date, the nights, and
// the zone in hours subtracted from UT.

#include "astro/Angles.h"
#include "files/InitialFile.h"

namespace vesperin::testing {

inline RunParameters TestRun(float longitude, float latitude, float year, float month, float day, float nights,
                             float zoneHours = 0) {
    RunParameters values;
    values.dayCount = nights;
    values.longitude = longitude;
    values.latitude = latitude;
    values.latitudeRadians = float(double(latitude) * kDegreesToRadians);
    values.year = year;
    values.month = month;
    values.day = day;
    values.zoneHours = zoneHours;
    return values;
}

}  // namespace vesperin::testing
