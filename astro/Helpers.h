#pragma once
// Shared numeric helpers; each takes and gives one float.

namespace vesperin {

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
