#include "night/SkyAltitude.h"

#include <algorithm>
#include <cmath>

#include "astro/Angles.h"
#include "astro/Obliquity.h"
#include "moon/LunarPosition.h"
#include "moon/MoonSearch.h"
#include "sun/SolarPosition.h"

namespace vesperin {
namespace {

constexpr double kAberrationDegrees = 0.00569;
// Sidereal hours per hour of universal time.
constexpr double kSiderealRate = 1.0027379093;

// Points the context's routines at one instant: the day number is taken as
// given, and nutation and obliquity are worked out afresh for it.
void SetInstant(AstroContext& context, double dayNumber) {
    context.dayNumber = float(dayNumber);
    context.dayNumberCurrent = 1;
    context.nutationCurrent = 0;
    context.obliquityCurrent = 0;
}

double Wrap(double value, double modulus) {
    const double wrapped = std::fmod(value, modulus);
    return wrapped < 0 ? wrapped + modulus : wrapped;
}

// Altitude of the equatorial place the context holds, seen from the site.
double AltitudeOfPlace(const AstroContext& context, const Site& site, double dayNumber) {
    const double trueObliquity = double(context.meanObliquity) + context.nutationInObliquity;
    const double localSidereal =
        GreenwichSiderealHours(dayNumber, context.nutationInLongitude, trueObliquity) + site.longitudeDegrees / 15;
    const double hourAngle = localSidereal * 15 * kDegreesToRadians - context.rightAscension;
    const double declination = context.declination;
    const double sine = std::sin(site.latitudeRadians) * std::sin(declination) +
                        std::cos(site.latitudeRadians) * std::cos(declination) * std::cos(hourAngle);
    return std::asin(std::clamp(sine, -1.0, 1.0));
}

}  // namespace

double GreenwichSiderealHours(double dayNumber, double nutationInLongitudeDegrees, double trueObliquityDegrees) {
    const double zeroHour = std::floor(dayNumber - 0.5) + 0.5;
    const double universalHours = (dayNumber - zeroHour) * 24;
    const double t = zeroHour / 36525;
    const double meanAtZeroHour = 6.6460656 + 2400.051262 * t + 0.00002581 * t * t;
    const double equationOfEquinoxes =
        nutationInLongitudeDegrees * std::cos(trueObliquityDegrees * kDegreesToRadians) / 15;
    return Wrap(meanAtZeroHour + kSiderealRate * universalHours + equationOfEquinoxes, 24);
}

double SolarLongitudeAt(double dayNumber) {
    const double before = std::floor(dayNumber);
    const double fraction = dayNumber - before;
    const double first = SolarLongitude(float(before));
    const double second = SolarLongitude(float(before + 1));
    // The sun moves about a degree a day; the step across 0 is a whole turn.
    const double step = std::remainder(second - first, kTwoPi);
    return Wrap(first + step * fraction, kTwoPi);
}

double SunAltitude(AstroContext& context, const Site& site, double dayNumber) {
    SetInstant(context, dayNumber);
    Nutation(context);
    const double apparentLongitude =
        SolarLongitudeAt(dayNumber) + (double(context.nutationInLongitude) - kAberrationDegrees) * kDegreesToRadians;
    context.eclipticLongitude = float(apparentLongitude);
    context.eclipticLatitude = 0;
    EclipticToEquatorial(context);
    return AltitudeOfPlace(context, site, dayNumber);
}

MoonSky MoonAt(AstroContext& context, const Site& site, double dayNumber) {
    SetInstant(context, dayNumber);
    LunarPosition(context);
    Nutation(context);
    // As the moonrise search forms the ecliptic place: nutation added, no wrap.
    context.eclipticLongitude = float(double(DegToRad(context.nutationInLongitude)) + context.moonLongitude);
    context.eclipticLatitude = context.moonLatitude;
    EclipticToEquatorial(context);

    MoonSky sky;
    sky.altitude = AltitudeOfPlace(context, site, dayNumber);
    sky.horizon = -double(MoonVerticalShift(context.moonParallax));
    const double elongationCosine =
        std::cos(double(context.moonLatitude)) * std::cos(double(context.moonLongitude) - SolarLongitudeAt(dayNumber));
    sky.illuminatedFraction = (1 - elongationCosine) / 2;
    return sky;
}

}  // namespace vesperin
