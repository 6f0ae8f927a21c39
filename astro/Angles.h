#pragma once
// Angles and the rounding points of the specified routines. Every helper
// takes and gives one float; the constants stand once for the whole house.

namespace vesperin {

// One turn, radians: the float nearest to 2 pi, as the specified routines store it.
inline constexpr float kTwoPiFloat = 6.2831855f;
// One turn and one degree in double precision, for code of our own.
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kDegreesToRadians = 0.017453292519943295;

// The one place a formula evaluated in double becomes a stored quantity.
inline constexpr float StoreFloat(double value) { return static_cast<float>(value); }

float DegToRad(float degrees);
float RadToDeg(float radians);
// The whole number next to x toward zero.
float Truncate(float x);
// The largest whole number not above x.
float Floor(float x);
// Arc sine through the arc tangent, so that +-1 give +-pi/2.
float ArcSin(float x);
// 1.570796327 less ArcSin(x); ArcCos(1) is a tiny negative angle.
float ArcCos(float x);

}  // namespace vesperin
