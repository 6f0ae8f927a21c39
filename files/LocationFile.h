#pragma once
// Location files (NAME.loc): one saved site, as longitude, latitude, zone and name.

#include <string>

#include "files/RunError.h"

namespace vesperin {

struct Location {
    float longitude = 0;  // degrees, west negative
    float latitude = 0;   // degrees, south negative
    float zoneHours = 0;  // hours subtracted from UT to give local time
    std::string siteName;
};

bool WriteLocationFile(const std::string& name, const Location& site, RunError& error);
bool ReadLocationFile(const std::string& name, Location& site, RunError& error);

}  // namespace vesperin
