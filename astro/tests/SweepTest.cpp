#include <gtest/gtest.h>

#include <cmath>

#include "astro/Angles.h"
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
                const EventStatus status = RiseSetGeometry(context);
                EXPECT_TRUE(status == EventStatus::BothEvents || status == EventStatus::Circumpolar ||
                            status == EventStatus::NeverRises || status == EventStatus::ImpossibleCalculation);
                if (status == EventStatus::BothEvents) {
                    // Whatever the date, the geometry's results stay on the clock and
                    // the circle, or are no number at all (which the day loops never file).
                    EXPECT_FALSE(context.riseSiderealTime < 0 || context.riseSiderealTime > 24);
                    EXPECT_FALSE(context.setAzimuth < 0 || context.setAzimuth > kTwoPiFloat);
                }
                DateFromDayNumber(context);
                context.day = std::floor(context.day);
                const float universal = SiderealToUniversalTime(context, 12);
                // A date the calendar cannot hold may give no number, never an infinity.
                EXPECT_FALSE(std::isinf(universal)) << year << " " << month << " " << day;
                ClearDateCaches(context);
            }
        }
    }
}

}  // namespace
}  // namespace vesperin
