#pragma once
// The constants of the double-precision code of our own (the night plan's
// ephemeris, targets, moonlight and drawing), each once, with its unit. The
// moon and sun routines keep their own float constants where they stand.

namespace vesperin {

// One turn and half a turn, radians.
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kPi = kTwoPi / 2;
// Radians per degree, and degrees per radian.
inline constexpr double kDegreesToRadians = 0.017453292519943295;
inline constexpr double kRadiansToDegrees = 1 / kDegreesToRadians;

// The Earth's rotation, radians a day of UT (the Earth rotation angle's
// rate): the rate of a fixed place's hour angle.
inline constexpr double kRotationPerDay = kTwoPi * 1.00273781191135448;

// The astronomical unit, kilometres (IAU 2012, exact; ERFA's DAU).
inline constexpr double kKilometresPerAu = 149597870.7;
// The mean synodic month, days (new moon to new moon).
inline constexpr double kSynodicMonthDays = 29.530589;

}  // namespace vesperin
