#include "outputs/TargetCsv.h"

#include <cmath>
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

// The sky to two decimals, as PLAN.CSV gives the zenith's: "21.13"; empty
// for none.
std::string SkyText(std::optional<double> magnitude) {
    if (!magnitude) return "";
    const long hundredths = std::lround(*magnitude * 100);
    const long size = hundredths < 0 ? -hundredths : hundredths;
    const long rest = size % 100;
    return (hundredths < 0 ? "-" : "") + std::to_string(size / 100) + "." + char('0' + rest / 10) +
           char('0' + rest % 10);
}

const char* ReachWords(TargetReach reach) {
    switch (reach) {
    case TargetReach::Reaches: return "";
    case TargetReach::AlwaysAbove: return "always above the limit";
    case TargetReach::NeverReaches: return "never reaches the limit";
    case TargetReach::NeverRises: return "never rises";
    case TargetReach::HiddenByHorizon: return "never reaches the limit in the open sky of the horizon";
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
    // With a horizon profile: the minutes it hides and the first and last
    // time above the limit in the dark each night; after the settings (its
    // file's name among them) the number of its points, which PLAN.TXT and
    // PLAN.CSV list.
    const std::optional<HorizonProfile>& horizon = plan.options.horizon;
    if (horizon) headings.insert(headings.end(), {"hidden_minutes", "above_limit_from", "below_limit_at"});
    // The settings last, as PLAN.CSV gives them after its twilight.
    const std::vector<PlanSetting> settings = CsvSettings(plan);
    for (const PlanSetting& setting : settings) headings.push_back(setting.column);
    if (horizon) headings.push_back("horizon_points");
    const std::string horizonPoints = horizon ? std::to_string(horizon->points.size()) : "";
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
    csv.reserve(csv.size() + plan.targets.size() * plan.nights.size() * (200 + siteName.size()));
    // The cells every row of a target repeats, written once: its reach, the
    // site and the twilight, and the settings that end each row.
    std::vector<std::string> settingValues;
    for (const PlanSetting& setting : settings) settingValues.push_back(setting.value);
    std::string settingCells;
    AppendCsvCells(settingCells, settingValues);
    // The row's own cells, in two lists reused from row to row.
    std::vector<std::string> first(15);
    std::vector<std::string> figures(5);
    std::vector<std::string> hidden(3);
    for (const TargetPlan& target : plan.targets) {
        const std::string label = ShownText(target.target.label);
        // A planet's or the Moon's window ends with civil twilight, whatever the plan's.
        const bool bright = target.target.SolarSystem();
        const bool moon = target.target.kind == TargetKind::Moon;
        const std::string limit = Degrees(target.limitDegrees);
        std::string middleCells;
        AppendCsvCells(middleCells, {ReachWords(target.reach), siteName, longitude, latitude,
                                     bright ? TwilightKindName(TwilightKind::Civil) : twilight});
        for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
            const PlanNight& planned = plan.nights[k];
            const TargetNight& t = target.nights[k];
            const auto at = [&](double hours) { return SheetTime(plan, planned.start + hours / kHoursPerDay); };
            first[0] = nights[k].date;
            first[1] = label;
            first[2] = nights[k].offset;
            first[3] = std::to_string(std::lround(t.highHours * 60));
            first[4] = std::to_string(std::lround(t.moonFreeHours * 60));
            first[5] = std::to_string(std::lround(t.usableMoonlitHours * 60));
            first[6] = t.longest && !moon ? at(t.longest->begin) : "";
            first[7] = t.longest && !moon ? at(t.longest->end) : "";
            first[8] = t.transitHours ? at(*t.transitHours) : "";
            first[9] = t.transitHours ? Degrees(t.transitAltitudeDegrees) : "";
            first[10] = Degrees(t.highestDarkDegrees);
            first[11] = Degrees(t.moonSeparationDegrees);
            first[12] = SkyText(t.skyMagnitude);
            first[13] = nights[k].percent;
            first[14] = limit;
            figures[0] = t.figures && !moon ? Degrees(t.figures->magnitude) : "";
            figures[1] = t.figures ? Degrees(t.figures->diameterArcseconds) : "";
            figures[2] = t.figures ? std::to_string(std::lround(t.figures->illuminatedFraction * 100)) : "";
            figures[3] = t.figures ? Degrees(t.figures->elongationDegrees) : "";
            figures[4] = t.figures ? (t.figures->east ? "east" : "west") : "";
            AppendCsvCells(csv, first);
            csv += ',';
            csv += middleCells;
            csv += ',';
            AppendCsvCells(csv, figures);
            if (horizon) {
                hidden[0] = std::to_string(std::lround(t.hiddenHours * 60));
                hidden[1] = t.high.empty() ? "" : at(t.high.front().begin);
                hidden[2] = t.high.empty() ? "" : at(t.high.back().end);
                csv += ',';
                AppendCsvCells(csv, hidden);
            }
            if (!settingValues.empty()) {
                csv += ',';
                csv += settingCells;
            }
            if (horizon) {
                csv += ',';
                csv += horizonPoints;
            }
            csv += "\r\n";
        }
    }
    return csv;
}

}  // namespace vesperin
