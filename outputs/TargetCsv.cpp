#include "outputs/TargetCsv.h"

#include <cmath>
#include <vector>

#include "astro/Calendar.h"
#include "files/ShownText.h"
#include "outputs/PlanCsv.h"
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
    // With a horizon profile: the hidden minutes and the first and last time
    // above the limit in the dark each night, and the profile's file.
    const std::optional<HorizonProfile>& horizon = plan.options.horizon;
    if (horizon) {
        csv.resize(csv.size() - 2);
        csv += "," + CsvRow({"hidden_minutes", "above_limit_from", "below_limit_at", "horizon", "horizon_points"});
    }
    const std::string horizonName = horizon ? ShownText(horizon->fileName) : "";
    // The points themselves stand in PLAN.TXT and PLAN.CSV: here, a row
    // of each target and night, their number.
    const std::string horizonPoints = horizon ? std::to_string(horizon->points.size()) : "";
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
        const std::string limit = Degrees(target.limitDegrees);
        for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
            const PlanNight& planned = plan.nights[k];
            const TargetNight& t = target.nights[k];
            const auto at = [&](double hours) { return SheetTime(plan, planned.start + hours / kHoursPerDay); };
            std::vector<std::string> row = {nights[k].date, label, nights[k].offset, std::to_string(std::lround(t.highHours * 60)),
                           std::to_string(std::lround(t.moonFreeHours * 60)),
                           std::to_string(std::lround(t.usableMoonlitHours * 60)), t.longest ? at(t.longest->begin) : "",
                           t.longest ? at(t.longest->end) : "", t.transitHours ? at(*t.transitHours) : "",
                           t.transitHours ? Degrees(t.transitAltitudeDegrees) : "", Degrees(t.highestDarkDegrees),
                           Degrees(t.moonSeparationDegrees),
                           nights[k].percent, limit, ReachWords(target.reach), siteName, longitude, latitude,
                           twilight};
            if (horizon) {
                row.insert(row.end(), {std::to_string(std::lround(t.hiddenHours * 60)),
                                       t.high.empty() ? "" : at(t.high.front().begin),
                                       t.high.empty() ? "" : at(t.high.back().end), horizonName, horizonPoints});
            }
            csv += CsvRow(row);
        }
    }
    return csv;
}

}  // namespace vesperin
