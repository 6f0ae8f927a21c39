#pragma once
// The observer's horizon profile as read, in a small polar plot on the
// chart's head and the calendar's first page: the azimuth round (north up,
// east to the right, as on a map of the site), the altitude inward from the
// horizon at the rim to the zenith at the centre; the sky the profile
// hides, below its altitude and above its upper limit, hatched.

#include "horizon/HorizonProfile.h"
#include "outputs/ChartCanvas.h"

namespace vesperin {

// The plot about (centreX, centreY), the horizon `radius` from it, with the
// four points of the compass outside the rim in `labels`.
void DrawHorizonPlot(ChartCanvas& canvas, const HorizonProfile& profile, double centreX, double centreY,
                     double radius, const TextStyle& labels);

}  // namespace vesperin
