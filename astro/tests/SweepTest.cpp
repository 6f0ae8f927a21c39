#include <gtest/gtest.h>

#include <cmath>

#include "astro/Calendar.h"
#include "astro/Obliquity.h"
#include "astro/RiseSet.h"
#include "astro/SiderealTime.h"

namespace vesperin {
namespace {

// Every routine returns for any finite date, however absurd; the sanitizer
// build of this test catches undefined behaviour on the way.
TEST(Sweep, AbsurdDatesRunThroughEveryRoutine) {
    const float years[] = {-1e7f, -44, -1, 0, 1, 1582, 1990, 2100, 1e5f, 1e7f, 3e38f, -3e38f};
    const float months[] = {-1e6f, 0, 1, 2, 10, 12, 13, 1e6f};
    const float days[] = {-1e6f, 0, 1, 15, 31, 40, 1e6f};
    for (float year : years) {
        for (float month : months) {
            for (float day : days) {
                AstroContext context;
                context.latitudeRadians = 0.7f;
                SetWorkingDate(context, {month, day + 0.5f, year});
                DayNumberFromDate(context);
                Nutation(context);
                context.eclipticLongitude = 1;
                context.eclipticLatitude = 0.1f;
                EclipticToEquatorial(context);
                context.rightAscensionHours = 3;
                context.verticalShift = 0.014593f;
                RiseSetGeometry(context);
                DateFromDayNumber(context);
                context.day = std::floor(context.day);
                SiderealToUniversalTime(context, 12);
                ClearDateCaches(context);
            }
        }
    }
    SUCCEED();
}

}  // namespace
}  // namespace vesperin
