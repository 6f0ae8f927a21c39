#include "outputs/TargetCsv.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "astro/Calendar.h"
#include "files/ShownText.h"
#include "outputs/PlanCsv.h"
#include "outputs/PlanSettings.h"
#include "outputs/PlanText.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

// Degrees to a tenth: "41.3", "-5.0". A plan of a hundred targets writes
// some 200,000 of them.
std::string Degrees(std::optional<double> degrees) {
    if (!degrees) return "";
    const long tenths = std::lround(*degrees * 10);
    const long size = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? "-" : "") + std::to_string(size / 10) + "." + char('0' + size % 10);
}

// The sky to two decimals, as PLAN.CSV gives the zenith's; empty for none.
std::string SkyText(std::optional<double> magnitude) {
    if (!magnitude) return "";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", *magnitude);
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
    std::vector<std::string> headings = {
        "date", "target", "utc_offset_hours", "high_dark_minutes", "moon_free_minutes", "usable_moonlit_minutes",
        "longest_moon_free_start", "longest_moon_free_end", "transit", "transit_altitude", "highest_dark_altitude",
        "moon_separation", "sky_brightness_at_target", "moon_illuminated_percent", "limit_altitude", "reach", "site",
        "longitude", "latitude", "twilight", "magnitude", "diameter_arcsec", "illuminated_percent", "elongation",
        "elongation_side"};
    // The settings last, as PLAN.CSV gives them after its twilight.
    const std::vector<PlanSetting> settings = CsvSettings(plan);
    for (const PlanSetting& setting : settings) headings.push_back(setting.column);
    std::string csv = CsvRow(headings);
    // What every row repeats, worked out once.
    const std::string siteName = ShownText(plan.run.siteName);
    const std::string longitude = NumberText(plan.run.longitude);
    const std::string latitude = NumberText(plan.run.latitude);
    const std::string twilight = TwilightKindName(plan.options.twilight);
    struct NightFields {
        std::string date, offset, percent;
    };
    std::vector<NightFields> nights;
    for (const PlanNight& planned : plan.nights) {
        nights.push_back({IsoDate(planned.night.date), OffsetHours(plan.OffsetMinutes(planned.start)),
                          std::to_string(std::lround(planned.night.illuminatedFraction * 100))});
    }
    for (const TargetPlan& target : plan.targets) {
        const std::string label = ShownText(target.target.label);
        // A planet's or the Moon's window ends with civil twilight, whatever the plan's.
        const bool bright = target.target.SolarSystem();
        const bool moon = target.target.kind == TargetKind::Moon;
        const std::string limit = Degrees(target.limitDegrees);
        for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
            const PlanNight& planned = plan.nights[k];
            const TargetNight& t = target.nights[k];
            const auto at = [&](double hours) { return SheetTime(plan, planned.start + hours / kHoursPerDay); };
            std::vector<std::string> row = {
                nights[k].date, label, nights[k].offset, std::to_string(std::lround(t.highHours * 60)),
                std::to_string(std::lround(t.moonFreeHours * 60)), std::to_string(std::lround(t.usableMoonlitHours * 60)),
                t.longest && !moon ? at(t.longest->begin) : "", t.longest && !moon ? at(t.longest->end) : "",
                t.transitHours ? at(*t.transitHours) : "", t.transitHours ? Degrees(t.transitAltitudeDegrees) : "",
                Degrees(t.highestDarkDegrees), Degrees(t.moonSeparationDegrees), SkyText(t.skyMagnitude),
                nights[k].percent, limit, ReachWords(target.reach), siteName, longitude, latitude,
                bright ? TwilightKindName(TwilightKind::Civil) : twilight,
                t.figures && !moon ? Degrees(t.figures->magnitude) : "",
                t.figures ? Degrees(t.figures->diameterArcseconds) : "",
                t.figures ? std::to_string(std::lround(t.figures->illuminatedFraction * 100)) : "",
                t.figures ? Degrees(t.figures->elongationDegrees) : "",
                t.figures ? (t.figures->east ? "east" : "west") : ""};
            for (const PlanSetting& setting : settings) row.push_back(setting.value);
            csv += CsvRow(row);
        }
    }
    return csv;
}

}  // namespace vesperin
