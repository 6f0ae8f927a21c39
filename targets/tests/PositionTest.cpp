// Places as typed: both forms of each coordinate, their edges, and what is
// refused with the coordinate named; the listing's texts, rounded.

#include "targets/Position.h"

#include <gtest/gtest.h>

#include <string>

#include "astro/Angles.h"

namespace vesperin {
namespace {

TEST(Position, ReadsBothFormsOfEachCoordinate) {
    const struct {
        const char* text;
        double rightAscensionDegrees, declinationDegrees;  // by hand: hours * 15, degrees + minutes/60 + seconds/3600
    } cases[] = {
        {"05:35:17.3 -05:23:28", 83.822083333, -5.391111111},
        {"00:42:44.3 +41:16:09", 10.684583333, 41.269166667},
        {"10.6847 41.2687", 10.6847, 41.2687},
        {"0 -90", 0, -90},
        {"359.999 90", 359.999, 90},
        {"23:59:59.9 +90:00:00", 359.999583333, 90},
        // The sign belongs to the whole declination, also under one degree.
        {"12:00:00 -00:30:00", 180, -0.5},
        {"12:00:00 00:30:00", 180, 0.5},
        {"1:2:3 4:5:6", 15.5125, 4.085},
        // Forms mixed, blanks around and between.
        {"  12:00:00   +10  ", 180, 10},
        {"180\t-0.5", 180, -0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(LooksLikePosition(c.text));
        double ra = -1, dec = -1;
        std::string refusal;
        ASSERT_TRUE(ParsePosition(c.text, ra, dec, refusal)) << refusal;
        EXPECT_NEAR(ra / kDegreesToRadians, c.rightAscensionDegrees, 1e-6);
        EXPECT_NEAR(dec / kDegreesToRadians, c.declinationDegrees, 1e-6);
    }
}

TEST(Position, RefusesNamingTheCoordinate) {
    const struct {
        const char* text;
        const char* refusal;  // what the reason begins with
    } cases[] = {
        {"24:00:00 +10:00:00", "'24:00:00' is no right ascension"},
        {"12:60:00 +10", "'12:60:00' is no right ascension"},
        {"12:00:60 +10", "'12:00:60' is no right ascension"},
        {"360 10", "'360' is no right ascension"},
        {"-1 10", "'-1' is no right ascension"},
        {"+12 10", "'+12' is no right ascension"},
        {"12:00 +10", "'12:00' is no right ascension"},
        {"123:00:00 +10", "'123:00:00' is no right ascension"},
        {"12::00 +10", "'12::00' is no right ascension"},
        {"12:00:00.5.5 10", "'12:00:00.5.5' is no right ascension"},
        {". 10", "'.' is no right ascension"},
        {"12:00:00 +90:00:01", "'+90:00:01' is no declination"},
        {"12 91", "'91' is no declination"},
        {"12 -90.0001", "'-90.0001' is no declination"},
        {"12 +-10", "'+-10' is no declination"},
        {"12 1e1", "'1e1' is no declination"},
        {"12 nan", "'nan' is no declination"},
        {"12 10:61:00", "'10:61:00' is no declination"},
        {"12 10 5", "'12 10 5' is no place"},
        {"12", "'12' is no place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double ra = 0, dec = 0;
        std::string refusal;
        EXPECT_FALSE(ParsePosition(c.text, ra, dec, refusal));
        EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
    }
}

// Names of the catalogue are never read as places.
TEST(Position, NamesDoNotLookLikePlaces) {
    for (const char* name : {"M 31", "M31", "NGC 7000", "IC 434", "Orion Nebula", "1 2 3", "", "12"}) {
        EXPECT_FALSE(LooksLikePosition(name)) << name;
    }
}

// M 31 as the catalogue gives it, 10.684792 41.269056: 0.712320 h is
// 42 min 44.4 s, 0.269056 deg is 16' 8.6". The rest by hand.
TEST(Position, TextsRoundToTheSecond) {
    const struct {
        double degrees;
        const char* text;
    } rightAscensions[] = {
        {10.684792, "00:42:44"},
        {83.822083, "05:35:17"},
        {0, "00:00:00"},
        {180, "12:00:00"},
        {14.99999, "01:00:00"},   // 3599.998 s: into the next hour
        {359.9999, "00:00:00"},   // 86399.98 s: the next day's first second, not 24:00:00
    };
    for (const auto& c : rightAscensions) EXPECT_EQ(RightAscensionText(c.degrees), c.text) << c.degrees;
    const struct {
        double degrees;
        const char* text;
    } declinations[] = {
        {41.269056, "+41:16:09"},
        {-5.389667, "-05:23:23"},
        {0.5, "+00:30:00"},
        {-0.5, "-00:30:00"},
        {-0.0001, "+00:00:00"},  // 0.36" south: rounds to no sign at all
        {89.99999, "+90:00:00"},
        {-90, "-90:00:00"},
    };
    for (const auto& c : declinations) EXPECT_EQ(DeclinationText(c.degrees), c.text) << c.degrees;
}

}  // namespace
}  // namespace vesperin
