#include "night/PlanInput.h"

#include <cmath>

#include "astro/Calendar.h"

namespace vesperin {
namespace {

// Day numbers up to this size (about 11000 years either side of 1900) stay
// whole and half days apart in single precision.
constexpr double kLargestDayNumber = 4194304;
constexpr double kLargestZoneHours = 24;

}  // namespace

bool ReadPlanParameters(InitialValues& parameters, RunError& error) {
    InitialValues read;
    if (!ReadInitialFile(read, error)) return false;
    if (!(std::fabs(double(FirstDateDayNumber(read))) < kLargestDayNumber)) {
        error = {"First date out of range in items 4 to 6", kInitialFileName};
        return false;
    }
    if (std::fabs(double(read.zoneHours)) > kLargestZoneHours) {
        error = {"Zone of more than 24 hours in item 7", kInitialFileName};
        return false;
    }
    parameters = std::move(read);
    return true;
}

float FirstDateDayNumber(const InitialValues& values) {
    AstroContext date;
    SetWorkingDate(date, {values.month, values.day, values.year});
    return ZeroHourDayNumber(date);
}

}  // namespace vesperin
