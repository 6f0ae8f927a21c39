#include "outputs/PlanCsv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "files/ShownText.h"
#include "outputs/PlanSettings.h"
#include "outputs/PlanText.h"

namespace vesperin {
namespace {

constexpr struct {
    EventCode code;
    const char* heading;
} kEventColumns[] = {
    {EventCode::Sunset, "sunset"},           {EventCode::TwilightEnds, "twilight_ends"},
    {EventCode::Moonrise, "moonrise"},       {EventCode::Moonset, "moonset"},
    {EventCode::TwilightStarts, "twilight_starts"}, {EventCode::Sunrise, "sunrise"},
};
// The columns of each kind on every plan: a moon that rises later each night
// rises twice in some, and at the edge of the polar night the sun sets just
// after noon and again just before the next noon (so may twilight end twice).
constexpr std::size_t kColumnsOfEachKind = 2;

}  // namespace

const char* EventName(EventCode code) {
    for (const auto& column : kEventColumns) {
        if (column.code == code) return column.heading;
    }
    return "";
}

namespace {

// A number as the files write one: "-7", "5.75", "-105.5".
bool IsPlainNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "1" : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(whole) && digits(fraction);
}

// A cell that a spreadsheet would read as a formula (=, +, -, @), or whose
// formula a leading tab or carriage return would hide; numbers aside.
bool ReadsAsAFormula(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
           !IsPlainNumber(text);
}

// One pass over the text (find_first_of looks each character up in the set
// by a call of its own).
bool NeedsQuotes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

}  // namespace

std::string CsvField(const std::string& text) {
    const bool formula = ReadsAsAFormula(text);
    if (!formula && !NeedsQuotes(text)) return text;
    const std::string cell = formula ? "'" + text : text;
    if (!NeedsQuotes(cell)) return cell;
    std::string quoted = "\"";
    for (const char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void AppendCsvCells(std::string& text, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ',';
        if (!ReadsAsAFormula(fields[i]) && !NeedsQuotes(fields[i])) text += fields[i];
        else text += CsvField(fields[i]);
    }
}

std::string CsvRow(const std::vector<std::string>& fields) {
    std::size_t size = 2;
    for (const std::string& field : fields) size += field.size() + 1;
    std::string row;
    row.reserve(size);
    AppendCsvCells(row, fields);
    row += "\r\n";
    return row;
}

std::vector<PlanSetting> CsvSettings(const NightPlan& plan) {
    std::vector<PlanSetting> settings = PlanSettings(plan);
    std::erase_if(settings, [](const PlanSetting& setting) { return setting.column == std::string("twilight"); });
    return settings;
}

std::string SheetTime(const NightPlan& plan, double dayNumber) {
    const LocalMinute local = plan.LocalAt(dayNumber);
    std::string text = IsoDate(local.date);
    text += ' ';
    text += HoursAndMinutes(local.minutes);
    return text;
}

// %g drops needless zeros: 60 minutes give 1, 330 give 5.5 and -210 give -3.5.
std::string OffsetHours(int minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", minutes / 60.0);
    return text;
}

namespace {

// The sign is taken apart from the size, or -30 would lose it in a zero hour; it gives -00:30.
std::string OffsetField(int minutes) {
    char text[16];
    const int size = std::abs(minutes);
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', size / 60, size % 60);
    return text;
}

std::string AllNight(const Night& night) {
    std::string markers;
    for (const char* marker : AllNightMarkers(night)) markers += (markers.empty() ? "" : " ") + std::string(marker);
    return markers;
}


}  // namespace

std::string PlanCsv(const NightPlan& plan) {
    // The same columns for every plan, so that a sheet's formulas keep
    // theirs: a second moonrise goes in "moonrise_2", empty on most nights.
    // A night with more events of a kind than that (none is known) gets
    // more columns rather than lose one.
    std::vector<std::size_t> columns;
    for (const auto& column : kEventColumns) {
        std::size_t most = kColumnsOfEachKind;
        for (const PlanNight& night : plan.nights) {
            most = std::max<std::size_t>(most, std::count_if(night.night.events.begin(), night.night.events.end(),
                                                             [&](const NightEvent& e) { return e.code == column.code; }));
        }
        columns.push_back(most);
    }
    std::vector<std::string> headings = {"date", "utc_offset_hours"};
    for (std::size_t c = 0; c < std::size(kEventColumns); ++c) {
        for (std::size_t k = 0; k < columns[c]; ++k) {
            headings.push_back(kEventColumns[c].heading + (k == 0 ? std::string() : "_" + std::to_string(k + 1)));
        }
    }
    headings.insert(headings.end(), {"all_night", "moon_illuminated_percent", "moon_free_dark_minutes",
                                     "usable_moonlit_minutes", "sky_brightness_mid_dark",
                                     "longest_moon_free_dark_start", "longest_moon_free_dark_end", "clocks_change",
                                     "site", "longitude", "latitude", "twilight"});
    // The settings after the twilight, each in a column of its own.
    std::vector<std::string> site = {ShownText(plan.run.siteName), NumberText(plan.run.longitude),
                                     NumberText(plan.run.latitude), TwilightKindName(plan.options.twilight)};
    for (const PlanSetting& setting : CsvSettings(plan)) {
        headings.push_back(setting.column);
        site.push_back(setting.value);
    }
    // The horizon profile's points, beside its file.
    if (plan.options.horizon) {
        headings.push_back("horizon_points");
        site.push_back(HorizonPointsText(*plan.options.horizon));
    }
    std::string csv = CsvRow(headings);
    for (const PlanNight& night : plan.nights) {
        std::vector<std::string> fields = {IsoDate(night.night.date), OffsetHours(plan.OffsetMinutes(night.start))};
        for (std::size_t c = 0; c < std::size(kEventColumns); ++c) {
            std::vector<std::string> times;
            for (const NightEvent& event : night.night.events) {
                if (event.code == kEventColumns[c].code) times.push_back(SheetTime(plan, night.start + event.hours / 24));
            }
            times.resize(columns[c]);
            fields.insert(fields.end(), times.begin(), times.end());
        }
        fields.push_back(AllNight(night.night));
        fields.push_back(std::to_string(std::lround(night.night.illuminatedFraction * 100)));
        fields.push_back(std::to_string(std::lround(night.night.freeHours * 60)));
        fields.push_back(std::to_string(std::lround(night.night.usableMoonlitHours * 60)));
        char sky[16] = "";
        if (night.night.skyMagnitude) std::snprintf(sky, sizeof sky, "%.2f", *night.night.skyMagnitude);
        fields.push_back(sky);
        const std::vector<Interval> spans = MoonFreeDarkSpans(night);
        const Interval* longest = nullptr;
        for (const Interval& span : spans) {
            if (longest == nullptr || span.end - span.begin > longest->end - longest->begin) longest = &span;
        }
        fields.push_back(longest ? SheetTime(plan, night.start + longest->begin / 24) : "");
        fields.push_back(longest ? SheetTime(plan, night.start + longest->end / 24) : "");
        std::string changes;
        for (const ClockChange& change : night.clockChanges) {
            // As the clocks show it: "2024-10-27 03:00 -> 02:00 +01:00".
            const LocalMinute before = LocalMinuteOf(change.dayNumber, change.beforeMinutes);
            const LocalMinute after = LocalMinuteOf(change.dayNumber, change.afterMinutes);
            changes += (changes.empty() ? "" : "; ") + IsoDate(before.date) + " " + HoursAndMinutes(before.minutes) +
                       " -> " + (after.date == before.date ? "" : IsoDate(after.date) + " ") +
                       HoursAndMinutes(after.minutes) + " " + OffsetField(change.afterMinutes);
        }
        fields.push_back(changes);
        fields.insert(fields.end(), site.begin(), site.end());
        csv += CsvRow(fields);
    }
    return csv;
}

}  // namespace vesperin
