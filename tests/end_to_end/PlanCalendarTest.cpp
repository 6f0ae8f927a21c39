// PLAN.ICS of vesperin plan --ics read back by libical: a calendar of events
// that each carry UID, DTSTAMP, DTSTART, DTEND and the site as LOCATION, one
// per moon-free dark span of 30 minutes or more, the longest span of each
// night (from PLAN.CSV) among them; lines of at most 75 octets ended by CR LF.

#include <gtest/gtest.h>
#include <libical/ical.h>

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

std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
        lines.push_back(text.substr(start, at - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

// "2024-03-28T20:35+01:00" as UT "20240328T193500Z".
std::string UtcOf(const std::string& iso) {
    struct icaltimetype t = icaltime_null_time();
    std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d", &t.year, &t.month, &t.day, &t.hour, &t.minute);
    const int sign = iso[16] == '-' ? -1 : 1;
    const int offset = sign * (std::stoi(iso.substr(17, 2)) * 60 + std::stoi(iso.substr(20, 2)));
    icaltime_adjust(&t, 0, 0, -offset, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00Z", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

std::string UtcText(struct icaltimetype t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

TEST(PlanCalendarTest, LibicalReadsTheWindows) {
    testing::TemporaryDirectory folder;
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
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }

    icalcomponent* calendar = icalparser_parse_string(ics.c_str());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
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
    EXPECT_EQ(uids.size(), std::size_t(events));
    icalcomponent_free(calendar);

    // The longest span of each night of PLAN.CSV (its two last fields) is an
    // event when it lasts 30 minutes or more.
    int longSpans = 0;
    const std::vector<std::string> rows = SplitLines(ReadWholeFile(folder.path() / "PLAN.CSV"), "\r\n");
    ASSERT_EQ(rows.size(), 21u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // No field of these rows holds a comma or a quote.
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t comma; (comma = rows[i].find(',', from)) != std::string::npos; from = comma + 1) {
            fields.push_back(rows[i].substr(from, comma - from));
        }
        fields.push_back(rows[i].substr(from));
        ASSERT_EQ(fields.size(), 11u) << rows[i];
        if (fields[9].empty()) continue;
        const std::string start = UtcOf(fields[9]);
        const std::string end = UtcOf(fields[10]);
        if (std::stoi(fields[8]) < 30) continue;
        struct icaltimetype a = icaltime_from_string(start.c_str());
        struct icaltimetype b = icaltime_from_string(end.c_str());
        if (icaltime_as_timet(b) - icaltime_as_timet(a) < 30 * 60) continue;
        ++longSpans;
        EXPECT_EQ(spans.count({start, end}), 1u) << rows[i];
    }
    EXPECT_GT(longSpans, 10);
    EXPECT_GE(events, longSpans);
}

}  // namespace
}  // namespace vesperin
