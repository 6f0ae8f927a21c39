/*
 * Writes a plan as lines of text, for the printout and for the screen. PlanLines makes the body, a
 * row per night and then the targets and the schedule; PlanText and PlanScreenLines take such
 * ready lines and put a long or a short head over them. Both heads take their wording from
 * LegendOf, which settles whether the plan was made as filed and which clock it runs on.
 * EventsLine and ColumnHeadings share their column widths, so a change to one needs the same
 * change in the other. The small formatters for durations, numbers, zones and horizons also serve
 * other outputs, among them the PDF.
 */
#include "outputs/PlanText.h"

#include "outputs/ScheduleText.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "astro/Calendar.h"
#include "files/InitialFile.h"
#include "files/Items.h"
#include "files/NumberText.h"
#include "files/PrintoutFormat.h"
#include "files/ShownText.h"
#include "outputs/PlanSettings.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

constexpr std::size_t kDateWidth = 16;    // the date and two blanks
constexpr std::size_t kEventsWidth = 48;  // six events and their blanks
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Counts bytes, which are columns for plain ASCII only. A text longer than the width is left whole
// and pushes what follows to the right.
std::string PadTo(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

// Rounds to whole minutes before splitting off the hours, so 1.995 hours is 119.7, then 120
// minutes, and shows as two full hours, not as one hour and 60 minutes.
std::string DurationText(double hours) { return HoursAndMinutes(std::lround(hours * 60)); }

// The remainder of a negative number is negative in C++, so 7 is added before the second
// remainder: -1 gives 6, "Sat". Day 0 is Sunday.
std::string DateText(const CivilDate& date, int weekday) { return IsoDate(date) + " " + kWeekdays[((weekday % 7) + 7) % 7]; }

std::string NumberText(float value) {
    std::string text = FormatNumber(value);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    // For people, not for the files: -0.13, not -.13.
    const std::size_t point = text.find('.');
    // The zero goes in at the point and so lands after a minus sign: "-.13" has its point at 1 and
    // becomes "-0.13". "3.5" has its point there too, but no minus, and stays as it is.
    if (point != std::string::npos && (point == 0 || (point == 1 && text[0] == '-'))) text.insert(point, "0");
    return text;
}

// The sign turns into the letter, so -0.13 reads "0.13 W"; zero counts as east and north.
std::string PlaceText(float longitude, float latitude) {
    return NumberText(std::fabs(longitude)) + (longitude < 0 ? " W, " : " E, ") + NumberText(std::fabs(latitude)) +
           (latitude < 0 ? " S" : " N");
}

std::string ZoneText(float zoneHours) {
    // Zero is caught first, as it would otherwise read "UT+0". The sign is turned for the rest:
    // zoneHours of 5 gives "UT-5", and -5 gives "UT+5".
    if (zoneHours == 0) return "UT";
    // Local time is universal time less zoneHours.
    return std::string(zoneHours > 0 ? "UT-" : "UT+") + NumberText(std::fabs(zoneHours));
}

// Several markers can hold for one night, and they are printed in the order tested here. The
// pointers are to string literals, so they stay valid after the call.
std::vector<const char*> AllNightMarkers(const Night& night) {
    std::vector<const char*> markers;
    const auto add = [&markers](bool holds, const char* marker) {
        if (holds) markers.push_back(marker);
    };
    add(night.NoDarkness(), "NODARK");
    add(night.DarkThroughout(), "ALLDARK");
    add(night.MoonUpThroughout(), "MOONUP");
    add(night.MoonDownThroughout(), "MOONDOWN");
    add(night.MidnightSun(), "SUNUP");
    add(night.PolarNight(), "SUNDOWN");
    return markers;
}

// `hours` counts from the night's start, so it is turned into a day number first and the clock is
// then read for that instant. Adding it to the start's clock time would go wrong on a night when
// the clocks change.
std::string ClockText(const NightPlan& plan, const PlanNight& night, double hours) {
    return HoursAndMinutes(plan.LocalAt(night.start + hours / kHoursPerDay).minutes);
}

namespace {

// One night's row without its clock changes. The tokens are the timed events, in the order
// night.events has them, then the marks for events without a time, then the all-night words.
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
    for (const char* marker : AllNightMarkers(night)) tokens.push_back(marker);

    std::string events;
    for (const std::string& token : tokens) events += (events.empty() ? "" : " ") + token;
    char percent[16];
    // Three places for the number keep the column four characters wide, from "  7%" to "100%".
    std::snprintf(percent, sizeof percent, "%3ld%%", std::lround(night.illuminatedFraction * 100));
    // The cross-check mark stands right after the weekday.
    const bool marked = night.fileDisagrees && plan.options.crossCheck;
    // The date and weekday take 14 of the 16 columns. The mark uses up one of the two blanks after
    // them, so the events start in the same column with or without it.
    std::string line = PadTo(DateText(night.date, night.weekday) + (marked ? "!" : ""), kDateWidth) +
                       PadTo(events, kEventsWidth) + " " + percent + "  " + DurationText(night.freeHours) + "VT";
    // The moonlit dark time still good, and the sky at the zenith mid-dark.
    if (!plan.options.asFiled) {
        // The dashes stand for a night without a sky value and are six characters wide, like "
        // 21.6" from the format below.
        char sky[16] = "  --.-";
        if (night.skyMagnitude) std::snprintf(sky, sizeof sky, "  %4.1f", *night.skyMagnitude);
        line += " " + DurationText(night.usableMoonlitHours) + "ML" + sky;
    }
    return line;
}

}  // namespace

// `moonlight` must be true just where EventsLine adds its last two columns, that is, for plans not
// made as filed. "Free" is three characters shorter than "##:##VT", so the four blanks after it
// put "Moonlit" right over "##:##ML".
std::string ColumnHeadings(bool moonlight) {
    return PadTo("Date", kDateWidth) + PadTo("Events, local time", kEventsWidth) + " Moon  Free" +
           (moonlight ? "    Moonlit  Sky" : "");
}

namespace {

// Holds for the heads' wrapped texts, measured in characters where they can contain UTF-8. The
// nights' rows are not broken to it.
constexpr std::size_t kPageColumns = 80;

std::string Magnitudes(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g mag", value);
    return text;
}

// A text broken at blanks into lines of at most kPageColumns characters,
// the lines after the first indented by two blanks.
std::vector<std::string> PageLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string joined = line.empty() ? (lines.empty() ? "" : "  ") + word : line + " " + word;
        // The test for an empty line keeps a first word that is too long from leaving a blank line
        // before it. A word longer than the page is not cut and overruns its line.
        if (!line.empty() && std::size_t(Utf8Length(joined)) > kPageColumns) {
            lines.push_back(line);
            line = "  " + word;
        } else {
            line = joined;
        }
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void AddPageLines(std::vector<std::string>& lines, const std::string& text) {
    // A text that fits keeps its every blank.
    if (std::size_t(Utf8Length(text)) <= kPageColumns) {
        lines.push_back(text);
        return;
    }
    for (std::string& line : PageLines(text)) lines.push_back(std::move(line));
}

// "Local time: ...", the offsets of a civil zone as many to a line as fit,
// never cut inside one.
void AddClockLines(std::vector<std::string>& lines, const NightPlan& plan, const PlanLegend& legend) {
    // The clock's text is empty without a civil zone, for a plan made as filed and for one without
    // nights; the run's fixed offset stands in then.
    if (legend.clock.empty()) {
        lines.push_back("Local time: " + ZoneText(plan.run.zoneHours));
        return;
    }
    std::string line = "Local time:";
    std::size_t start = 0;
    while (start < legend.clock.size()) {
        std::size_t end = legend.clock.find(", ", start);
        if (end == std::string::npos) end = legend.clock.size();
        const std::string piece = legend.clock.substr(start, end - start);
        const bool last = end == legend.clock.size();
        // The comma is counted even for the last piece, which gets none, so that piece may move
        // down one column early. The first piece stays beside the label whatever its length.
        if (line != "Local time:" && std::size_t(Utf8Length(line + " " + piece + ",")) > kPageColumns) {
            lines.push_back(line);
            // This blank and the one put before the next piece make the two-blank indent.
            line = " ";
        }
        line += " " + piece + (last ? "" : ",");
        start = end + 2;
    }
    lines.push_back(line);
}

}  // namespace

// The lines carry no line ends; PlanText adds them. Names from outside go through ShownText, and
// texts of unknown length through AddPageLines.
std::vector<std::string> PlanHeader(const NightPlan& plan) {
    const RunParameters& v = plan.run;
    const PlanLegend legend = LegendOf(plan);
    const int nights = int(plan.nights.size());
    std::vector<std::string> header = {"VESPERIN NIGHT PLAN"};
    AddPageLines(header, "Site: " + ShownText(v.siteName));
    // A site from the gazetteer: the place as found, below the site's name.
    if (!plan.place.empty()) AddPageLines(header, "Place: " + ShownText(plan.place));
    header.push_back("Longitude " + NumberText(v.longitude) + " (west negative), latitude " + NumberText(v.latitude) +
                     " (south negative)");
    AddClockLines(header, plan, legend);
    // Date and weekday come from the run, not from the first entry of plan.nights, so they do not
    // need that list to have any.
    header.push_back("First date " + DateText(DateOfNight(v, 0), WeekdayOfNight(v, 0)) + ", " +
                     std::to_string(nights) + (nights == 1 ? " night" : " nights"));
    AddPageLines(header, legend.window.empty()
                             ? "Each line runs from noon on the listed date to noon the next day, local time."
                             : legend.window);
    if (plan.options.horizon) {
        // The points as read, azimuth and altitude and any upper limit, degrees.
        AddPageLines(header, HorizonTitle(*plan.options.horizon) + ", azimuth altitude [upper limit] in degrees:");
        // As many points to a line as fit, never one cut.
        const std::string points = HorizonPointsText(*plan.options.horizon) + "; ";
        std::string line = " ";
        for (std::size_t start = 0; start < points.size();) {
            const std::size_t end = points.find("; ", start) + 2;
            const std::string point = points.substr(start, end - start);
            // A point carries its "; " here, and the line is printed without its last semicolon,
            // hence the -1. With the ten characters of "180 12.5; ", a line of 71 comes to 80 and
            // fits, while one of 72 comes to 81 and is broken. A line of one blank holds no point
            // yet, so the first goes in untested.
            if (line.size() > 1 && line.size() + point.size() - 1 > kPageColumns) {
                header.push_back(line.substr(0, line.size() - 1));
                line = " ";
            }
            line += " " + point.substr(0, point.size() - 1);
            start = end;
        }
        header.push_back(line.substr(0, line.size() - 1));
        AddPageLines(header, "Targets count only in its open sky; the sun's and the moon's events stay at the true "
                             "horizon, and a moon behind it still lights the sky.");
    }
    header.push_back("");
    header.insert(header.end(), std::begin(kPrintoutFormat), std::end(kPrintoutFormat));
    const std::string kind = TwilightKindName(legend.twilight);
    // The twilight's name is filled to 14 characters, which sets ALLDARK over MOONDOWN on the next
    // line: a name of 12 takes two blanks. A longer name still gets one.
    header.insert(header.end(), {
        "                  ##%=Moon illuminated at local midnight",
        "Markers-        NODARK=no " + kind + " darkness" + std::string(kind.size() < 14 ? 14 - kind.size() : 1, ' ') +
            "ALLDARK=dark from noon to noon",
        "                MOONUP=moon up all night         MOONDOWN=moon down all night",
        "                SUNUP=sun up all night (midnight sun)",
        "                SUNDOWN=sun down all day (polar night)",
    });
    // A plan made as filed ends its head here, with its own marks and a fixed twilight sentence.
    // The moonlight, the sky and the settings are left out.
    if (!legend.solved) {
        header.insert(header.end(), {
            "                --:--MR=moon never rises on the date (--:--SR: the sun)",
            "                ??:??MS=moonset impossible to calculate (??:??SS: sunset)",
            "Twilight is astronomical: the sun's centre 18 degrees below the horizon.",
            "",
        });
        return header;
    }
    // The altitude is negative below the horizon, so -18 becomes 18. The cast drops any fraction,
    // so this suits whole degrees.
    const int degrees = -int(TwilightAltitudeDegrees(legend.twilight));
    if (legend.crossCheck) {
        header.insert(header.end(), {
            "                !=after the date: MOON.DAT or SUN.DAT differs from the computed",
            "                  events that night by more than 2 minutes, or lacks or adds one",
        });
    }
    header.insert(header.end(), {
        "                ##:##ML=moonlit dark time the moon spoils little: the sky at the",
        "                  zenith brightened by " + Magnitudes(plan.options.moonBrighteningLimit) +
            " or less (Krisciunas and Schaefer)",
        "                ##.#=the sky at the zenith mid-dark, V mag per square arcsecond",
        "Times are computed for the site and rounded to the minute.",
        "Twilight is " + kind + ": the sun's centre " + std::to_string(degrees) + " degrees below the horizon.",
    });
    // What the figures were made with, as it is typed to make them again;
    // an option and its value stay on one line.
    std::string line = "Settings:";
    for (const PlanSetting& setting : PlanSettings(plan)) {
        if (setting.value.empty()) continue;
        const std::string typed = std::string(setting.option) + " " + setting.value;
        // The first setting stays beside "Settings:" even if it is too long, and a later one that
        // does not fit starts a new line indented by two blanks.
        if (line != "Settings:" && std::size_t(Utf8Length(line + " " + typed)) > kPageColumns) {
            header.push_back(line);
            line = " ";
        }
        line += " " + typed;
    }
    header.push_back(line);
    header.push_back("");
    return header;
}

// Gives points such as "90 12.5; 180 5 40", with the third number only where a point has an upper
// limit. PlanHeader splits the text at "; ", so the separator must stay the same in both. %g keeps
// six significant digits, and two such numbers take at most 27 characters with the blank between
// them.
std::string HorizonPointsText(const HorizonProfile& profile) {
    std::string text;
    char number[32];
    for (const HorizonPoint& point : profile.points) {
        if (!text.empty()) text += "; ";
        std::snprintf(number, sizeof number, "%g %g", point.azimuthDegrees, point.altitudeDegrees);
        text += number;
        if (point.upperDegrees) {
            std::snprintf(number, sizeof number, " %g", *point.upperDegrees);
            text += number;
        }
    }
    return text;
}

std::string HorizonTitle(const HorizonProfile& profile) {
    const std::size_t n = profile.points.size();
    return "Horizon: " + ShownText(profile.fileName) + ", " + std::to_string(n) + (n == 1 ? " point" : " points") +
           (profile.format == HorizonFormat::Altitudes ? " (an altitude for each degree of azimuth)" : "");
}

PlanLegend LegendOf(const NightPlan& plan) {
    PlanLegend legend;
    legend.solved = !plan.options.asFiled;
    legend.crossCheck = plan.options.crossCheck;
    legend.twilight = plan.options.twilight;
    const std::optional<CivilZone>& civil = plan.options.civilZone;
    // Callers read an empty clock or window as a sign to use the fixed-offset wording. The test
    // for no nights must also come before front() and back() below.
    if (!civil || plan.options.asFiled || plan.nights.empty()) return legend;
    const CivilOffset first = civil->OffsetAt(plan.nights.front().start);
    legend.clock = "civil time of " + civil->Name() + ": " + OffsetText(first.minutes) + " (" + first.abbreviation + ")";
    for (const ClockChange& change : civil->ChangesBetween(plan.nights.front().start, plan.nights.back().end)) {
        const CivilOffset after = civil->OffsetAt(change.dayNumber);
        // The change is given on the new clock: one at 01:00 UT to an offset of 60 minutes reads
        // "from" the date at 02:00.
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
        // Doubling before rounding keeps half hours: 24.49 becomes 48.98, then 49, then 24.5.
        // Whole lengths print without a decimal, as "23".
        const double length = std::round(night.WindowHours() * 2) / 2;
        std::snprintf(hours, sizeof hours, length == std::floor(length) ? "%.0f" : "%.1f", length);
        // Both readings are of the same instant, under the old and the new offset, so a change at
        // 01:00 UT from 0 to 60 minutes reads "01:00 -> 02:00".
        const LocalMinute before = LocalMinuteOf(change.dayNumber, change.beforeMinutes);
        const LocalMinute after = LocalMinuteOf(change.dayNumber, change.afterMinutes);
        // A jump across a date line skips or repeats a date: the date says so.
        const std::string afterDate = after.date == before.date ? "" : IsoDate(after.date) + " ";
        line += "  clocks " + HoursAndMinutes(before.minutes) + " -> " + afterDate + HoursAndMinutes(after.minutes) +
                ", a " + hours + "-hour night";
    }
    return line;
}

// Puts a night's schedule blocks right under its row, then the targets, then the schedule's
// summary; a null schedule leaves out its parts. The count only reserves room, so its 5 and 2 need
// not match the lines really added.
std::vector<std::string> PlanLines(const NightPlan& plan, const RunSchedule* schedule) {
    std::vector<std::string> lines;
    std::size_t count = plan.nights.size();
    for (const TargetPlan& target : plan.targets) count += target.nights.size() + 5;
    if (schedule) count += schedule->blocks.size() + schedule->targets.size() + 2;
    lines.reserve(count);
    for (std::size_t n = 0; n < plan.nights.size(); ++n) {
        lines.push_back(NightLine(plan, plan.nights[n]));
        if (!schedule) continue;
        for (std::string& block : ScheduleNightLines(plan, *schedule, int(n))) lines.push_back(std::move(block));
    }
    for (const TargetPlan& target : plan.targets) AppendTargetLines(plan, target, lines);
    if (schedule) {
        for (std::string& line : ScheduleSummaryLines(plan, *schedule)) lines.push_back(std::move(line));
    }
    return lines;
}

std::string PlanText(const NightPlan& plan, const std::vector<std::string>& lines) {
    const std::vector<std::string> header = PlanHeader(plan);
    std::size_t size = 0;
    for (const std::string& line : header) size += line.size() + 2;
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text;
    // Two bytes a line are for CR LF. The 100 covers the column headings, which take at most 91
    // characters and their line end.
    text.reserve(size + 100);
    for (const std::string& line : header) text.append(line).append("\r\n");
    text.append(ColumnHeadings(!plan.options.asFiled)).append("\r\n");
    for (const std::string& line : lines) text.append(line).append("\r\n");
    return text;
}

// The screen's shorter head, without the settings or the full printout format. The lines are
// copied, so the caller can pass the same ones to PlanText.
std::vector<std::string> PlanScreenLines(const NightPlan& plan, const std::vector<std::string>& lines) {
    const RunParameters& v = plan.run;
    const PlanLegend legend = LegendOf(plan);
    std::vector<std::string> shown;
    AddPageLines(shown, "Site: " + ShownText(v.siteName));
    if (!plan.place.empty()) AddPageLines(shown, "Place: " + ShownText(plan.place));
    shown.push_back("Longitude " + NumberText(v.longitude) + " (west negative), latitude " + NumberText(v.latitude) +
                    " (south negative)");
    AddClockLines(shown, plan, legend);
    const int degrees = -int(TwilightAltitudeDegrees(legend.twilight));
    shown.push_back("Twilight: " + std::string(TwilightKindName(legend.twilight)) + ", the sun's centre " +
                    std::to_string(degrees) + " degrees below the horizon");
    if (plan.options.horizon) {
        AddPageLines(shown, HorizonTitle(*plan.options.horizon) +
                                "; targets count only in its open sky, the sun and the moon at the true horizon");
    }
    shown.push_back("Events: SS/SR sunset/sunrise, TE/TS twilight ends/starts, MR/MS moonrise/moonset");
    shown.push_back("All night: NODARK ALLDARK MOONUP MOONDOWN SUNUP SUNDOWN; VT moon-free dark time");
    // ML and Sky are explained under the same condition that makes EventsLine print them.
    if (legend.solved) {
        shown.push_back("ML moonlit dark time with the zenith brightened by " + Magnitudes(plan.options.moonBrighteningLimit) +
                        " or less; Sky: V mag/arcsec^2 mid-dark");
    }
    if (legend.solved && legend.crossCheck) {
        shown.push_back("! after a date: MOON.DAT or SUN.DAT differs from the computed events");
    }
    shown.push_back(ColumnHeadings(!plan.options.asFiled));
    // The lines' outside text (a target's name) is shown text already.
    shown.insert(shown.end(), lines.begin(), lines.end());
    return shown;
}

}  // namespace vesperin
