#include "outputs/PlanCsv.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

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

std::string Row(const std::vector<std::string>& fields) {
    std::string row;
    for (const std::string& field : fields) row += (row.empty() ? "" : ",") + CsvField(field);
    return row + "\r\n";
}


}  // namespace

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string IsoTime(const NightPlan& plan, double dayNumber) {
    const int offset = plan.OffsetMinutes(dayNumber);
    const LocalMinute local = LocalMinuteOf(dayNumber, offset);
    const int size = std::abs(offset);
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', size / 60, size % 60);
    return IsoDate(local.date) + "T" + HoursAndMinutes(local.minutes) + zone;
}

std::string PlanCsv(const NightPlan& plan) {
    std::vector<std::string> headings = {"date"};
    for (const auto& column : kEventColumns) headings.push_back(column.heading);
    headings.insert(headings.end(), {"moon_illuminated_percent", "moon_free_dark_minutes",
                                     "longest_moon_free_dark_start", "longest_moon_free_dark_end"});
    std::string csv = Row(headings);
    for (const PlanNight& night : plan.nights) {
        std::vector<std::string> fields = {IsoDate(night.night.date)};
        for (const auto& column : kEventColumns) {
            std::string times;
            for (const NightEvent& event : night.night.events) {
                if (event.code != column.code) continue;
                times += (times.empty() ? "" : " ") + IsoTime(plan, night.start + event.hours / 24);
            }
            fields.push_back(times);
        }
        fields.push_back(std::to_string(std::lround(night.night.illuminatedFraction * 100)));
        fields.push_back(std::to_string(std::lround(night.night.freeHours * 60)));
        const std::vector<Interval> spans = MoonFreeDarkSpans(night);
        const Interval* longest = nullptr;
        for (const Interval& span : spans) {
            if (longest == nullptr || span.end - span.begin > longest->end - longest->begin) longest = &span;
        }
        fields.push_back(longest ? IsoTime(plan, night.start + longest->begin / 24) : "");
        fields.push_back(longest ? IsoTime(plan, night.start + longest->end / 24) : "");
        csv += Row(fields);
    }
    return csv;
}

}  // namespace vesperin
