/*
 * Turns planned nights into fixed-column text lines and wraps them in a header to make the whole
 * of PLAN.TXT. Small formatters for clock times, durations, dates and numbers feed NightLine,
 * which takes the clock as a function, so the same layout serves the plain local clock and a civil
 * zone. For a planned run, PlannedLines builds the night lines first and PlanText receives them
 * ready-made, adding the legend, header and column headings. The functions share no mutable state;
 * their order matters only in that the lines must come from the same run as the header.
 */
#include "night/PlanText.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "files/InitialFile.h"
#include "files/NumberText.h"
#include "files/PrintoutFormat.h"
#include "files/ShownText.h"
#include "night/PlanNights.h"

namespace vesperin {
namespace {

constexpr std::size_t kDateWidth = 16;    // the date and two blanks
// An event is five characters of time, two code letters and a blank, so six take 6 * 8 = 48.
constexpr std::size_t kEventsWidth = 48;  // six events and their blanks
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Pads but never cuts: a night with more events than the column holds keeps them all, and its
// later columns move right.
std::string PadTo(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

// The hours are not wrapped at 24, so durations can use this too; clock times must be reduced to
// one day by the caller. 6000 minutes falls to the slower path and gives "100:00".
std::string HoursAndMinutes(long minutes) {
    // Thousands of these make a plan: digits by hand where they are two and two.
    if (minutes >= 0 && minutes < 100 * 60) {
        const long hours = minutes / 60;
        const long rest = minutes % 60;
        return {char('0' + hours / 10), char('0' + hours % 10), ':', char('0' + rest / 10), char('0' + rest % 10)};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", minutes / 60, minutes % 60);
    return text;
}

std::string ClockText(double windowHours) {
    // Rounding comes before the wrap, so 1439.5 minutes becomes 1440 and then "00:00", never
    // "24:00". The double remainder also brings negative minutes into 0 to 1439.
    const long minutes = std::lround((kWindowStartClock + windowHours) * 60);
    return HoursAndMinutes(((minutes % 1440) + 1440) % 1440);
}

std::string DurationText(double hours) { return HoursAndMinutes(std::lround(hours * 60)); }

std::string DateText(const NightDate& date) {
    // Index 0 is Sunday; a weekday outside 0 to 6 is wrapped, so -1 gives "Sat" and cannot index
    // outside the table.
    const char* weekday = kWeekdays[((date.weekday % 7) + 7) % 7];
    // Every night of a plan has one: digits by hand for the years 0 to 9999.
    if (date.year >= 0 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31) {
        const int y = date.year;
        return {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10), '-',
                char('0' + date.month / 10), char('0' + date.month % 10), '-', char('0' + date.day / 10),
                char('0' + date.day % 10), ' ', weekday[0], weekday[1], weekday[2]};
    }
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %s", date.year, date.month, date.day, weekday);
    return text;
}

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

std::string NightLine(const Night& night) { return NightLine(night, [](double hours) { return ClockText(hours); }); }

// Only the events go through the clock; markers have no instant, and the free time is a length
// that no clock alters. Events keep the order they have in the night, with the markers and then
// the all-night words after them.
std::string NightLine(const Night& night, const WindowClock& clock) {
    std::vector<std::string> tokens;
    for (const NightEvent& event : night.events) tokens.push_back(clock(event.hours) + CodeLetters(event.code));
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
    // Three places keep the column right-aligned from 0 to 100: a fraction of 0.324 gives " 32%".
    std::snprintf(percent, sizeof percent, "%3ld%%", std::lround(night.illuminatedFraction * 100));
    // The cross-check mark stands right after the weekday.
    return PadTo(DateText(night.date) + (night.fileDisagrees ? "!" : ""), kDateWidth) + PadTo(events, kEventsWidth) + " " + percent + "  " +
           DurationText(night.freeHours) + "VT";
}

std::string ColumnHeadings() {
    return PadTo("Date", kDateWidth) + PadTo("Events, local time", kEventsWidth) + " Moon  Free";
}

std::vector<std::string> PlanHeader(const InitialValues& parameters, const NightDate& firstDate, int nights,
                                    const PlanLegend& legend) {
    const InitialValues& v = parameters;
    std::vector<std::string> header = {
        "VESPERIN NIGHT PLAN",
        "Site: " + ShownText(parameters.siteName),
        "Longitude " + NumberText(v.longitude) + " (west negative), latitude " + NumberText(parameters.latitude) +
            " (south negative), " + (legend.clock.empty() ? "local time = " + ZoneText(v.zoneHours) : legend.clock),
        "First date " + DateText(firstDate) + ", " + std::to_string(nights) + (nights == 1 ? " night" : " nights"),
        legend.window.empty() ? "Each line runs from noon on the listed date to noon the next day, local time."
                              : legend.window,
        "",
    };
    // Both kinds of plan share this table of codes; the lines that differ follow in the two
    // branches below.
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
    // The altitude is negative below the horizon and the text wants a depth, so -18 becomes 18.
    // The cast would drop any fraction of a degree.
    const int degrees = -int(TwilightAltitudeDegrees(legend.twilight));
    const std::string kind = TwilightKindName(legend.twilight);
    // The blanks after "darkness" keep ALLDARK above MOONDOWN whatever the length of the kind: 12
    // letters get 2 blanks, 5 letters get 9, and 14 or more still get one.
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

// Night times here are always on the plain local clock, even when the legend names another; a run
// with a civil zone needs the overload that takes a PlannedRun.
std::string PlanText(const InitialValues& parameters, const NightDate& firstDate, const std::vector<Night>& nights,
                     const PlanLegend& legend) {
    std::string text;
    for (const std::string& line : PlanHeader(parameters, firstDate, int(nights.size()), legend)) {
        text += line + "\r\n";
    }
    text += ColumnHeadings() + "\r\n";
    for (const Night& night : nights) text += NightLine(night) + "\r\n";
    return text;
}

namespace {

std::string LocalClock(double dayNumber, int offsetMinutes) {
    // Day numbers are whole at noon UT, so 720 minutes move the count to midnight before the day
    // is taken off. Day 100.0 with an offset of 120 gives 144840, which leaves 840, or "14:00".
    const long minutes = std::lround(dayNumber * 1440 + offsetMinutes + 720);
    return HoursAndMinutes(((minutes % 1440) + 1440) % 1440);
}

std::string IsoDate(const CivilDate& date) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

}  // namespace

PlanLegend LegendOf(const PlannedRun& run) {
    PlanLegend legend = run.legend;
    const std::optional<CivilZone>& civil = run.settings.plan.civilZone;
    // Without a civil zone the run's own legend stands; without nights there is no first or last
    // window to read offsets from.
    if (!civil || run.nights.empty()) return legend;
    const CivilOffset first = civil->OffsetAt(run.nights.front().start);
    legend.clock = "civil time of " + civil->Name() + ": " + OffsetText(first.minutes) + " (" + first.abbreviation + ")";
    for (const ClockChange& change : civil->ChangesBetween(run.nights.front().start, run.nights.back().end)) {
        // Asked at the very instant of the change, so this relies on that instant already counting
        // to the new offset. The date and time that follow are likewise on the clock as it reads
        // after the change.
        const CivilOffset after = civil->OffsetAt(change.dayNumber);
        legend.clock += ", " + OffsetText(after.minutes) + " (" + after.abbreviation + ") from " +
                        IsoDate(civil->CivilDateOf(change.dayNumber)) + " " +
                        LocalClock(change.dayNumber, change.afterMinutes);
    }
    legend.window =
        "Each line runs from civil noon on the listed date to civil noon the next day; a night on which the "
        "clocks change is that much shorter or longer, and says so.";
    return legend;
}

std::string PlannedLine(const PlannedRun& run, const PlanNight& night) {
    const PlanClock clock = run.Clock();
    // The lambda borrows the clock and the night, which is sound because NightLine calls it only
    // before returning.
    std::string line = NightLine(night.night, [&](double hours) { return clock.ClockText(night, hours); });
    for (const ClockChange& change : night.clockChanges) {
        // 23 or 25 hours; 23.5 or 24.5 where the clocks move by half an hour.
        char hours[16];
        // Rounded to the nearest half hour, since a difference of day numbers is seldom exact:
        // 22.9999999 becomes 23 and prints without a decimal, while 23.5 keeps one.
        const double length = std::round(night.WindowHours() * 2) / 2;
        std::snprintf(hours, sizeof hours, length == std::floor(length) ? "%.0f" : "%.1f", length);
        // One instant shown with both offsets: a change at 01:00 UT from 60 to 120 minutes reads
        // "02:00 -> 03:00".
        line += "  clocks " + LocalClock(change.dayNumber, change.beforeMinutes) + " -> " +
                LocalClock(change.dayNumber, change.afterMinutes) + ", a " + hours + "-hour night";
    }
    return line;
}

std::vector<std::string> PlannedLines(const PlannedRun& run) {
    std::vector<std::string> lines(run.nights.size());
    for (std::size_t i = 0; i < run.nights.size(); ++i) lines[i] = PlannedLine(run, run.nights[i]);
    return lines;
}

// The count of nights in the header comes from the run, not from the lines, so a shorter or longer
// list would contradict it.
std::string PlanText(const PlannedRun& run, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : PlanHeader(run.parameters, run.firstDate, int(run.nights.size()), LegendOf(run))) {
        text += line + "\r\n";
    }
    text += ColumnHeadings() + "\r\n";
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace vesperin
