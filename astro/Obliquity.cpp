/*
 * Works out the tilt of the ecliptic and its nutation for the working date, and uses them to turn
 * ecliptic longitude and latitude into right ascension and declination. Results stay in the
 * context behind flags, each set to 1 on first use. Nutation has to run before
 * EclipticToEquatorial on each new date: the conversion reads nutationInObliquity but does not
 * compute it, and Nutation is what marks the stored sine and cosine as stale.
 */
#include "astro/Obliquity.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "astro/Calendar.h"
#include "astro/Angles.h"

namespace vesperin {
namespace {

// 360 degrees times the fraction of rate * T revolutions, the product held
// as a float first.
double RevolutionDegrees(float t, double rate) {
    const float p = StoreFloat(double(t) * rate);
    // Floor, unlike truncation, keeps the fraction from going negative before 1900: p = -0.25
    // gives 0.75 of a turn, 270 degrees.
    return (double(p) - double(Floor(p))) * 360;
}

}  // namespace

void MeanObliquity(AstroContext& context) {
    if (context.obliquityCurrent == 1) return;
    context.obliquityCurrent = 1;
    DayNumberFromDate(context);
    const float t = StoreFloat(double(context.dayNumber) / 36525.0);
    // The polynomial is in arc seconds, hence the 3600 below. For day number 36525, t is 1 and the
    // sum about 46.849, which lowers 23.45229 to about 23.43928 degrees.
    const float arcSeconds = StoreFloat(((double(-0.00181f) * t + double(0.0059f)) * t + double(46.845f)) * t);
    context.meanObliquity = StoreFloat(23.45229444 - double(arcSeconds) / 3600);
}

void Nutation(AstroContext& context) {
    if (context.nutationCurrent == 1) return;
    context.nutationCurrent = 1;
    // ClearDateCaches does not touch this flag. Without the reset here, EclipticToEquatorial would
    // go on using the sine and cosine of the previous date's obliquity.
    context.obliquityTrigCurrent = 0;
    DayNumberFromDate(context);
    const float t = StoreFloat(double(context.dayNumber) / 36525.0);
    const float t2 = StoreFloat(double(t) * t);
    const double T = t;
    const double T2 = t2;

    // Mean elements in degrees, not reduced to 0..360.
    const float sunLongitude = StoreFloat(double(0.000303f) * T2 + double(279.6967f) + RevolutionDegrees(t, 100.0021358));
    const float moonLongitude = StoreFloat(double(270.4342f) - double(0.001133f) * T2 + RevolutionDegrees(t, 1336.855231));
    const float sunAnomaly = StoreFloat(double(358.4758f) - double(0.00015f) * T2 + RevolutionDegrees(t, 99.99736056));
    const float moonAnomaly = StoreFloat(double(0.009192f) * T2 + double(296.1046f) + RevolutionDegrees(t, 1325.552359));
    const float node = StoreFloat(double(0.002078f) * T2 - RevolutionDegrees(t, 5.372616667) + double(259.1833f));

    // Each angle is rounded to a float before it is widened again, and so are the doubled ones
    // below; keeping them in double throughout would change the last digits of the sums.
    const double n = DegToRad(node);
    const double m = DegToRad(sunAnomaly);
    const double mm = DegToRad(moonAnomaly);
    const double l2 = StoreFloat(2 * double(DegToRad(sunLongitude)));
    const double lp2 = StoreFloat(2 * double(DegToRad(moonLongitude)));
    const double n2 = StoreFloat(2 * n);

    // The coefficients are float values widened to double. Writing them as plain double literals
    // would feed slightly different numbers into the sum.
    const float longitudeArcSeconds = StoreFloat(
        (double(-17.2327f) - double(0.01737f) * T) * std::sin(n) + (double(-1.2729f) - double(0.00013f) * T) * std::sin(l2) +
        double(0.2088f) * std::sin(n2) - double(0.2037f) * std::sin(lp2) +
        (double(0.1261f) - double(0.00031f) * T) * std::sin(m) + double(0.0675f) * std::sin(mm) -
        (double(0.0497f) - double(0.00012f) * T) * std::sin(l2 + m) - double(0.0342f) * std::sin(lp2 - n) -
        double(0.0261f) * std::sin(lp2 + mm) + double(0.0214f) * std::sin(l2 - m) -
        double(0.0149f) * std::sin(l2 - lp2 + mm) + double(0.0124f) * std::sin(l2 - n) +
        double(0.0114f) * std::sin(lp2 - mm));
    const float obliquityArcSeconds = StoreFloat(
        (double(9.21f) + double(0.00091f) * T) * std::cos(n) + (double(0.5522f) - double(0.00029f) * T) * std::cos(l2) -
        double(0.0904f) * std::cos(n2) + double(0.0884f) * std::cos(lp2) + double(0.0216f) * std::cos(l2 + m) +
        double(0.0183f) * std::cos(lp2 - n) + double(0.0113f) * std::cos(lp2 + mm) -
        double(0.0093f) * std::cos(l2 - m) - double(0.0066f) * std::cos(l2 - n));

    // Arc seconds to degrees: the leading 17.2327 comes to about 0.0048.
    context.nutationInLongitude = StoreFloat(double(longitudeArcSeconds) / 3600);
    context.nutationInObliquity = StoreFloat(double(obliquityArcSeconds) / 3600);
}

void EclipticToEquatorial(AstroContext& context) {
    // pi and twoPi are filled only in this block, and the quadrant steps at the end rely on them,
    // so the flag must not be set elsewhere without them.
    if (context.obliquityTrigCurrent == 0) {
        context.pi = 3.1415927f;
        context.twoPi = StoreFloat(2 * double(context.pi));
        context.obliquityTrigCurrent = 1;
        MeanObliquity(context);
        const double trueObliquity =
            DegToRad(StoreFloat(double(context.meanObliquity) + context.nutationInObliquity));
        context.sinObliquity = StoreFloat(std::sin(trueObliquity));
        context.cosObliquity = StoreFloat(std::cos(trueObliquity));
    }
    const double sinE = context.sinObliquity;
    const double cosE = context.cosObliquity;

    // The sun's latitude is +0: its cosine and sine are 1 and +0 exactly.
    float cb = 1;
    float sb = 0;
    // Compares bits, not values: a latitude of -0 goes through the library and keeps the sign of
    // its zero sine.
    if (std::bit_cast<std::uint32_t>(context.eclipticLatitude) != 0) {
        cb = StoreFloat(std::cos(double(context.eclipticLatitude)));
        sb = StoreFloat(std::sin(double(context.eclipticLatitude)));
    }
    // Keeps the division below from dividing by zero at an ecliptic pole; the quotient then stays
    // near 1e20, which a float can hold.
    if (std::fabs(cb) < 1e-20f) cb = 1e-20f;
    const float tb = StoreFloat(double(sb) / cb);
    const float cl = StoreFloat(std::cos(double(context.eclipticLongitude)));
    const float sl = StoreFloat(std::sin(double(context.eclipticLongitude)));

    context.declination = ArcSin(StoreFloat(sb * cosE + double(cb) * sinE * sl));
    // The arc tangent covers only half a turn, so the sign of cl picks the other half. With
    // latitude 0 and an obliquity of 23.44 degrees, longitude 135 degrees gives -0.742 and adding
    // pi makes 2.399; longitude 315 degrees gives -0.742 again, but cl is positive, so two pi is
    // added and it becomes 5.541.
    float alpha = StoreFloat(std::atan((double(sl) * cosE - double(tb) * sinE) / cl));
    if (cl < 0) alpha = StoreFloat(double(alpha) + context.pi);
    if (alpha < 0) alpha = StoreFloat(double(alpha) + context.twoPi);
    context.rightAscension = alpha;
}

}  // namespace vesperin
