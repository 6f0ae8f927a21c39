#include "outputs/PlanCalendar.h"

#include <cmath>
#include <cstdio>

#include "files/ShownText.h"
#include "outputs/PlanText.h"

namespace vesperin {
namespace {

constexpr std::size_t kLongestLineOctets = 75;

// "20240330T203900Z": UT to the minute, as the plan shows its times.
std::string UtcStamp(double dayNumber) {
    const LocalMinute ut = LocalMinuteOf(dayNumber, 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00Z", ut.date.year, ut.date.month, ut.date.day,
                  ut.minutes / 60, ut.minutes % 60);
    return text;
}

// "20240330".
std::string CompactDate(const CivilDate& date) {
    std::string text = IsoDate(date);
    std::erase(text, '-');
    return text;
}

}  // namespace

std::string CalendarText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case ';': escaped += "\\;"; break;
        case ',': escaped += "\\,"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': break;
        default:
            // RFC 5545 allows no other control characters in TEXT.
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) escaped += c;
        }
    }
    return escaped;
}

std::string FoldedLine(const std::string& line) {
    std::string folded;
    std::size_t start = 0;
    std::size_t room = kLongestLineOctets;
    while (line.size() - start > room) {
        std::size_t cut = start + room;
        // Back to the first octet of a UTF-8 character; a line of bytes that
        // start none is cut where it stands, so that folding moves on.
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        if (cut == start) cut = start + room;
        folded += line.substr(start, cut - start) + "\r\n ";
        start = cut;
        room = kLongestLineOctets - 1;  // after the leading blank
    }
    return folded + line.substr(start) + "\r\n";
}

std::string PlanCalendar(const NightPlan& plan, double stampDayNumber) {
    const InitialValues& site = plan.run;
    const std::string twilight = TwilightKindName(plan.options.twilight);
    std::string ics;
    auto add = [&ics](const std::string& line) { ics += FoldedLine(line); };
    add("BEGIN:VCALENDAR");
    add("VERSION:2.0");
    add("PRODID:-//Vesperin//Vesperin night plan//EN");
    add("CALSCALE:GREGORIAN");
    const std::string stamp = UtcStamp(stampDayNumber);
    for (const PlanNight& night : plan.nights) {
        int number = 0;
        for (const Interval& span : MoonFreeDarkSpans(night)) {
            if (span.end - span.begin < kShortestCalendarSpanHours) continue;
            const double begin = night.start + span.begin / 24;
            const double end = night.start + span.end / 24;
            // The same night, span and site give the same UID in every run.
            add("BEGIN:VEVENT");
            add("UID:" + CompactDate(night.night.date) + "-" + std::to_string(++number) + "-" + NumberText(site.longitude) +
                "-" + NumberText(site.latitude) + "@vesperin");
            add("DTSTAMP:" + stamp);
            add("DTSTART:" + UtcStamp(begin));
            add("DTEND:" + UtcStamp(end));
            add("SUMMARY:" + CalendarText("Moon-free dark sky (" + twilight + ")"));
            add("LOCATION:" + CalendarText(ShownText(site.siteName)));
            char geo[64];
            std::snprintf(geo, sizeof geo, "GEO:%.6f;%.6f", double(site.latitude), double(site.longitude));
            add(geo);
            char percent[16];
            std::snprintf(percent, sizeof percent, "%ld%%", std::lround(night.night.illuminatedFraction * 100));
            add("DESCRIPTION:" + CalendarText("Night of " + DateText(night.night.date, night.night.weekday) + ": dark by " + twilight +
                                              " twilight with the moon down; moon " + percent + " illuminated."));
            add("TRANSP:TRANSPARENT");
            add("END:VEVENT");
        }
    }
    add("END:VCALENDAR");
    return ics;
}

}  // namespace vesperin
