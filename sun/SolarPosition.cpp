/*
 * Computes the sun's longitude for a day number in float steps, each rounded with StoreFloat after
 * double arithmetic, so regrouping an expression can change the last digits. SolarLongitude turns
 * the day number into centuries, takes the mean elements, solves Kepler's equation for the true
 * anomaly, adds the small periodic terms and wraps the sum into one circle. SolarMeanElementsAt
 * offers the same elements on their own. No state is kept between calls.
 */
#include "sun/SolarPosition.h"

#include <cmath>

#include "astro/Angles.h"

namespace vesperin {
namespace {

// 360 times the fraction of ratePerCentury * T revolutions, in degrees; the
// revolutions are held in single precision before the fraction is taken.
float ReducedRevolutions(double ratePerCentury, float centuries) {
    // Half a century at 100.0021359 gives about 50.00107 revolutions; the fraction 0.00107 becomes
    // some 0.38 degrees.
    const float revolutions = StoreFloat(ratePerCentury * centuries);
    return StoreFloat(360.0f * double(revolutions - Floor(revolutions)));
}

// Above this magnitude the stepwise wrap would take too many steps (or none
// would change the value); the remainder is taken directly instead.
constexpr double kStepwiseWrapLimit = 1000.0;

float WrapLongitude(float longitude) {
    // Written as a negated <= so that NaN takes this branch as well; it then fails both loop
    // conditions and is returned as NaN. The remainder keeps the sign of its argument, so the
    // loops below are still needed.
    if (!(std::fabs(longitude) <= kStepwiseWrapLimit)) {
        longitude = StoreFloat(std::fmod(double(longitude), double(kSolarFullCircle)));
    }
    while (longitude < 0) longitude = StoreFloat(double(longitude) + kSolarFullCircle);
    while (longitude > kSolarFullCircle) longitude = StoreFloat(double(longitude) - kSolarFullCircle);
    return longitude;
}

// Julian centuries since 1900 January 0.5.
float Centuries(float dayNumber) { return StoreFloat(double(dayNumber) / 36525.0); }

}  // namespace

float SolveKepler(float meanAnomaly, float eccentricity) {
    const double e = eccentricity;
    const float turns = Floor(StoreFloat(double(meanAnomaly) / kSolarFullCircle));
    const float m = StoreFloat(double(meanAnomaly) - double(turns) * kSolarFullCircle);
    float anomaly = m;  // eccentric anomaly, radians
    // An absurd eccentricity can keep Newton's method from ever meeting the
    // tolerance; ordinary dates stop after two corrections.
    for (int iteration = 0; iteration < kKeplerIterationLimit; ++iteration) {
        // Starts from the mean anomaly itself. The residual is tested before it is divided by the
        // derivative 1 - e cos E, so a value within tolerance is not corrected again.
        float residual = StoreFloat(double(anomaly) - e * std::sin(double(anomaly)) - m);
        if (std::fabs(residual) < 0.000001f) break;
        residual = StoreFloat(double(residual) / (1 - e * std::cos(double(anomaly))));
        anomaly = StoreFloat(double(anomaly) - residual);
    }
    // Half-angle formula; needs an eccentricity below 1. The second half of the orbit comes out
    // negative: with e = 0, an anomaly of 3 pi / 2 gives -pi / 2. SolarLongitude's final wrap
    // absorbs the missing turn.
    return StoreFloat(2 * std::atan(std::sqrt((1 + e) / (1 - e)) * std::tan(double(anomaly) / 2)));
}

namespace {

SolarMeanElements MeanElements(float t, float t2) {
    SolarMeanElements elements;
    elements.meanLongitude = StoreFloat(279.69668 + double(0.0003025f) * t2 + ReducedRevolutions(100.0021359, t));
    elements.meanAnomaly = StoreFloat(358.47583 - (double(0.00015f) + double(0.0000033f) * t) * t2 +
                                      ReducedRevolutions(99.99736042, t));
    elements.eccentricity = StoreFloat(double(0.01675104f) - double(0.0000418f) * t - double(0.000000126f) * t2);
    return elements;
}

}  // namespace

SolarMeanElements SolarMeanElementsAt(float dayNumber) {
    const float t = Centuries(dayNumber);
    return MeanElements(t, StoreFloat(double(t) * t));
}

float SolarLongitude(float dayNumber) {
    const float t = Centuries(dayNumber);
    const float t2 = StoreFloat(double(t) * t);
    const SolarMeanElements elements = MeanElements(t, t2);
    const float meanLongitude = elements.meanLongitude;
    const float meanAnomaly = elements.meanAnomaly;

    const float trueAnomaly = SolveKepler(DegToRad(meanAnomaly), elements.eccentricity);

    const float a = DegToRad(StoreFloat(double(153.23f) + ReducedRevolutions(62.55209472, t)));
    const float b = DegToRad(StoreFloat(double(216.57f) + ReducedRevolutions(125.1041894, t)));
    const float c = DegToRad(StoreFloat(double(312.69f) + ReducedRevolutions(91.56766028, t)));
    const float d = DegToRad(
        StoreFloat(double(350.74f) - double(0.00144f) * t2 + ReducedRevolutions(1236.853095, t)));
    // Moves only 20.2 degrees a century, so no whole turns are taken out.
    const float k = DegToRad(StoreFloat(double(231.19f) + double(20.2f) * t));

    // The five amplitudes add up to 0.00845 degrees at most.
    const float correction =
        StoreFloat(double(0.00134f) * std::cos(double(a)) + double(0.00154f) * std::cos(double(b)) +
                   double(0.002f) * std::cos(double(c)) + double(0.00179f) * std::sin(double(d)) +
                   double(0.00178f) * std::sin(double(k)));  // degrees

    // True minus mean anomaly, added to the mean longitude. For day number 0 the sum is about
    // -80.4 degrees, which the wrap turns into 279.6.
    const float longitude = StoreFloat(
        double(trueAnomaly) +
        DegToRad(StoreFloat(double(meanLongitude) - meanAnomaly + correction)));
    return WrapLongitude(longitude);
}

}  // namespace vesperin
