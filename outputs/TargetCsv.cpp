#include "outputs/TargetCsv.h"

#include <cmath>
#include <cstdio>

#include "astro/Calendar.h"
#include "files/ShownText.h"
#include "outputs/PlanCsv.h"
#include "outputs/PlanText.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

std::string Degrees(std::optional<double> degrees) {
    if (!degrees) return "";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", *degrees);
    return text;
}

const char* ReachWords(TargetReach reach) {
    switch (reach) {
    case TargetReach::Reaches: return "";
    case TargetReach::AlwaysAbove: return "always above the limit";
    case TargetReach::NeverReaches: return "never reaches the limit";
    case TargetReach::NeverRises: return "never rises";
    }
    return "";
}

}  // namespace

std::string TargetCsv(const NightPlan& plan) {
    std::string csv = CsvRow({"date", "target", "utc_offset_hours", "high_dark_minutes", "moon_free_minutes", "usable_moonlit_minutes",
                              "longest_moon_free_start", "longest_moon_free_end", "transit", "transit_altitude",
                              "highest_dark_altitude", "moon_separation", "moon_illuminated_percent", "limit_altitude",
                              "reach", "site", "longitude", "latitude", "twilight"});
    for (const TargetPlan& target : plan.targets) {
        for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
            const PlanNight& planned = plan.nights[k];
            const TargetNight& t = target.nights[k];
            const auto at = [&](double hours) { return SheetTime(plan, planned.start + hours / kHoursPerDay); };
            csv += CsvRow({IsoDate(planned.night.date), ShownText(target.target.label),
                           OffsetHours(plan.OffsetMinutes(planned.start)), std::to_string(std::lround(t.highHours * 60)),
                           std::to_string(std::lround(t.moonFreeHours * 60)),
                           std::to_string(std::lround(t.usableMoonlitHours * 60)), t.longest ? at(t.longest->begin) : "",
                           t.longest ? at(t.longest->end) : "", t.transitHours ? at(*t.transitHours) : "",
                           t.transitHours ? Degrees(t.transitAltitudeDegrees) : "", Degrees(t.highestDarkDegrees),
                           Degrees(t.moonSeparationDegrees),
                           std::to_string(std::lround(planned.night.illuminatedFraction * 100)),
                           Degrees(target.limitDegrees), ReachWords(target.reach), ShownText(plan.run.siteName),
                           NumberText(plan.run.longitude), NumberText(plan.run.latitude),
                           TwilightKindName(plan.options.twilight)});
        }
    }
    return csv;
}

}  // namespace vesperin
