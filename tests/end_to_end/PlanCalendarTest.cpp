// PLAN.ICS of vesperin plan --ics read back by libical: a calendar of events
// that each carry UID, DTSTAMP, DTSTART, DTEND and the site as LOCATION, one
// per moon-free dark span of 30 minutes or more, the longest span of each
// night (from PLAN.CSV) among them; lines of at most 75 octets ended by CR LF.

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

using testing::ReadWholeFile;
using testing::RunProgram;

// Returns the pieces between the terminators, without the terminators. Text after the last one is
// not returned but recorded as a failure: "a\r\nb" yields only "a", and start 3 differs from size
// 4. Empty text yields no lines and passes.
std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
        lines.push_back(text.substr(start, at - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

// "2024-03-28 20:35" at "+01:00" (or at "1" hours) as UT "20240328T193500Z".
std::string UtcOf(const std::string& local, const std::string& zone) {
    // The null time sets the fields that sscanf does not fill: seconds stay 0, and the value is
    // not marked as a date only, so icaltime_adjust below moves the hours and minutes too.
    struct icaltimetype t = icaltime_null_time();
    std::sscanf(local.c_str(), "%4d-%2d-%2d %2d:%2d", &t.year, &t.month, &t.day, &t.hour, &t.minute);
    // Minutes east of Greenwich. The form with a colon needs a sign and two digits on each side,
    // and the sign covers both parts: "-03:30" gives -(3 * 60 + 30) = -210. Decimal hours are
    // rounded, not cut: "9.5" gives 570.
    const int offset = zone.find(':') == std::string::npos
                           ? int(std::lround(std::stod(zone) * 60))
                           : (zone[0] == '-' ? -1 : 1) * (std::stoi(zone.substr(1, 2)) * 60 + std::stoi(zone.substr(4, 2)));
    // UT is local time minus the offset. The adjustment carries across midnight and month ends:
    // 2024-03-29 00:20 at +01:00 becomes 2024-03-28 23:20.
    icaltime_adjust(&t, 0, 0, -offset, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00Z", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

// Prints the fields as they stand, without conversion, so t must already be in UT. The layout has
// to stay that of UtcOf, because the test compares the two results as text; UtcOf writes seconds
// as 00, so only events on whole minutes can match.
std::string UtcText(struct icaltimetype t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

// Gathers the spans of PLAN.ICS as UT text, then looks up in them the longest spans worked out
// from PLAN.CSV of the same run. The 20 nights from March 20 take in the change to summer time on
// March 31, so both offsets of the zone come into play.
TEST(PlanCalendarTest, LibicalReadsTheWindows) {
    testing::TemporaryDirectory folder;
    // Comma, semicolon and backslash must be escaped in iCalendar text, and the comma needs
    // quoting in CSV, so this name comes back unchanged only if writer and reader agree in both
    // files.
    const std::string site = "Mill Creek, north field; the dark site\\";
    const testing::ProgramRun run =
        RunProgram("vesperin",
                   {"plan", "--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", site, "--start",
                    "2024-03-20", "--nights", "20", "--ics", "--csv"},
                   folder.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const std::string ics = ReadWholeFile(folder.path() / "PLAN.ICS");
    for (const std::string& line : SplitLines(ics, "\r\n")) {
        EXPECT_LE(line.size(), 75u) << line;
        // The split is at CR LF only, so a line feed without its carriage return would still be
        // inside a line here.
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }

    icalcomponent* calendar = icalparser_parse_string(ics.c_str());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
    // libical can return a component even when it rejected some lines; it records those as error
    // properties inside the tree, which this counts.
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0);
    std::set<std::string> uids;
    std::set<std::pair<std::string, std::string>> spans;
    int events = 0;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        ++events;
        for (icalproperty_kind kind :
             {ICAL_UID_PROPERTY, ICAL_DTSTAMP_PROPERTY, ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY}) {
            EXPECT_NE(icalcomponent_get_first_property(event, kind), nullptr) << icalproperty_kind_to_string(kind);
        }
        uids.insert(icalcomponent_get_uid(event));
        EXPECT_STREQ(icalcomponent_get_location(event), site.c_str());
        const struct icaltimetype start = icalcomponent_get_dtstart(event);
        const struct icaltimetype end = icalcomponent_get_dtend(event);
        EXPECT_TRUE(icaltime_is_utc(start));
        EXPECT_GE(icaltime_as_timet(end) - icaltime_as_timet(start), 30 * 60);
        spans.insert({UtcText(start), UtcText(end)});
    }
    // The set drops duplicates, so the sizes agree only when no two events share a UID.
    EXPECT_EQ(uids.size(), std::size_t(events));
    // The sets hold their own copies of the strings, so the tree can be released before the
    // comparison with PLAN.CSV.
    icalcomponent_free(calendar);

    // The longest span of each night of PLAN.CSV is an event when it lasts
    // 30 minutes or more. A time at or after a change of the clocks that
    // night carries the change's offset.
    int longSpans = 0;
    const std::vector<std::vector<std::string>> rows = testing::CsvRows(ReadWholeFile(folder.path() / "PLAN.CSV"));
    // One heading row and 20 nights.
    ASSERT_EQ(rows.size(), 21u);
    const std::vector<std::string>& headings = rows[0];
    // Finds a field by its heading, so the order of the columns is free. The name must be present:
    // a miss gives headings.size(), one past the last field.
    const auto column = [&](const char* name) {
        return std::size_t(std::find(headings.begin(), headings.end(), name) - headings.begin());
    };
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string>& fields = rows[i];
        ASSERT_EQ(fields.size(), headings.size()) << i;
        EXPECT_EQ(fields[column("site")], site);
        const std::string& first = fields[column("longest_moon_free_dark_start")];
        const std::string& last = fields[column("longest_moon_free_dark_end")];
        // An empty start means the night has no such span; UtcOf needs a full date and time.
        if (first.empty()) continue;
        const std::string& change = fields[column("clocks_change")];
        // Dates and times of fixed width, year first, sort as text in order of time. With the
        // change shown below, "2024-03-31 03:10" is not less than "2024-03-31 03:00" and gets
        // "+02:00", while "2024-03-31 01:50" keeps the row's offset. The test for an empty change
        // comes first because substr(20, 5) of an empty string throws.
        const auto zoneAt = [&](const std::string& local) {
            // "2024-03-31 02:00 -> 03:00 +02:00": later times carry the new offset.
            return !change.empty() && local >= change.substr(0, 10) + " " + change.substr(20, 5) ? change.substr(26)
                                                                                               : fields[column("utc_offset_hours")];
        };
        const std::string start = UtcOf(first, zoneAt(first));
        const std::string end = UtcOf(last, zoneAt(last));
        if (std::stoi(fields[column("moon_free_dark_minutes")]) < 30) continue;
        struct icaltimetype a = icaltime_from_string(start.c_str());
        struct icaltimetype b = icaltime_from_string(end.c_str());
        // Measured in UT, so a change of the clocks does not distort the length: 01:50 at +01:00
        // to 03:10 at +02:00 is 00:50 to 01:10 UT, 20 minutes and not 80.
        if (icaltime_as_timet(b) - icaltime_as_timet(a) < 30 * 60) continue;
        ++longSpans;
        EXPECT_EQ(spans.count({start, end}), 1u) << i;
    }
    // Keeps the loop from passing by skipping nearly every night.
    EXPECT_GT(longSpans, 10);
    // A night may hold further spans beside its longest, so there can be more events than nights
    // counted.
    EXPECT_GE(events, longSpans);
}

// Without a name the place is the LOCATION (an empty one is no valid
// value); a run without a span of 30 minutes is still a valid calendar;
// the plans of two twilight kinds share no UID.
TEST(PlanCalendarTest, EveryCalendarIsValid) {
    // Each call plans in a directory of its own and returns the file's text by value. The exit
    // status is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    const auto calendarOf = [](const std::vector<std::string>& options) {
        testing::TemporaryDirectory folder;
        std::vector<std::string> arguments = {"plan", "--ics", "--nights", "5"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const testing::ProgramRun run = RunProgram("vesperin", arguments, folder.path(), "");
        EXPECT_EQ(run.exitStatus, 0) << run.errors;
        return ReadWholeFile(folder.path() / "PLAN.ICS");
    };
    // Walks components of every kind, not only events, and copies the UIDs, so the sets do not
    // depend on the tree.
    const auto uidsOf = [](icalcomponent* calendar) {
        std::set<std::string> uids;
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            uids.insert(icalcomponent_get_uid(c));
        }
        return uids;
    };
    const std::vector<std::string> adelaide = {"--lon", "138.6", "--lat", "-34.93", "--zone", "9.5", "--start",
                                               "2024-01-20"};
    icalcomponent* unnamed = icalparser_parse_string(calendarOf(adelaide).c_str());
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(icalcomponent_count_errors(unnamed), 0);
    icalcomponent* event = icalcomponent_get_first_component(unnamed, ICAL_VEVENT_COMPONENT);
    ASSERT_NE(event, nullptr);
    EXPECT_STREQ(icalcomponent_get_location(event), "138.6 E, 34.93 S");
    const std::string ics = calendarOf(adelaide);
    // GEO puts latitude before longitude, the reverse of the options above, and keeps the sign
    // where LOCATION uses a letter. The line ends on both sides make this match a whole line.
    EXPECT_NE(ics.find("\r\nGEO:-34.93;138.6\r\n"), std::string::npos) << ics;

    std::vector<std::string> nautical = adelaide;
    // Site and dates stay the same, so only the twilight kind can keep the UIDs apart.
    nautical.insert(nautical.end(), {"--twilight", "nautical"});
    icalcomponent* other = icalparser_parse_string(calendarOf(nautical).c_str());
    ASSERT_NE(other, nullptr);
    std::vector<std::string> common;
    const std::set<std::string> a = uidsOf(unnamed), b = uidsOf(other);
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
    // Without this, a calendar with no UIDs would make the empty intersection below meaningless.
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(common.empty());

    // Tromso in June: never dark.
    icalcomponent* none = icalparser_parse_string(
        calendarOf({"--lon", "18.95", "--lat", "69.65", "--zone", "1", "--start", "2024-06-10"}).c_str());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(icalcomponent_count_errors(none), 0);
    EXPECT_EQ(icalcomponent_count_components(none, ICAL_VEVENT_COMPONENT), 0);
    // iCalendar requires at least one component in a calendar, so one without events must hold
    // something else.
    EXPECT_GE(icalcomponent_count_components(none, ICAL_ANY_COMPONENT), 1);
    for (icalcomponent* c : {unnamed, other, none}) icalcomponent_free(c);
}

// A calendar keeps one event of a UID: each target's events have UIDs of
// their own, places whose digits differ by a point or a blank among them
// ("83.82 -5.39" and "8.382 53.9", "10 20" and "102 0"), their sign included.
TEST(PlanCalendarTest, EveryEventHasAUidOfItsOwn) {
    testing::TemporaryDirectory folder;
    const testing::ProgramRun run =
        RunProgram("vesperin",
                   {"plan", "--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--start", "2027-01-05",
                    "--nights", "5", "--target", "83.82 -5.39", "--target", "8.382 53.9", "--target", "10 20",
                    "--target", "102 0", "--target", "10 -20", "--target", "M 42", "--min-altitude", "0", "--ics",
                    "--ics-moonlit"},
                   folder.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    icalcomponent* calendar = icalparser_parse_string(ReadWholeFile(folder.path() / "PLAN.ICS").c_str());
    ASSERT_NE(calendar, nullptr);
    std::set<std::string> uids;
    std::map<std::string, int> eventsOf;  // a summary's first word: the target's
    int events = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        ++events;
        uids.insert(icalcomponent_get_uid(c));
        const std::string summary = icalcomponent_get_summary(c);
        ++eventsOf[summary.substr(0, summary.find(" moon"))];
    }
    icalcomponent_free(calendar);
    EXPECT_EQ(uids.size(), std::size_t(events));
    // Each target rises at Berlin on each of the 5 nights, for 30 minutes or more.
    for (const char* target : {"83.82 -5.39", "8.382 53.9", "10 20", "102 0", "10 -20", "M 42"}) {
        EXPECT_GE(eventsOf[target], 5) << target;
    }
}

}  // namespace
}  // namespace vesperin
