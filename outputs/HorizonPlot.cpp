#include "outputs/HorizonPlot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/Constants.h"
#include "outputs/ChartRows.h"

namespace vesperin {
namespace {

// Degrees of azimuth between the points of an outline, and between the
// strokes of the hatching.
constexpr double kOutlineStepDegrees = 2;
constexpr double kHatchStepDegrees = 3;
constexpr double kRingDegrees[] = {30, 60};

// Where an azimuth and altitude stand on the plot.
struct Plot {
    double x, y, radius;
    Point At(double azimuthDegrees, double altitudeDegrees) const {
        const double r = radius * (90 - std::clamp(altitudeDegrees, 0.0, 90.0)) / 90;
        const double a = azimuthDegrees * kDegreesToRadians;
        return {x + r * std::sin(a), y - r * std::cos(a)};
    }
};

// A limit of the profile round the turn: each vertex, with points between
// them, so that a vertical edge is a radial stroke.
std::vector<Point> Outline(const Plot& plot, const HorizonProfile& profile, bool upper) {
    const std::vector<HorizonPoint>& v = profile.vertices;
    const auto value = [upper](const HorizonPoint& p) {
        return upper ? p.upperDegrees.value_or(90) : p.altitudeDegrees;
    };
    std::vector<Point> points;
    for (std::size_t k = 0; k < v.size(); ++k) {
        const HorizonPoint& from = v[k];
        const HorizonPoint& to = v[(k + 1) % v.size()];
        const double span = k + 1 < v.size() ? to.azimuthDegrees - from.azimuthDegrees
                                               : to.azimuthDegrees + 360 - from.azimuthDegrees;
        points.push_back(plot.At(from.azimuthDegrees, value(from)));
        for (double d = kOutlineStepDegrees; d < span; d += kOutlineStepDegrees) {
            points.push_back(plot.At(from.azimuthDegrees + d, value(from) + (value(to) - value(from)) * d / span));
        }
    }
    points.push_back(points.front());
    return points;
}

std::vector<Point> Circle(const Plot& plot, double altitudeDegrees) {
    std::vector<Point> points;
    for (double a = 0; a <= 360; a += kOutlineStepDegrees) points.push_back(plot.At(a, altitudeDegrees));
    return points;
}

}  // namespace

void DrawHorizonPlot(ChartCanvas& canvas, const HorizonProfile& profile, double centreX, double centreY,
                     double radius, const TextStyle& labels) {
    const Plot plot{centreX, centreY, radius};
    canvas.BeginGroup("horizon-plot");
    canvas.Disc(centreX, centreY, radius, kDayColour, {kHourLineColour, 0.5}, {"horizon-sky"});
    // The hidden sky: strokes from the rim in to the profile's altitude,
    // and from the zenith out to its upper limit.
    std::vector<Segment> hatch;
    for (double a = 0; a < 360; a += kHatchStepDegrees) {
        const HorizonLimit limit = LimitAt(profile, a);
        if (limit.lowerDegrees > 0) hatch.push_back({plot.At(a, 0), plot.At(a, limit.lowerDegrees)});
        if (limit.upperDegrees < 90) hatch.push_back({plot.At(a, 90), plot.At(a, limit.upperDegrees)});
    }
    canvas.Segments(hatch, {kHiddenColour, 1}, {"horizon-hidden"});
    for (const double ring : kRingDegrees) canvas.Polyline(Circle(plot, ring), {kHourLineColour, 0.5}, {"horizon-ring"});
    canvas.Polyline(Outline(plot, profile, false), {kHiddenEdgeColour, 1}, {"horizon-outline"});
    if (profile.lowestUpperDegrees < 90) {
        canvas.Polyline(Outline(plot, profile, true), {kHiddenEdgeColour, 1}, {"horizon-outline"});
    }
    // The compass outside the rim, the altitudes of the rings along north.
    TextStyle centred = labels;
    centred.align = Align::Centre;
    const double gap = labels.size * 0.4;
    canvas.Text(centreX, centreY - radius - gap, "N", centred);
    canvas.Text(centreX, centreY + radius + gap + labels.size * 0.8, "S", centred);
    TextStyle left = labels;
    left.align = Align::Left;
    canvas.Text(centreX + radius + gap, centreY + labels.size * 0.35, "E", left);
    TextStyle right = labels;
    right.align = Align::Right;
    canvas.Text(centreX - radius - gap, centreY + labels.size * 0.35, "W", right);
    canvas.EndGroup();
}

}  // namespace vesperin
