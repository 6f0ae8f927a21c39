#include "outputs/PlanText.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "astro/Calendar.h"
#include "files/InitialFile.h"
#include "files/NumberText.h"
#include "files/PrintoutFormat.h"
#include "files/ShownText.h"

namespace vesperin {
namespace {

constexpr std::size_t kDateWidth = 16;    // the date and two blanks
constexpr std::size_t kEventsWidth = 48;  // six events and their blanks
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string PadTo(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::string DurationText(double hours) { return HoursAndMinutes(std::lround(hours * 60)); }

std::string DateText(const CivilDate& date, int weekday) { return IsoDate(date) + " " + kWeekdays[((weekday % 7) + 7) % 7]; }

std::string NumberText(float value) {
    std::string text = FormatNumber(value);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return text;
}

std::string ZoneText(float zoneHours) {
    if (zoneHours == 0) return "UT";
    // Local time is universal time less zoneHours.
    return std::string(zoneHours > 0 ? "UT-" : "UT+") + NumberText(std::fabs(zoneHours));
}

std::string ClockText(const NightPlan& plan, const PlanNight& night, double hours) {
    return HoursAndMinutes(plan.LocalAt(night.start + hours / kHoursPerDay).minutes);
}

namespace {

std::string EventsLine(const NightPlan& plan, const PlanNight& planned) {
    const Night& night = planned.night;
    std::vector<std::string> tokens;
    for (const NightEvent& event : night.events) {
        tokens.push_back(ClockText(plan, planned, event.hours) + CodeLetters(event.code));
    }
    for (EventCode code : night.markers) {
        // -1 in a rise column: never rises; in a set column: impossible calculation.
        const bool rise = code == EventCode::Moonrise || code == EventCode::Sunrise;
        tokens.push_back(std::string(rise ? "--:--" : "??:??") + CodeLetters(code));
    }
    if (night.NoDarkness()) tokens.push_back("NODARK");
    if (night.DarkThroughout()) tokens.push_back("ALLDARK");
    if (night.MoonUpThroughout()) tokens.push_back("MOONUP");
    if (night.MoonDownThroughout()) tokens.push_back("MOONDOWN");

    std::string events;
    for (const std::string& token : tokens) events += (events.empty() ? "" : " ") + token;
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3ld%%", std::lround(night.illuminatedFraction * 100));
    // The cross-check mark stands right after the weekday.
    return PadTo(DateText(night.date, night.weekday) + (night.fileDisagrees ? "!" : ""), kDateWidth) + PadTo(events, kEventsWidth) + " " + percent + "  " +
           DurationText(night.freeHours) + "VT";
}

}  // namespace

std::string ColumnHeadings() {
    return PadTo("Date", kDateWidth) + PadTo("Events, local time", kEventsWidth) + " Moon  Free";
}

std::vector<std::string> PlanHeader(const NightPlan& plan) {
    const InitialValues& v = plan.run;
    const PlanLegend legend = LegendOf(plan);
    const int nights = int(plan.nights.size());
    std::vector<std::string> header = {
        "VESPERIN NIGHT PLAN",
        "Site: " + ShownText(v.siteName),
        "Longitude " + NumberText(v.longitude) + " (west negative), latitude " + NumberText(v.latitude) +
            " (south negative), " + (legend.clock.empty() ? "local time = " + ZoneText(v.zoneHours) : legend.clock),
        "First date " + DateText(DateOfNight(v, 0), WeekdayOfNight(v, 0)) + ", " + std::to_string(nights) + (nights == 1 ? " night" : " nights"),
        legend.window.empty() ? "Each line runs from noon on the listed date to noon the next day, local time."
                              : legend.window,
        "",
    };
    // A site from the gazetteer: the place as found, below the site's name.
    if (!plan.options.place.empty()) header.insert(header.begin() + 2, "Place: " + ShownText(plan.options.place));
    header.insert(header.end(), std::begin(kPrintoutFormat), std::end(kPrintoutFormat));
    if (!legend.solved) {
        header.insert(header.end(), {
            "                  ##%=Moon illuminated at local midnight",
            "Markers-        NODARK=no astronomical darkness  ALLDARK=dark from noon to noon",
            "                MOONUP=moon up all night         MOONDOWN=moon down all night",
            "                --:--MR=moon never rises on the date (--:--SR: the sun)",
            "                ??:??MS=moonset impossible to calculate (??:??SS: sunset)",
            "Twilight is astronomical: the sun's centre 18 degrees below the horizon.",
            "",
        });
        return header;
    }
    const int degrees = -int(TwilightAltitudeDegrees(legend.twilight));
    const std::string kind = TwilightKindName(legend.twilight);
    header.insert(header.end(), {
        "                  ##%=Moon illuminated at local midnight",
        "Markers-        NODARK=no " + kind + " darkness" + std::string(kind.size() < 14 ? 14 - kind.size() : 1, ' ') +
            "ALLDARK=dark from noon to noon",
        "                MOONUP=moon up all night         MOONDOWN=moon down all night",
        "                !=after the date: MOON.DAT or SUN.DAT differs from the computed",
        "                  events that night by more than 2 minutes, or lacks or adds one",
        "Times are computed for the site and rounded to the minute.",
        "Twilight is " + kind + ": the sun's centre " + std::to_string(degrees) + " degrees below the horizon.",
        "",
    });
    return header;
}

PlanLegend LegendOf(const NightPlan& plan) {
    PlanLegend legend;
    legend.solved = !plan.options.asFiled;
    legend.twilight = plan.options.twilight;
    const std::optional<CivilZone>& civil = plan.options.civilZone;
    if (!civil || plan.options.asFiled || plan.nights.empty()) return legend;
    const CivilOffset first = civil->OffsetAt(plan.nights.front().start);
    legend.clock = "civil time of " + civil->Name() + ": " + OffsetText(first.minutes) + " (" + first.abbreviation + ")";
    for (const ClockChange& change : civil->ChangesBetween(plan.nights.front().start, plan.nights.back().end)) {
        const CivilOffset after = civil->OffsetAt(change.dayNumber);
        const LocalMinute from = LocalMinuteOf(change.dayNumber, change.afterMinutes);
        legend.clock += ", " + OffsetText(after.minutes) + " (" + after.abbreviation + ") from " + IsoDate(from.date) +
                        " " + HoursAndMinutes(from.minutes);
    }
    legend.window =
        "Each line runs from civil noon on the listed date to civil noon the next day; a night on which the "
        "clocks change is that much shorter or longer, and says so.";
    return legend;
}

std::string NightLine(const NightPlan& plan, const PlanNight& night) {
    std::string line = EventsLine(plan, night);
    for (const ClockChange& change : night.clockChanges) {
        // 23 or 25 hours; 23.5 or 24.5 where the clocks move by half an hour.
        char hours[16];
        const double length = std::round(night.WindowHours() * 2) / 2;
        std::snprintf(hours, sizeof hours, length == std::floor(length) ? "%.0f" : "%.1f", length);
        line += "  clocks " + HoursAndMinutes(LocalMinuteOf(change.dayNumber, change.beforeMinutes).minutes) + " -> " +
                HoursAndMinutes(LocalMinuteOf(change.dayNumber, change.afterMinutes).minutes) + ", a " + hours +
                "-hour night";
    }
    return line;
}

std::vector<std::string> PlanLines(const NightPlan& plan) {
    std::vector<std::string> lines;
    for (const PlanNight& night : plan.nights) lines.push_back(NightLine(plan, night));
    return lines;
}

std::string PlanText(const NightPlan& plan, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : PlanHeader(plan)) text += line + "\r\n";
    text += ColumnHeadings() + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::vector<std::string> PlanScreenLines(const NightPlan& plan, const std::vector<std::string>& lines) {
    std::vector<std::string> shown{"Site: " + ShownText(plan.run.siteName), ColumnHeadings()};
    if (!plan.options.place.empty()) shown.insert(shown.begin() + 1, "Place: " + ShownText(plan.options.place));
    for (const std::string& line : lines) shown.push_back(ShownText(line));
    return shown;
}

}  // namespace vesperin
