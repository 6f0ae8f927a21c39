#pragma once
// Angles and the rounding points of the moon and sun routines. Every helper
// takes and gives one float; the constants stand once for the whole house.
// The small helpers are inline: the series call them by the hundred per date.

#include <cmath>

#include "astro/Constants.h"

namespace vesperin {

// One turn, radians: the float nearest to 2 pi, as the moon and sun routines store it.
inline constexpr float kTwoPiFloat = 6.2831855f;
// One turn and one degree in double precision, for code of our own: astro/Constants.h.

// The one place a formula evaluated in double becomes a stored quantity.
inline constexpr float StoreFloat(double value) { return static_cast<float>(value); }

inline float DegToRad(float degrees) { return StoreFloat(double(degrees) * 0.01745329252); }
inline float RadToDeg(float radians) { return StoreFloat(double(radians) * 57.29577951); }

// From 2^23 on every float is whole; below it the conversion to int is
// exact. Both give the library's floor and trunc to the bit, the sign of a
// zero included, without a call into the library.
inline constexpr float kWholeFromFloat = 8388608.0f;

// The whole number next to x toward zero.
inline float Truncate(float x) {
    if (!(std::fabs(x) < kWholeFromFloat)) return x;  // whole already, or not a number
    return std::copysign(static_cast<float>(static_cast<int>(x)), x);
}
// The largest whole number not above x.
inline float Floor(float x) {
    if (!(std::fabs(x) < kWholeFromFloat)) return x;
    float whole = static_cast<float>(static_cast<int>(x));
    if (whole > x) whole -= 1.0f;  // exact: whole numbers below 2^23
    return std::copysign(whole, x);
}

// Arc sine through the arc tangent, so that +-1 give +-pi/2.
inline float ArcSin(float x) {
    // A ratio that rounding has pushed just past +-1 is taken as +-1.
    double ratio = x;
    if (ratio > 1) ratio = 1;
    if (ratio < -1) ratio = -1;
    return StoreFloat(std::atan(ratio / (std::sqrt(1 - ratio * ratio) + double(1e-20f))));
}
// 1.570796327 less ArcSin(x); ArcCos(1) is a tiny negative angle.
inline float ArcCos(float x) { return StoreFloat(1.570796327 - double(ArcSin(x))); }

}  // namespace vesperin
