#include "ephemeris/DeltaT.h"

namespace vesperin {
namespace {

// Julian Date of 2000 January 1, 0h, and the mean Gregorian year in days.
constexpr double kYear2000JulianDate = 2451544.5;
constexpr double kGregorianYearDays = 365.2425;

// One piece of the Espenak and Meeus model: for years from `from` up to the
// next piece, Delta T (seconds) = sum of c[k] * x^k with x = (year - origin) / scale.
struct DeltaTPiece {
    double from;
    double origin;
    double scale;
    double c[8];
};

// Espenak and Meeus (NASA TP-2006-214141, section 2.6), seconds. The cubic and
// quartic divisors of the source (1/7129, 1/1174000, 1/233174, 1/233, 1/2547,
// 1/260, 1/718) are written as the quotients.
constexpr DeltaTPiece kDeltaTPieces[] = {
    {-500, 0, 100, {10583.6, -1014.41, 33.78311, -5.952053, -0.1798452, 0.022174192, 0.0090316521, 0}},
    {500, 1000, 100, {1574.2, -556.01, 71.23472, 0.319781, -0.8503463, -0.005050998, 0.0083572073, 0}},
    {1600, 1600, 1, {120, -0.9808, -0.01532, 1.0 / 7129, 0, 0, 0, 0}},
    {1700, 1700, 1, {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000, 0, 0, 0}},
    {1800, 1800, 1,
     {13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436, 0.0000121272, -0.0000001699, 0.000000000875}},
    {1860, 1860, 1, {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174, 0, 0}},
    {1900, 1900, 1, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197, 0, 0, 0}},
    {1920, 1920, 1, {21.20, 0.84493, -0.076100, 0.0020936, 0, 0, 0, 0}},
    {1941, 1950, 1, {29.07, 0.407, -1.0 / 233, 1.0 / 2547, 0, 0, 0, 0}},
    {1961, 1975, 1, {45.45, 1.067, -1.0 / 260, -1.0 / 718, 0, 0, 0, 0}},
    {1986, 2000, 1, {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599, 0, 0}},
    {2005, 2000, 1, {62.92, 0.32217, 0.005589, 0, 0, 0, 0, 0}},
};
constexpr double kPolynomialsEnd = 2050;
constexpr double kModelEnd = 2150;

// The long-term parabola of Morrison and Stephenson, as the source uses it
// before -500 and after 2150.
double LongTermParabola(double year) {
    const double u = (year - 1820) / 100;
    return -20 + 32 * u * u;
}

}  // namespace

double DeltaTSeconds(double year) {
    if (year < kDeltaTPieces[0].from || year >= kModelEnd) return LongTermParabola(year);
    // Between 2050 and 2150 the source blends the parabola into the last polynomial.
    if (year >= kPolynomialsEnd) return LongTermParabola(year) - 0.5628 * (kModelEnd - year);
    const DeltaTPiece* piece = &kDeltaTPieces[0];
    for (const DeltaTPiece& candidate : kDeltaTPieces) {
        if (year >= candidate.from) piece = &candidate;
    }
    const double x = (year - piece->origin) / piece->scale;
    double sum = 0;
    for (int k = 7; k >= 0; --k) sum = sum * x + piece->c[k];
    return sum;
}

double DecimalYear(double julianDateUt) { return 2000.0 + (julianDateUt - kYear2000JulianDate) / kGregorianYearDays; }

double TerrestrialTime(double julianDateUt) {
    return julianDateUt + DeltaTSeconds(DecimalYear(julianDateUt)) / kSecondsPerDay;
}

}  // namespace vesperin
