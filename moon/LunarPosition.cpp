/*
 * Computes the Moon's ecliptic longitude, latitude and horizontal parallax for the date in an
 * AstroContext, by summing periodic series over five mean elements. The date becomes a day number,
 * then mean elements in degrees, which are corrected and converted to radians before any series
 * argument is formed. The term tables are constant, and which parallax cosines can be borrowed
 * from longitude terms is settled at compile time. Intermediate values pass through StoreFloat at
 * fixed points, so moving a rounding or reordering a sum can change the last bits of the results.
 */
#include "moon/LunarPosition.h"

#include <array>
#include <cmath>
#include <iterator>

#include "astro/Calendar.h"
#include "astro/Angles.h"

namespace vesperin {
namespace {

// One series term: signed coefficient (degrees), the multiples of D, Ms, Mm
// and F in its argument, and the power of the eccentricity factor E.
struct Term {
    float coefficient;
    // Explicitly signed, because plain char may be unsigned and many multiples are negative.
    signed char d, s, m, f;
    // Equals the absolute value of s in every row of the three tables: a term with s = -2 carries
    // E squared, one with s = 0 carries no factor.
    signed char ePower;
};

// Summed with sines. The row {1.274018f, 2, 0, -1, 0, 0} stands for 1.274018 * sin(2D - Mm). Row
// order is also the order of summation, so sorting the rows could alter the rounding of the total.
constexpr Term kLongitudeTerms[] = {
    {6.28875f, 0, 0, 1, 0, 0},     {1.274018f, 2, 0, -1, 0, 0},   {0.658309f, 2, 0, 0, 0, 0},
    {0.213616f, 0, 0, 2, 0, 0},    {-0.185596f, 0, 1, 0, 0, 1},   {-0.114336f, 0, 0, 0, 2, 0},
    {0.058793f, 2, 0, -2, 0, 0},   {0.057212f, 2, -1, -1, 0, 1},  {0.05332f, 2, 0, 1, 0, 0},
    {0.045874f, 2, -1, 0, 0, 1},   {0.041024f, 0, -1, 1, 0, 1},   {-0.034718f, 1, 0, 0, 0, 0},
    {-0.030465f, 0, 1, 1, 0, 1},   {0.015326f, 2, 0, 0, -2, 0},   {-0.012528f, 0, 0, 1, 2, 0},
    {-0.01098f, 0, 0, -1, 2, 0},   {0.010674f, 4, 0, -1, 0, 0},   {0.010034f, 0, 0, 3, 0, 0},
    {0.008548f, 4, 0, -2, 0, 0},   {-0.00791f, 2, 1, -1, 0, 1},   {-0.006783f, 2, 1, 0, 0, 1},
    {0.005162f, -1, 0, 1, 0, 0},   {0.005f, 1, 1, 0, 0, 1},       {0.003862f, 4, 0, 0, 0, 0},
    {0.004049f, 2, -1, 1, 0, 1},   {0.003996f, 2, 0, 2, 0, 0},    {0.003665f, 2, 0, -3, 0, 0},
    {0.002695f, 0, -1, 2, 0, 1},   {0.002602f, -2, 0, 1, -2, 0},  {0.002396f, 2, -1, -2, 0, 1},
    {-0.002349f, 1, 0, 1, 0, 0},   {0.002249f, 2, -2, 0, 0, 2},   {-0.002125f, 0, 1, 2, 0, 1},
    {-0.002079f, 0, 2, 0, 0, 2},   {0.002059f, 2, -2, -1, 0, 2},  {-0.001773f, 2, 0, 1, -2, 0},
    {-0.001595f, 2, 0, 0, 2, 0},   {0.00122f, 4, -1, -1, 0, 1},   {-0.00111f, 0, 0, 2, 2, 0},
    {0.000892f, -3, 0, 1, 0, 0},   {-0.000811f, 2, 1, 1, 0, 1},   {0.000761f, 4, -1, -2, 0, 1},
    {0.000704f, -2, -2, 1, 0, 2},  {0.000693f, 2, 1, -2, 0, 1},   {0.000598f, 2, -1, 0, -2, 1},
    {0.00055f, 4, 0, 1, 0, 0},     {0.000538f, 0, 0, 4, 0, 0},    {0.000521f, 4, -1, 0, 0, 1},
    {0.000486f, -1, 0, 2, 0, 0},   {0.000717f, 0, -2, 1, 0, 2},
};

// Also summed with sines. Every multiple of F here is odd, while those in the longitude table are
// even, so no latitude argument matches a longitude one and each needs its own sine.
constexpr Term kLatitudeTerms[] = {
    {5.128189f, 0, 0, 0, 1, 0},    {0.280606f, 0, 0, 1, 1, 0},    {0.277693f, 0, 0, 1, -1, 0},
    {0.173238f, 2, 0, 0, -1, 0},   {0.055413f, 2, 0, -1, 1, 0},   {0.046272f, 2, 0, -1, -1, 0},
    {0.032573f, 2, 0, 0, 1, 0},    {0.017198f, 0, 0, 2, 1, 0},    {0.009267f, 2, 0, 1, -1, 0},
    {0.008823f, 0, 0, 2, -1, 0},   {0.008247f, 2, -1, 0, -1, 1},  {0.004323f, 2, 0, -2, -1, 0},
    {0.0042f, 2, 0, 1, 1, 0},      {0.003372f, -2, -1, 0, 1, 1},  {0.002472f, 2, -1, -1, 1, 1},
    {0.002222f, 2, -1, 0, 1, 1},   {0.002072f, 2, -1, -1, -1, 1}, {0.001877f, 0, -1, 1, 1, 1},
    {0.001828f, 4, 0, -1, -1, 0},  {-0.001803f, 0, 1, 0, 1, 1},   {-0.00175f, 0, 0, 0, 3, 0},
    {0.00157f, 0, -1, 1, -1, 1},   {-0.001487f, 1, 0, 0, 1, 0},   {-0.001481f, 0, 1, 1, 1, 1},
    {0.001417f, 0, -1, -1, 1, 1},  {0.00135f, 0, -1, 0, 1, 1},    {0.00133f, -1, 0, 0, 1, 0},
    {0.001106f, 0, 0, 3, 1, 0},    {0.00102f, 4, 0, 0, -1, 0},    {0.000833f, 4, 0, -1, 1, 0},
    {0.000781f, 0, 0, 1, -3, 0},   {0.00067f, 4, 0, -2, 1, 0},    {0.000606f, 2, 0, 0, -3, 0},
    {0.000597f, 2, 0, 2, -1, 0},   {0.000492f, 2, -1, 1, -1, 1},  {0.00045f, -2, 0, 2, -1, 0},
    {0.000439f, 0, 0, 3, -1, 0},   {0.000423f, 2, 0, 2, 1, 0},    {0.000422f, 2, 0, -3, -1, 0},
    {-0.000367f, 2, 1, -1, 1, 1},  {-0.000353f, 2, 1, 0, 1, 1},   {0.000331f, 4, 0, 0, 1, 0},
    {0.000317f, 2, -1, 1, 1, 1},   {0.000306f, 2, -2, 0, -1, 2},  {-0.000283f, 0, 0, 1, 3, 0},
};

// Summed with cosines, on top of a constant that LunarPosition adds at the end.
constexpr Term kParallaxTerms[] = {
    {0.051818f, 0, 0, 1, 0, 0},    {0.009531f, 2, 0, -1, 0, 0},   {0.007843f, 2, 0, 0, 0, 0},
    {0.002824f, 0, 0, 2, 0, 0},    {0.000857f, 2, 0, 1, 0, 0},    {0.000533f, 2, -1, 0, 0, 1},
    {0.000401f, 2, -1, -1, 0, 1},  {0.00032f, 0, -1, 1, 0, 1},    {-0.000271f, 1, 0, 0, 0, 0},
    {-0.000264f, 0, 1, 1, 0, 1},   {-0.000198f, 0, 0, -1, 2, 0},  {0.000173f, 0, 0, 3, 0, 0},
    {0.000167f, 4, 0, -1, 0, 0},   {-0.000111f, 0, 1, 0, 0, 1},   {0.000103f, 4, 0, -2, 0, 0},
    {-0.000084f, -2, 0, 2, 0, 0},  {-0.000083f, 2, 1, 0, 0, 1},   {0.000079f, 2, 0, 2, 0, 0},
    {0.000072f, 4, 0, 0, 0, 0},    {0.000064f, 2, -1, 1, 0, 1},   {-0.000063f, 2, 1, -1, 0, 1},
    {0.000041f, 1, 1, 0, 0, 1},    {0.000035f, 0, -1, 2, 0, 1},   {-0.000033f, -2, 0, 3, 0, 0},
    {-0.00003f, 1, 0, 1, 0, 0},    {-0.000029f, -2, 0, 0, 2, 0},  {-0.000029f, 0, 1, 2, 0, 1},
    {0.000026f, 2, -2, 0, 0, 2},   {-0.000023f, -2, 0, 1, 2, 0},  {0.000019f, 4, -1, -1, 0, 1},
};

// A row lost or added while editing a table stops the build here.
static_assert(std::size(kLongitudeTerms) == 50);
static_assert(std::size(kLatitudeTerms) == 45);
static_assert(std::size(kParallaxTerms) == 30);

// Every parallax term but one has the argument of a longitude term, or its
// negative, whose cosine is the same: the cosine then comes with the sine of
// the longitude term from one sincos call. The index of that longitude term,
// or -1.
template <std::size_t count>
constexpr std::array<int, count> SharedArguments(const Term (&terms)[count]) {
    std::array<int, count> shared{};
    for (std::size_t i = 0; i < count; ++i) {
        shared[i] = -1;
        for (std::size_t k = 0; k < std::size(kLongitudeTerms); ++k) {
            const Term& l = kLongitudeTerms[k];
            const Term& p = terms[i];
            // The power of E is left out of the comparison because only the wave is shared; Value
            // applies each term's own coefficient and factor afterwards.
            const bool same = l.d == p.d && l.s == p.s && l.m == p.m && l.f == p.f;
            // For example, the parallax row with multiples -2, 0, 2, 0 is the negative of
            // longitude row 6, with 2, 0, -2, 0, so it gets index 6.
            const bool negated = l.d == -p.d && l.s == -p.s && l.m == -p.m && l.f == -p.f;
            if (same || negated) shared[i] = int(k);
        }
    }
    return shared;
}
constexpr std::array<int, std::size(kParallaxTerms)> kParallaxShares = SharedArguments(kParallaxTerms);

// Marks the longitude terms whose cosine some parallax term will read. It must be built from the
// same kParallaxShares that LunarPosition reads, or a cosine that was never computed would be
// used.
constexpr std::array<bool, std::size(kLongitudeTerms)> LongitudeCosinesNeeded() {
    std::array<bool, std::size(kLongitudeTerms)> needed{};
    for (int k : kParallaxShares) {
        // Skips -1, which as an unsigned index would fall far outside the array.
        if (k >= 0) needed[std::size_t(k)] = true;
    }
    return needed;
}
constexpr std::array<bool, std::size(kLongitudeTerms)> kLongitudeCosineNeeded = LongitudeCosinesNeeded();

// The multiples of the elements in the arguments, -kMaxMultiple to kMaxMultiple.
constexpr int kMaxMultiple = 4;
// Guards the unchecked table lookups in SeriesArguments: multiples of -4 to 4 become indices 0 to
// 8, and powers 0 to 2 index the three factors.
template <std::size_t count>
constexpr bool MultiplesWithinRange(const Term (&terms)[count]) {
    for (const Term& t : terms) {
        for (int multiple : {int(t.d), int(t.s), int(t.m), int(t.f)}) {
            if (multiple < -kMaxMultiple || multiple > kMaxMultiple) return false;
        }
        if (t.ePower < 0 || t.ePower > 2) return false;
    }
    return true;
}
static_assert(MultiplesWithinRange(kLongitudeTerms) && MultiplesWithinRange(kLatitudeTerms) &&
              MultiplesWithinRange(kParallaxTerms));

// The elements (radians) times each whole multiple the series use, in double:
// each product of a float and a small whole number is exact, so an argument
// summed from this table is the argument summed from the products.
struct SeriesArguments {
    // Entry k + 4 holds k times the element, so entry 4 is zero and a multiple of -1 reads entry
    // 3.
    double d[2 * kMaxMultiple + 1];
    double ms[2 * kMaxMultiple + 1];
    double mm[2 * kMaxMultiple + 1];
    double f[2 * kMaxMultiple + 1];
    double factor[3];  // 1, E and E squared, by the power of E

    SeriesArguments(float dRadians, float msRadians, float mmRadians, float fRadians, float e, float e2) {
        for (int k = -kMaxMultiple; k <= kMaxMultiple; ++k) {
            d[k + kMaxMultiple] = double(k) * dRadians;
            ms[k + kMaxMultiple] = double(k) * msRadians;
            mm[k + kMaxMultiple] = double(k) * mmRadians;
            f[k + kMaxMultiple] = double(k) * fRadians;
        }
        factor[0] = 1.0;
        factor[1] = e;
        factor[2] = e2;
    }
    double Argument(const Term& term) const {
        return d[term.d + kMaxMultiple] + ms[term.s + kMaxMultiple] + mm[term.m + kMaxMultiple] +
               f[term.f + kMaxMultiple];
    }
    // One term of a series, degrees.
    double Value(const Term& term, double wave) const {
        // The wave is a sine for longitude and latitude, a cosine for parallax; the product is
        // formed in double and rounded only after the whole series is summed.
        return double(term.coefficient) * factor[term.ePower] * wave;
    }
};

// 360 times the fraction of dayNumber / period, the quotient first rounded to
// float, degrees in [0, 360).
float Revolution(float dayNumber, float periodDays) {
    const float q = StoreFloat(double(dayNumber) / periodDays);
    // Floor rather than truncation keeps days before the epoch positive: a quotient of -0.25 gives
    // -0.25 - (-1) = 0.75, hence 270 degrees.
    return StoreFloat(360.0f * (double(q) - Floor(q)));
}

}  // namespace

// Brings an angle into one turn, from 0 to kTwoPiFloat. Both ends can be returned, since an angle
// equal to a full turn is not stepped down.
float WrapLongitude(float radians) {
    // Ordinary longitudes lie within a few turns; step by whole turns there so
    // the result is the turn-by-turn one to the bit.
    constexpr float kSteppingLimit = 16 * kTwoPiFloat;
    if (std::fabs(radians) <= kSteppingLimit) {
        while (radians < 0) radians = StoreFloat(double(radians) + kTwoPiFloat);
        while (radians > kTwoPiFloat) radians = StoreFloat(double(radians) - kTwoPiFloat);
        return radians;
    }
    // Stepping would be slow for large angles, and could stall once a turn is smaller than the
    // float spacing. A NaN also lands here, because the comparison above fails, and comes out as
    // NaN.
    double reduced = std::fmod(double(radians), double(kTwoPiFloat));
    // fmod keeps the sign of its first operand, so a negative remainder needs one turn added.
    if (reduced < 0) reduced += kTwoPiFloat;
    return StoreFloat(reduced);
}

// Reads the date from the context and leaves all three results there in radians. DayNumberFromDate
// has to run first, as everything below depends on context.dayNumber.
void LunarPosition(AstroContext& context) {
    DayNumberFromDate(context);
    const float dayNumber = context.dayNumber;

    const float t = StoreFloat(double(dayNumber) / 36525.0);
    const float t2 = StoreFloat(double(t) * t);

    // The fast linear motion of each element is taken as a fraction of a turn here, so the
    // polynomials below need only a constant and the small square and cube terms in t.
    const float rL = Revolution(dayNumber, 27.321583f);
    const float rMs = Revolution(dayNumber, 365.25964f);
    const float rMm = Revolution(dayNumber, 27.55455f);
    const float rD = Revolution(dayNumber, 29.530588f);
    const float rF = Revolution(dayNumber, 27.212221f);
    const float rN = Revolution(dayNumber, 6798.3633f);

    // Mean elements, degrees, not reduced to one turn.
    float l = StoreFloat(double(rL) - (double(0.001133f) - double(0.0000019f) * t) * t2 + 270.434164);
    float ms = StoreFloat(double(rMs) - (double(0.0000033f) * t + 0.00015f) * t2 + 358.475833);
    float mm = StoreFloat(double(rMm) + 296.104608 + (double(0.0000144f) * t + 0.009192f) * t2);
    float d = StoreFloat(double(rD) - (double(0.001436f) - double(0.0000019f) * t) * t2 + 350.737486);
    float f = StoreFloat(double(rF) - (double(0.0000003f) * t + 0.003211f) * t2 + 11.250889);
    // Subtracted, unlike the other revolutions, because the node moves backwards along the
    // ecliptic.
    const float n = StoreFloat(259.183275 - rN + (double(0.000022f) * t + 0.002078f) * t2);

    // Long-period corrections, degrees.
    const float a1 = StoreFloat(double(20.2f) * t + 51.2f);
    const float a2 = StoreFloat((double(132.87f) - double(0.0091731f) * t) * t + 346.56f);
    const float a3 = StoreFloat((double(275.05f) - double(2.3f) * t) + n);
    const float s1 = StoreFloat(std::sin(double(DegToRad(a1))));
    const float sN = StoreFloat(std::sin(double(DegToRad(n))));
    const float c2 = StoreFloat(double(0.003964f) * std::sin(double(DegToRad(a2))));
    const float a3Radians = DegToRad(a3);
    const float s3 = StoreFloat(std::sin(double(a3Radians)));

    // The corrections must go in before the arguments are built, since every series uses the
    // corrected elements. The node n is itself left uncorrected, and the sines above were taken
    // from it as it stands.
    l = StoreFloat(double(0.000233f) * s1 + l + c2 + double(0.001964f) * sN);
    ms = StoreFloat(double(ms) - double(0.001778f) * s1);
    mm = StoreFloat(double(0.000817f) * s1 + mm + c2 + double(0.002541f) * sN);
    f = StoreFloat(double(c2) - double(0.024691f) * sN - double(0.004328f) * s3 + f);
    d = StoreFloat(double(0.002011f) * s1 + d + c2 + double(0.001964f) * sN);

    // Exactly 1 at t = 0; at t = 1 it is about 0.997497, and its square about 0.995001.
    const float e = StoreFloat(1 - (double(0.00000752f) * t + 0.002495f) * t);
    const float e2 = StoreFloat(double(e) * e);

    const float lRadians = DegToRad(l);
    const SeriesArguments arguments(DegToRad(d), DegToRad(ms), DegToRad(mm), DegToRad(f), e, e2);
    const float nRadians = DegToRad(n);

    // The waves first: the sines of the longitude terms, with their cosines
    // where a parallax term shares the argument, and the latitude sines.
    double longitudeSines[std::size(kLongitudeTerms)];
    // Only the entries flagged in kLongitudeCosineNeeded are filled; the others stay uninitialised
    // and must not be read.
    double longitudeCosines[std::size(kLongitudeTerms)];
    for (std::size_t k = 0; k < std::size(kLongitudeTerms); ++k) {
        const double argument = arguments.Argument(kLongitudeTerms[k]);
        if (kLongitudeCosineNeeded[k]) {
            ::sincos(argument, &longitudeSines[k], &longitudeCosines[k]);
        } else {
            longitudeSines[k] = std::sin(argument);
        }
    }
    double latitudeSines[std::size(kLatitudeTerms)];
    for (std::size_t k = 0; k < std::size(kLatitudeTerms); ++k) {
        latitudeSines[k] = std::sin(arguments.Argument(kLatitudeTerms[k]));
    }
    double parallaxCosines[std::size(kParallaxTerms)];
    for (std::size_t k = 0; k < std::size(kParallaxTerms); ++k) {
        const int shared = kParallaxShares[k];
        // A borrowed cosine needs no sign change even when the argument was negated. The one
        // parallax term without a partner, with multiples -2, 0, 1, 2, computes its own.
        parallaxCosines[k] = shared >= 0 ? longitudeCosines[std::size_t(shared)]
                                         : std::cos(arguments.Argument(kParallaxTerms[k]));
    }

    // Then the three sums, each in table order, side by side.
    static_assert(std::size(kLongitudeTerms) >= std::size(kLatitudeTerms) &&
                  std::size(kLatitudeTerms) >= std::size(kParallaxTerms));
    double longitudeSum = 0;
    double latitudeSum = 0;
    double parallaxSum = 0;
    // Runs to the length of the longest table, with the shorter two guarded by index. The
    // assertion above ensures that no latitude or parallax term is left out.
    for (std::size_t k = 0; k < std::size(kLongitudeTerms); ++k) {
        longitudeSum += arguments.Value(kLongitudeTerms[k], longitudeSines[k]);
        if (k < std::size(kLatitudeTerms)) latitudeSum += arguments.Value(kLatitudeTerms[k], latitudeSines[k]);
        if (k < std::size(kParallaxTerms)) parallaxSum += arguments.Value(kParallaxTerms[k], parallaxCosines[k]);
    }

    const float sumLongitude = StoreFloat(longitudeSum);
    // The mean longitude may exceed one turn: 620 degrees plus a sum of 5 gives 10.908 radians,
    // which wraps to about 4.625, or 265 degrees.
    context.moonLongitude = WrapLongitude(StoreFloat(double(lRadians) + DegToRad(sumLongitude)));

    const float sumLatitude = StoreFloat(latitudeSum);
    // The factor in brackets stays within about 0.00054 of 1. The latitude keeps its sign and
    // needs no wrapping, as the coefficients add up to only about 6.1 degrees.
    context.moonLatitude = StoreFloat((1 - double(0.0004664f) * std::cos(double(nRadians)) -
                                       double(0.0000754f) * std::cos(double(a3Radians))) *
                                      DegToRad(sumLatitude));

    // The constant far outweighs the periodic terms, the largest of which is about 0.052 degrees,
    // so the parallax stays positive.
    const float sumParallax = StoreFloat(double(0.950724f) + parallaxSum);
    context.moonParallax = DegToRad(sumParallax);
}

}  // namespace vesperin
