/*
 * Turns a night plan into the text of an iCalendar file, built up in one string. PlanCalendar
 * writes the calendar's head, then events for the moon-free dark spans, the moonlit spans if asked
 * for, each target's spans and the blocks of a schedule. Free text in summaries, locations and
 * descriptions is escaped by CalendarText first, and the finished line is then folded and ended by
 * FoldedLine, in that order, since escaping adds octets. A flag shared by all the groups records
 * whether an event was written; if none was, a journal note stands in.
 */
#include "outputs/PlanCalendar.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "files/ShownText.h"
#include "outputs/PlanText.h"

namespace vesperin {
namespace {

// RFC 5545 counts octets, not characters, and leaves the line break out of the count.
constexpr std::size_t kLongestLineOctets = 75;

// "20240330T203900Z": UT to the minute, as the plan shows its times.
std::string UtcStamp(double dayNumber) {
    // The offset of 0 keeps the time in UT, which the closing Z declares. The seconds are written
    // as 00.
    const LocalMinute ut = LocalMinuteOf(dayNumber, 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00Z", ut.date.year, ut.date.month, ut.date.day,
                  ut.minutes / 60, ut.minutes % 60);
    return text;
}

// What the dark of a plan is, in words.
std::string DarkWords(TwilightKind kind) {
    switch (kind) {
    case TwilightKind::Astronomical: return "astronomically dark (the sun 18 degrees or more below the horizon)";
    case TwilightKind::Nautical: return "past nautical twilight (the sun 12 degrees or more below the horizon)";
    case TwilightKind::Civil: return "past civil twilight (the sun 6 degrees or more below the horizon)";
    }
    // Reached only by a value outside the three kinds. The switch has no default, so compilers can
    // warn when a new kind is left out.
    return "dark";
}

// A target's part of its UIDs, its own among the plan's: its key (the
// catalogue's name, or its place as typed) with blanks as "_", letters,
// digits and "+-.:" as they are and any other byte as "%XX", so that no two
// keys give one part ("M_31", "83.82_-5.39", "10_20" and "102_0").
std::string TargetUidPart(const TargetPlace& target) {
    // A target without a key is known by its label instead.
    const std::string& key = target.key.empty() ? target.label : target.key;
    std::string part;
    for (const char c : key) {
        // std::isalnum is undefined for a negative value, which a plain char of a UTF-8 character
        // can be.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            part += '_';
        } else if (std::isalnum(byte) || c == '+' || c == '-' || c == '.' || c == ':') {
            part += c;
        } else {
            // Room for "%", two hex digits and the closing null. A typed "_" comes out as "%5F"
            // and "%" as "%25", so neither can be taken for a blank or for an escape.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            part += escaped;
        }
    }
    return part.empty() ? "target" : part;
}

// "20240330".
std::string CompactDate(const CivilDate& date) {
    std::string text = IsoDate(date);
    std::erase(text, '-');
    return text;
}

}  // namespace

// Works in one pass over the original text, so the backslashes it adds are not escaped again:
// "a,b;c" becomes "a\,b\;c". Apply it once to a value, and not to a whole line, whose own
// separators must stay bare.
std::string CalendarText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case ';': escaped += "\\;"; break;
        case ',': escaped += "\\,"; break;
        case '\n': escaped += "\\n"; break;
        // Dropped, so that CR LF gives a single "\n" rather than two.
        case '\r': break;
        default:
            // RFC 5545 allows no other control characters in TEXT.
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) escaped += c;
        }
    }
    return escaped;
}

// A line of up to 75 octets passes whole. One of 200 ASCII octets becomes pieces of 75, 74 and 51,
// the last two behind a blank that counts towards their own 75.
std::string FoldedLine(const std::string& line) {
    std::string folded;
    std::size_t start = 0;
    std::size_t room = kLongestLineOctets;
    while (line.size() - start > room) {
        // The loop's condition keeps `cut` below the line's size, so reading line[cut] is in
        // range. If a two-octet character occupies indexes 74 and 75, the cut moves back from 75
        // to 74 and the character goes whole to the next piece.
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

std::string PlanCalendar(const NightPlan& plan, const PlanExports& exports, double stampDayNumber,
                         const RunSchedule* schedule) {
    const RunParameters& site = plan.run;
    const std::string twilight = TwilightKindName(plan.options.twilight);
    std::string ics;
    // Takes one whole line, already escaped and without a line end.
    auto add = [&ics](const std::string& line) { ics += FoldedLine(line); };
    add("BEGIN:VCALENDAR");
    add("VERSION:2.0");
    add("PRODID:-//Vesperin//Vesperin night plan//EN");
    add("CALSCALE:GREGORIAN");
    const std::string stamp = UtcStamp(stampDayNumber);
    const std::string place = PlaceText(site.longitude, site.latitude);
    // Kept unescaped here, because each use passes it through CalendarText; escaping it here too
    // would double the backslashes.
    const std::string location = site.siteName.empty() ? place : ShownText(site.siteName);
    bool anyEvent = false;
    for (const PlanNight& night : plan.nights) {
        // Restarts each night and rises only for spans that are kept, so a short span uses up no
        // number.
        int number = 0;
        for (const Interval& span : MoonFreeDarkSpans(night)) {
            // A span of exactly half an hour is kept.
            if (span.end - span.begin < kShortestCalendarSpanHours) continue;
            // Spans are in hours from the night's start, which is a day number: a span beginning
            // at hour 6 starts 0.25 days after it.
            const double begin = night.start + span.begin / 24;
            const double end = night.start + span.end / 24;
            // The same night, span, site and twilight give the same UID in
            // every run, and no other plan's.
            anyEvent = true;
            add("BEGIN:VEVENT");
            add("UID:" + CompactDate(night.night.date) + "-" + std::to_string(++number) + "-" + NumberText(site.longitude) +
                "-" + NumberText(site.latitude) + "-" + twilight + "@vesperin");
            add("DTSTAMP:" + stamp);
            add("DTSTART:" + UtcStamp(begin));
            add("DTEND:" + UtcStamp(end));
            add("SUMMARY:" + CalendarText("Moon-free dark sky (" + twilight + ")"));
            add("LOCATION:" + CalendarText(location));
            // GEO wants the latitude first, unlike the UID. The semicolon separates the two
            // numbers and so is not escaped.
            add("GEO:" + NumberText(site.latitude) + ";" + NumberText(site.longitude));
            char percent[16];
            // Rounds to the nearest whole percent, so 0.996 reads "100%".
            std::snprintf(percent, sizeof percent, "%ld%%", std::lround(night.night.illuminatedFraction * 100));
            add("DESCRIPTION:" + CalendarText("Night of " + DateText(night.night.date, night.night.weekday) + ": " +
                                              DarkWords(plan.options.twilight) + ", with the moon down; moon " +
                                              percent + " illuminated."));
            // Leaves the time free in calendar programs: a dark sky is an opportunity, not an
            // appointment.
            add("TRANSP:TRANSPARENT");
            add("END:VEVENT");
        }
    }
    // With moonlit spans asked for: the moonlit dark time still good, at the
    // zenith, 30 minutes or more.
    const auto addMoonlit = [&](const PlanNight& night, const Interval& span, int number, const std::string& what,
                                const std::string& key) {
        add("BEGIN:VEVENT");
        // The word "moonlit" keeps these UIDs apart from those of the moon-free events, which
        // count from 1 on the same date. `key` is empty for the night's own spans; for a target's
        // it is the target's part with a closing "-".
        add("UID:" + CompactDate(night.night.date) + "-moonlit-" + std::to_string(number) + "-" + key +
            NumberText(site.longitude) + "-" + NumberText(site.latitude) + "-" + twilight + "@vesperin");
        add("DTSTAMP:" + stamp);
        add("DTSTART:" + UtcStamp(night.start + span.begin / 24));
        add("DTEND:" + UtcStamp(night.start + span.end / 24));
        add("SUMMARY:" + CalendarText(what));
        add("LOCATION:" + CalendarText(location));
        add("GEO:" + NumberText(site.latitude) + ";" + NumberText(site.longitude));
        add("TRANSP:TRANSPARENT");
        add("END:VEVENT");
    };
    if (exports.icsMoonlit) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g mag", plan.options.moonBrighteningLimit);
        for (const PlanNight& night : plan.nights) {
            int number = 0;
            for (const Interval& span : night.night.usableMoonlit) {
                if (span.end - span.begin < kShortestCalendarSpanHours) continue;
                anyEvent = true;
                addMoonlit(night, span, ++number, std::string("Moonlit, sky brightened ") + limit + " or less (" + twilight + ")", "");
            }
        }
    }

    // A span of a target high in moon-free darkness, 30 minutes or more; of
    // a planet or the Moon, high with the sun 6 degrees down (they are bright).
    for (const TargetPlan& target : plan.targets) {
        const std::string label = ShownText(target.target.label);
        char limit[32];
        // Rounded to a tenth, and %g drops a trailing zero: 32.46 gives "32.5 deg" and 30.04 gives
        // "30 deg".
        std::snprintf(limit, sizeof limit, "%g deg", std::round(target.limitDegrees * 10) / 10);
        // Stops at the shorter list, so that `k` is a valid index in both.
        for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
            const PlanNight& night = plan.nights[k];
            int number = 0;
            const bool bright = target.target.SolarSystem();
            for (const Interval& span : bright ? target.nights[k].high : target.nights[k].moonFree) {
                if (span.end - span.begin < kShortestCalendarSpanHours) continue;
                anyEvent = true;
                add("BEGIN:VEVENT");
                // The count restarts for each target and night, so the target's part is what
                // separates two targets' events on one date.
                add("UID:" + CompactDate(night.night.date) + "-" + std::to_string(++number) + "-" +
                    TargetUidPart(target.target) + "-" + NumberText(site.longitude) + "-" +
                    NumberText(site.latitude) + "-" + twilight + "@vesperin");
                add("DTSTAMP:" + stamp);
                add("DTSTART:" + UtcStamp(night.start + span.begin / 24));
                add("DTEND:" + UtcStamp(night.start + span.end / 24));
                add("SUMMARY:" + CalendarText(label + (bright ? " above " : " moon-free above ") + limit));
                add("LOCATION:" + CalendarText(location));
                add("GEO:" + NumberText(site.latitude) + ";" + NumberText(site.longitude));
                add("DESCRIPTION:" + CalendarText("Night of " + DateText(night.night.date, night.night.weekday) + ": " +
                                                  label + " at or above " + limit + ", " +
                                                  (bright ? std::string("the sun 6 degrees or more below the horizon.")
                                                          : DarkWords(plan.options.twilight) + ", with the moon down.")));
                add("TRANSP:TRANSPARENT");
                add("END:VEVENT");
            }
            // Skips only the moonlit part of this night; the loop goes on to the next one.
            if (!exports.icsMoonlit) continue;
            int moonlit = 0;
            for (const Interval& span : target.nights[k].usableMoonlit) {
                if (span.end - span.begin < kShortestCalendarSpanHours) continue;
                anyEvent = true;
                addMoonlit(night, span, ++moonlit, label + " moonlit above " + limit + ", the moon spoiling little",
                           TargetUidPart(target.target) + "-");
            }
        }
    }
    // Each block of the schedule: its target, its times, its reason.
    std::vector<int> blocksOfNight(plan.nights.size(), 0);
    // Without a schedule the loop runs over an empty list. The choice yields a temporary vector,
    // which the loop keeps alive until it ends, so `block` stays valid.
    for (const ScheduledBlock& block : schedule ? schedule->blocks : std::vector<ScheduledBlock>{}) {
        // The block's night and target are used as indexes unchecked, so the schedule must belong
        // to this same plan.
        const PlanNight& night = plan.nights[std::size_t(block.night)];
        const TargetPlace& target = plan.targets[std::size_t(block.target)].target;
        const std::string label = ShownText(target.label);
        anyEvent = true;
        add("BEGIN:VEVENT");
        // The blocks come in one flat list, so each night has its own counter, which numbers its
        // blocks rightly even if nights are mixed.
        add("UID:" + CompactDate(night.night.date) + "-block-" + std::to_string(++blocksOfNight[std::size_t(block.night)]) +
            "-" + TargetUidPart(target) + "-" + NumberText(site.longitude) + "-" + NumberText(site.latitude) + "-" +
            twilight + "@vesperin");
        add("DTSTAMP:" + stamp);
        add("DTSTART:" + UtcStamp(night.start + block.beginHours / 24));
        add("DTEND:" + UtcStamp(night.start + block.endHours / 24));
        add("SUMMARY:" + CalendarText("Shoot " + label + (target.wishes.narrowband ? " (narrowband)" : "")));
        add("LOCATION:" + CalendarText(location));
        add("GEO:" + NumberText(site.latitude) + ";" + NumberText(site.longitude));
        add("DESCRIPTION:" + CalendarText("Night of " + DateText(night.night.date, night.night.weekday) + ": " + label +
                                          ", " + block.reason + "."));
        // Unlike the sky spans, a block marks its time as busy.
        add("TRANSP:OPAQUE");
        add("END:VEVENT");
    }
    if (!anyEvent) {
        // A calendar holds at least one component: a note that says why it
        // holds no event.
        add("BEGIN:VJOURNAL");
        // The date comes from the run's parameters rather than from plan.nights, so it is there
        // even when the plan holds no nights. "none" stands where an event has its number.
        add("UID:" + CompactDate(DateOfNight(site, 0)) + "-none-" + NumberText(site.longitude) + "-" +
            NumberText(site.latitude) + "-" + twilight + "@vesperin");
        add("DTSTAMP:" + stamp);
        add("SUMMARY:" + CalendarText("No moon-free dark span of 30 minutes or more at " + location));
        add("END:VJOURNAL");
    }
    add("END:VCALENDAR");
    return ics;
}

}  // namespace vesperin
