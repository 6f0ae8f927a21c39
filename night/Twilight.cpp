#include "night/Twilight.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/CrossingSolver.h"

namespace vesperin {
namespace {

constexpr int kIterationLimit = 100;
// Radians: turning points within this of the target are looked into; nearer
// than 2.5 degrees, the altitude may cross between two samples and come back.
constexpr double kTurningPointMargin = 3 * kDegreesToRadians;

// Refines a crossing between a and b, where f changes sign (f = altitude less
// target). Illinois variant of the secant rule: always inside the bracket.
double RefineCrossing(const std::function<double(double)>& f, double a, double fa, double b, double fb) {
    double previous = a;
    int kept = 0;  // which end stayed in the last step: -1 a, +1 b
    for (int i = 0; i < kIterationLimit; ++i) {
        const double t = fb == fa ? (a + b) / 2 : b - fb * (b - a) / (fb - fa);
        const double ft = f(t);
        if (ft == 0) return t;
        if ((ft < 0) == (fb < 0)) {
            b = t;
            fb = ft;
            if (kept == -1) fa /= 2;
            kept = -1;
        } else {
            a = t;
            fa = ft;
            if (kept == 1) fb /= 2;
            kept = 1;
        }
        if (std::fabs(t - previous) < kCrossingTolerance || b - a < kCrossingTolerance) return t;
        previous = t;
    }
    return (a + b) / 2;
}

}  // namespace

std::vector<AltitudeCrossing> FindAltitudeCrossings(const std::function<double(double)>& altitude, double start,
                                                    double end, double target) {
    auto f = [&](double t) { return altitude(t) - target; };
    std::vector<double> times;
    const int steps = int(std::ceil((end - start) / kCrossingSampleStep));
    for (int i = 0; i < steps; ++i) times.push_back(start + i * kCrossingSampleStep);
    times.push_back(end);
    std::vector<double> values;
    for (double t : times) values.push_back(f(t));

    std::vector<AltitudeCrossing> crossings;
    auto add = [&](double a, double fa, double b, double fb) {
        const double t = RefineCrossing(f, a, fa, b, fb);
        if (t < end) crossings.push_back({t, fb >= 0});
    };
    for (std::size_t i = 0; i + 1 < times.size(); ++i) {
        const double fa = values[i];
        const double fb = values[i + 1];
        if ((fa < 0) != (fb < 0)) {
            add(times[i], fa, times[i + 1], fb);
            continue;
        }
        // A turning point on the far side of the target between samples i-1 and i+1,
        // looked at once, from the interval that starts at its sample.
        if (i == 0) continue;
        const double fp = values[i - 1];
        if ((fp < 0) != (fa < 0) || std::fabs(fa) > kTurningPointMargin) continue;
        // Strict on the earlier side, so a flat turn of two equal samples counts once.
        const bool minimum = fa > 0 && fa < fp && fa <= fb;
        const bool maximum = fa < 0 && fa > fp && fa >= fb;
        if (!minimum && !maximum) continue;
        const double turn = detail::TurningPoint(f, times[i - 1], times[i + 1], minimum);
        const double ft = f(turn);
        if ((ft < 0) == (fa < 0)) continue;
        // Both crossings of the dip; the one before sample i belongs before later ones.
        const double first = RefineCrossing(f, times[i - 1], fp, turn, ft);
        const double second = RefineCrossing(f, turn, ft, times[i + 1], fb);
        if (first < end) crossings.push_back({first, ft >= 0});
        if (second < end) crossings.push_back({second, fb >= 0});
    }
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const AltitudeCrossing& x, const AltitudeCrossing& y) { return x.dayNumber < y.dayNumber; });
    return crossings;
}

TwilightWindow AstronomicalTwilight(AstroContext& context, const Site& site, double start, double end) {
    auto altitude = [&](double dayNumber) { return SunAltitude(context, site, dayNumber); };
    TwilightWindow window;
    window.darkAtStart = altitude(start) < kAstronomicalTwilightAltitude;
    window.crossings = FindAltitudeCrossings(altitude, start, end, kAstronomicalTwilightAltitude);
    return window;
}

}  // namespace vesperin
