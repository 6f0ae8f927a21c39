#include "outputs/TargetCsv.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "astro/Calendar.h"
#include "files/ShownText.h"
#include "outputs/PlanCsv.h"
#include "outputs/PlanSettings.h"
#include "outputs/PlanText.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

// The cells a row works out are plain numbers, dates and times: none reads
// as a formula or needs quotes, so they go into the row as they are, and
// the cell rule is kept for the cells of outside text and words (a
// target's name, the site), each worked out once.

void AppendWhole(std::string& row, long value) {
    char digits[24];
    row.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Degrees to a tenth: "41.3", "-5.0"; nothing for none. A plan of a
// hundred targets writes some 200,000 of them.
void AppendDegrees(std::string& row, std::optional<double> degrees) {
    if (!degrees) return;
    const long tenths = std::lround(*degrees * 10);
    const long size = tenths < 0 ? -tenths : tenths;
    if (tenths < 0) row += '-';
    AppendWhole(row, size / 10);
    row += '.';
    row += char('0' + size % 10);
}

std::string Degrees(std::optional<double> degrees) {
    std::string text;
    AppendDegrees(text, degrees);
    return text;
}

// The sky to two decimals, as PLAN.CSV gives the zenith's: "21.13";
// nothing for none.
void AppendSky(std::string& row, std::optional<double> magnitude) {
    if (!magnitude) return;
    const long hundredths = std::lround(*magnitude * 100);
    const long size = hundredths < 0 ? -hundredths : hundredths;
    const long rest = size % 100;
    if (hundredths < 0) row += '-';
    AppendWhole(row, size / 100);
    row += '.';
    row += char('0' + rest / 10);
    row += char('0' + rest % 10);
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
    // Each night's cells: its date, the clock's offset and the moon's lit share.
    std::vector<std::string> nights;
    for (const PlanNight& planned : plan.nights) {
        std::string cells;
        AppendCsvCells(cells, {IsoDate(planned.night.date), OffsetHours(plan.OffsetMinutes(planned.start)),
                               std::to_string(std::lround(planned.night.illuminatedFraction * 100))});
        nights.push_back(std::move(cells));
    }
    csv.reserve(csv.size() + plan.targets.size() * plan.nights.size() * (200 + siteName.size()));
    // The cells every row of a target repeats, written once: its reach, the
    // site and the twilight, and the settings that end each row.
    std::vector<std::string> settingValues;
    for (const PlanSetting& setting : settings) settingValues.push_back(setting.value);
    std::string settingCells;
    AppendCsvCells(settingCells, settingValues);
    for (const TargetPlan& target : plan.targets) {
        const std::string label = CsvField(ShownText(target.target.label));
        // A planet's or the Moon's window ends with civil twilight, whatever the plan's.
        const bool bright = target.target.SolarSystem();
        const bool moon = target.target.kind == TargetKind::Moon;
        const std::string limit = CsvField(Degrees(target.limitDegrees));
        std::string middleCells;
        AppendCsvCells(middleCells, {ReachWords(target.reach), siteName, longitude, latitude,
                                     bright ? TwilightKindName(TwilightKind::Civil) : twilight});
        for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
            const PlanNight& planned = plan.nights[k];
            const TargetNight& t = target.nights[k];
            const auto time = [&](double hours) { csv += SheetTime(plan, planned.start + hours / kHoursPerDay); };
            // date, target, utc_offset_hours
            const std::string& night = nights[k];
            const std::size_t dateEnd = night.find(',');
            const std::size_t offsetEnd = night.find(',', dateEnd + 1);
            csv.append(night, 0, dateEnd);
            csv += ',';
            csv += label;
            csv.append(night, dateEnd, offsetEnd - dateEnd);
            csv += ',';
            AppendWhole(csv, std::lround(t.highHours * 60));
            csv += ',';
            AppendWhole(csv, std::lround(t.moonFreeHours * 60));
            csv += ',';
            AppendWhole(csv, std::lround(t.usableMoonlitHours * 60));
            csv += ',';
            if (t.longest && !moon) time(t.longest->begin);
            csv += ',';
            if (t.longest && !moon) time(t.longest->end);
            csv += ',';
            if (t.transitHours) time(*t.transitHours);
            csv += ',';
            if (t.transitHours) AppendDegrees(csv, t.transitAltitudeDegrees);
            csv += ',';
            AppendDegrees(csv, t.highestDarkDegrees);
            csv += ',';
            AppendDegrees(csv, t.moonSeparationDegrees);
            csv += ',';
            AppendSky(csv, t.skyMagnitude);
            // moon_illuminated_percent, then limit_altitude
            csv.append(night, offsetEnd, std::string::npos);
            csv += ',';
            csv += limit;
            csv += ',';
            csv += middleCells;
            csv += ',';
            if (t.figures && !moon) AppendDegrees(csv, t.figures->magnitude);
            csv += ',';
            if (t.figures) AppendDegrees(csv, t.figures->diameterArcseconds);
            csv += ',';
            if (t.figures) AppendWhole(csv, std::lround(t.figures->illuminatedFraction * 100));
            csv += ',';
            if (t.figures) AppendDegrees(csv, t.figures->elongationDegrees);
            csv += ',';
            if (t.figures) csv += t.figures->east ? "east" : "west";
            if (horizon) {
                csv += ',';
                AppendWhole(csv, std::lround(t.hiddenHours * 60));
                csv += ',';
                if (!t.high.empty()) time(t.high.front().begin);
                csv += ',';
                if (!t.high.empty()) time(t.high.back().end);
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
