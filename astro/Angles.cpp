#include "astro/Angles.h"

#include <cmath>

namespace vesperin {

float ArcSin(float x) {
    // A ratio that rounding has pushed just past +-1 is taken as +-1.
    double ratio = x;
    if (ratio > 1) ratio = 1;
    if (ratio < -1) ratio = -1;
    return StoreFloat(std::atan(ratio / (std::sqrt(1 - ratio * ratio) + double(1e-20f))));
}

float ArcCos(float x) { return StoreFloat(1.570796327 - double(ArcSin(x))); }

}  // namespace vesperin
