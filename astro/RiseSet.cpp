/*
 * Finds when and in which direction a body crosses a horizon lowered by verticalShift, from its
 * right ascension, declination and the observer's latitude. The shift is turned into a small
 * change of declination and of hour angle, after which the plain horizon formula applies. The
 * latitude's sine and cosine are kept while latitudeTrigCurrent is not 0, so whoever changes
 * latitudeRadians must clear that flag.
 */
#include "astro/RiseSet.h"

#include <cmath>

#include "astro/Angles.h"

namespace vesperin {
namespace {

// Only the status is written; the times and azimuths keep their values from an earlier call, so
// callers must look at the status first.
EventStatus Fail(AstroContext& context, EventStatus status) {
    context.eventStatus = status;
    return status;
}

float Clamp(float ratio) {
    if (ratio > 1) return 1;
    if (ratio < -1) return -1;
    return ratio;
}

}  // namespace

const char* RiseSetMessage(EventStatus status) {
    switch (status) {
    case EventStatus::Circumpolar: return "** circumpolar **";
    case EventStatus::NeverRises: return "** never rises **";
    case EventStatus::ImpossibleCalculation: return "** impossible calculation **";
    case EventStatus::BothEvents: break;
    }
    return nullptr;
}

// Both ends of the range are allowed: 24 stays 24 for modulus 24, and 25.5 becomes 1.5. A value
// more than one modulus outside is not brought all the way in: -30 ends as -6.
float WrapRange(float value, float modulus) {
    if (value < 0) value = StoreFloat(double(value) + modulus);
    if (value > modulus) value = StoreFloat(double(value) - modulus);
    return value;
}

EventStatus RiseSetGeometry(AstroContext& context) {
    const double phi = context.latitudeRadians;
    if (context.latitudeTrigCurrent == 0) {
        context.cosLatitude = StoreFloat(std::cos(phi));
        context.sinLatitude = StoreFloat(std::sin(phi));
        // At a pole the cosine is a rounding residue whose sign would turn
        // the sky upside down; give it the sign it has just inside the pole.
        if (context.cosLatitude < 0 && std::fabs(context.latitudeRadians) <= 1.5707964f) {
            context.cosLatitude = -context.cosLatitude;
        }
        context.geometryTwoPi = kTwoPiFloat;
        context.latitudeTrigCurrent = 1;
    }
    const double cosPhi = context.cosLatitude;
    const double sinPhi = context.sinLatitude;
    const double delta = context.declination;
    const double shift = context.verticalShift;

    const float cd = StoreFloat(std::cos(delta));
    // Both cosines are divisors below, so a vanishing product is turned away first.
    if (std::fabs(double(cd) * cosPhi) < double(1e-10f)) {
        return Fail(context, EventStatus::ImpossibleCalculation);
    }
    const float a = Clamp(StoreFloat(sinPhi / cd));
    const float psi = ArcCos(a);
    const float x = StoreFloat(shift * std::sin(double(psi)));
    const float y = StoreFloat(shift * a + delta);
    const float sy = StoreFloat(std::sin(double(y)));
    const float ty = StoreFloat(std::tan(double(y)));
    // Cosine of the hour angle at the crossing. With no shift, latitude 60 and declination 40
    // degrees give about -1.45, always up; declination -40 gives +1.45, never up.
    const float q = StoreFloat((-1 * sinPhi) * ty / cosPhi);
    if (q < -1) return Fail(context, EventStatus::Circumpolar);
    if (q > 1) return Fail(context, EventStatus::NeverRises);
    context.eventStatus = EventStatus::BothEvents;

    // The factor is hours per radian, 12 / pi. On the equator with declination 0 and a shift of
    // 0.01, q is 0 and x is 0.01, so the hour angle is about 6.038 hours instead of 6.
    const float hourAngle = StoreFloat((double(ArcCos(q)) + x) * 3.819718634);
    // The added 24 keeps the difference positive, so that one subtraction in WrapRange is enough:
    // right ascension 2 and hour angle 6 give 20.
    const float rise = StoreFloat(double(context.rightAscensionHours) - hourAngle + 24);
    const float set = StoreFloat(double(context.rightAscensionHours) + hourAngle);
    // Rounding can push the ratio just past +-1 next to the circumpolar and
    // never-rises boundaries; the azimuth of the clamped ratio is meant there.
    const float riseAzimuth = ArcCos(Clamp(StoreFloat(double(sy) / cosPhi)));
    // Setting mirrors rising about the north-south line: due east, a quarter turn, becomes three
    // quarters.
    const float setAzimuth = StoreFloat(double(context.geometryTwoPi) - riseAzimuth);

    context.riseSiderealTime = WrapRange(rise, 24);
    context.setSiderealTime = WrapRange(set, 24);
    context.riseAzimuth = WrapRange(riseAzimuth, context.geometryTwoPi);
    context.setAzimuth = WrapRange(setAzimuth, context.geometryTwoPi);
    return EventStatus::BothEvents;
}

}  // namespace vesperin
