#pragma once
// PLAN.SVG: one row per night from noon to noon, shaded for day, twilight and
// astronomical dark, with a band over the hours when the moon is up and the
// moon-free dark time at the end of the row. Each row is a group
// <g class="night" data-date="YYYY-MM-DD">.

#include <string>
#include <vector>

#include "night/NightWindow.h"
#include "night/PlanInput.h"

namespace vesperin {

inline constexpr const char* kPlanChartFileName = "PLAN.SVG";

enum class Sky { Day, Twilight, Dark };

struct SkySpan {
    Interval span;
    Sky sky = Sky::Day;
};

// The window cut into day (sun up), astronomical dark, and twilight between.
std::vector<SkySpan> SkySpans(const Night& night);

// Text for use inside an XML element or attribute.
std::string XmlEscape(const std::string& text);

std::string PlanChart(const InitialValues& parameters, const std::vector<Night>& nights);

}  // namespace vesperin
