// Civil time from the tz database against the reference instants of
// data/civil_time_reference.csv (made by make_civil_fixture.py from Python's
// own zoneinfo reader): both clock changes of 2024 in Berlin and in Adelaide,
// and civil noon on the days around them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "civil/CivilZone.h"

namespace vesperin {
namespace {

// One second in days. It serves as the tolerance, since the zone code works in whole seconds, and
// as the step to either side of a clock change.
constexpr double kSecond = 1.0 / 86400;

// One row of the reference file. What `first` and `second` hold depends on `kind`, and `date`
// stays empty in a change row.
struct Reference {
    std::string kind, zone, date;
    double dayNumber = 0;
    int first = 0, second = 0;  // change: minutes before and after; noon: offset and standard offset
};

// A change row is kind, zone, day number, offset before and offset after; a noon row has the date
// in front of the day number. A row with too few cells throws from at(). A file that cannot be
// opened gives no rows at all.
std::vector<Reference> ReadReference() {
    std::ifstream in(VESPERIN_SOURCE_DIR "/civil/tests/data/civil_time_reference.csv");
    std::vector<Reference> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        Reference r;
        r.kind = cells.at(0);
        r.zone = cells.at(1);
        if (r.kind == "change") {
            r.dayNumber = std::stod(cells.at(2));
            r.first = std::stoi(cells.at(3));
            r.second = std::stoi(cells.at(4));
        } else {
            r.date = cells.at(2);
            r.dayNumber = std::stod(cells.at(3));
            r.first = std::stoi(cells.at(4));
            r.second = std::stoi(cells.at(5));
        }
        rows.push_back(r);
    }
    return rows;
}

// Reads fixed positions, so the text must have the form "2024-03-30", with four digits for the
// year and two each for month and day.
CivilDate ParseDate(const std::string& text) {
    return {std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
}

// Throws for a missing zone, so that the test fails with the name instead of reading an empty
// optional.
CivilZone Zone(const std::string& name) {
    const std::optional<CivilZone> zone = CivilZone::Find(name);
    if (!zone) throw std::runtime_error("no zone " + name);
    return *zone;
}

// The tests below loop over the rows and would pass without checking anything if there were none;
// these counts make an empty or shortened file fail.
TEST(CivilTimeTest, ReferenceHasBothChangesOfEachZone) {
    int changes = 0, noons = 0;
    // The conditional picks one of the two counters itself, not a copy, and the increment then
    // applies to it.
    for (const Reference& r : ReadReference()) (r.kind == "change" ? changes : noons)++;
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(noons, 16);
}

TEST(CivilTimeTest, ClockChangesAtTheReferenceInstants) {
    for (const Reference& r : ReadReference()) {
        if (r.kind != "change") continue;
        SCOPED_TRACE(r.zone + " " + std::to_string(r.dayNumber));
        const CivilZone zone = Zone(r.zone);
        // The span reaches a day to each side, which keeps the change well away from both ends.
        const std::vector<ClockChange> found = zone.ChangesBetween(r.dayNumber - 1, r.dayNumber + 1);
        // An ASSERT, because the lines after it read found[0].
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].dayNumber, r.dayNumber, kSecond);
        EXPECT_EQ(found[0].beforeMinutes, r.first);
        EXPECT_EQ(found[0].afterMinutes, r.second);
        // One second before the instant the old offset must still hold, and one second after it
        // the new one, which pins the change from both sides.
        EXPECT_EQ(zone.OffsetAt(r.dayNumber - kSecond).minutes, r.first);
        EXPECT_EQ(zone.OffsetAt(r.dayNumber + kSecond).minutes, r.second);
    }
}

// 2024 January 1 to 2025 January 1, 0h UT: the two changes of the year and no other.
TEST(CivilTimeTest, TwoChangesInTheYear) {
    // One zone from each hemisphere: Berlin starts the year in standard time and Adelaide in
    // daylight saving, so the walk meets the two changes in opposite order.
    for (const char* name : {"Europe/Berlin", "Australia/Adelaide"}) {
        SCOPED_TRACE(name);
        // Noon less half a day is 0h UT of the same date.
        const double start = DayNumberOfNoon({2024, 1, 1}) - 0.5;
        const double end = DayNumberOfNoon({2025, 1, 1}) - 0.5;
        EXPECT_EQ(Zone(name).ChangesBetween(start, end).size(), 2u);
    }
}

TEST(CivilTimeTest, CivilNoonAndOffsetsOnTheDaysAroundEachChange) {
    for (const Reference& r : ReadReference()) {
        if (r.kind != "noon") continue;
        SCOPED_TRACE(r.zone + " " + r.date);
        const CivilZone zone = Zone(r.zone);
        const CivilDate date = ParseDate(r.date);
        const double noon = zone.DayNumberOfCivil(date, 12 * 60);
        EXPECT_NEAR(noon, r.dayNumber, kSecond);
        EXPECT_EQ(zone.OffsetAt(noon).minutes, r.first);
        // A noon row carries no daylight saving flag; it is implied where the offset differs from
        // the standard offset.
        EXPECT_EQ(zone.OffsetAt(noon).daylightSaving, r.first != r.second);
        EXPECT_EQ(zone.StandardOffsetMinutes(date), r.second);
        // The way back: the instant found for civil noon, read with its own offset, must show
        // 12:00 on the same date.
        const LocalMinute back = LocalMinuteOf(noon, zone.OffsetAt(noon).minutes);
        EXPECT_EQ(back.minutes, 12 * 60);
        EXPECT_EQ(back.date, date);
    }
}

// Hand checks on Berlin's clocks in 2024: 02:00 became 03:00 on March 31
// (01:00 UT), and 03:00 went back to 02:00 on October 27 (01:00 UT).
TEST(CivilTimeTest, SkippedAndRepeatedClockTimes) {
    const CivilZone berlin = Zone("Europe/Berlin");
    // 0h UT of the day, so the expected instants are hours of UT over 24. On this day 01:30 CET is
    // 00:30 UT, hence 0.5 / 24; on October 27 03:30 CET is 02:30 UT, hence 2.5 / 24.
    const double march31 = DayNumberOfNoon({2024, 3, 31}) - 0.5;
    const double october27 = DayNumberOfNoon({2024, 10, 27}) - 0.5;
    struct Case {
        CivilDate date;
        int minutes;
        double expected;  // UT
    } cases[] = {
        {{2024, 3, 31}, 1 * 60 + 30, march31 + 0.5 / 24},   // 01:30 CET
        {{2024, 3, 31}, 2 * 60 + 30, march31 + 1.5 / 24},   // skipped: shown as 03:30 CEST
        {{2024, 3, 31}, 3 * 60 + 30, march31 + 1.5 / 24},   // 03:30 CEST
        {{2024, 10, 27}, 2 * 60 + 30, october27 + 0.5 / 24},  // first showing, CEST
        {{2024, 10, 27}, 3 * 60 + 30, october27 + 2.5 / 24},  // CET
    };
    for (const Case& c : cases) {
        // Packs month and minutes into one number to tell the cases apart: March at 02:30 shows as
        // 30150.
        SCOPED_TRACE(c.date.month * 10000 + c.minutes);
        EXPECT_NEAR(berlin.DayNumberOfCivil(c.date, c.minutes), c.expected, kSecond);
    }
    // 02:00 UT is an hour after the change and 0h UT an hour before it, so the abbreviation must
    // follow the instant and not just the date.
    EXPECT_EQ(berlin.OffsetAt(march31 + 2.0 / 24).abbreviation, "CEST");
    EXPECT_EQ(berlin.OffsetAt(march31).abbreviation, "CET");
}

TEST(CivilTimeTest, UnknownZonesAreNotFound) {
    // Among these are an area without a city, a path leading out of the zone directory and a real
    // zone in the wrong case; each must give nullopt and let no exception through.
    for (const char* name : {"Mars/Olympus_Mons", "", "Europe", "../../etc/passwd", "europe/berlin"}) {
        EXPECT_FALSE(CivilZone::Find(name).has_value()) << name;
    }
    // A name that is found shows that the failures above come from the names and not from a
    // database that cannot be read.
    EXPECT_TRUE(CivilZone::Find("UTC").has_value());
}

TEST(CivilTimeTest, OffsetText) {
    const struct {
        int minutes;
        // Whole hours drop the minutes, and the negative half hour checks that the sign stands
        // once, before the hours.
        const char* text;
    } cases[] = {{0, "UT"}, {630, "UT+10:30"}, {-420, "UT-7"}, {-210, "UT-3:30"}, {60, "UT+1"}, {345, "UT+5:45"}};
    for (const auto& c : cases) EXPECT_EQ(OffsetText(c.minutes), c.text);
}

// 1900 January 0.5 is day number 0; 2000 January 1, 12h UT is JD 2451545.
TEST(CivilDateTest, DayNumbersOfDates) {
    EXPECT_DOUBLE_EQ(DayNumberOfNoon({1899, 12, 31}), 0);
    // 2415020 is the Julian date of day number 0, so the expected value is 36525.
    EXPECT_DOUBLE_EQ(DayNumberOfNoon({2000, 1, 1}), 2451545 - 2415020);
    // A quarter of a day before noon is 06:00 UT, still the same date.
    EXPECT_EQ(DateOfDayNumber(2451545 - 2415020 - 0.25), (CivilDate{2000, 1, 1}));
    // Exactly 0h UT belongs to the day it begins. The negative value also needs rounding down, not
    // toward zero.
    EXPECT_EQ(DateOfDayNumber(-0.5), (CivilDate{1899, 12, 31}));
}

// Instants on a local clock, rounded to the minute across midnight, with
// offsets east and west; hand checks.
TEST(CivilDateTest, LocalMinutes) {
    const double midnight2000 = DayNumberOfNoon({2000, 1, 1}) - 0.5;
    const struct {
        double dayNumber;
        int offsetMinutes;
        CivilDate date;
        int minutes;
    } cases[] = {
        {midnight2000, 0, {2000, 1, 1}, 0},
        {midnight2000 - 29.0 / 86400, 0, {2000, 1, 1}, 0},   // 23:59:31 rounds up to the next day
        {midnight2000 - 31.0 / 86400, 0, {1999, 12, 31}, 1439},
        {midnight2000 + 0.25, -420, {1999, 12, 31}, 23 * 60},  // 06:00 UT at UT-7
        {midnight2000 + 0.75, 630, {2000, 1, 2}, 270},         // 18:00 UT at UT+10:30
        {DayNumberOfNoon({1900, 3, 1}) - 0.5, 0, {1900, 3, 1}, 0},
    };
    // For the offset west, 06:00 UT is 360 minutes, and 360 - 420 = -60 falls back to 23:00 of the
    // day before. For the one east, 1080 + 630 = 1710 passes midnight and leaves 270. The last
    // case lies just past the end of February 1900, which had no 29th.
    for (const auto& c : cases) {
        const LocalMinute local = LocalMinuteOf(c.dayNumber, c.offsetMinutes);
        EXPECT_EQ(local.date, c.date) << c.dayNumber;
        EXPECT_EQ(local.minutes, c.minutes) << c.dayNumber;
    }
}

TEST(CivilDateTest, Text) {
    // The year is filled with zeros to four digits.
    EXPECT_EQ(IsoDate({987, 6, 5}), "0987-06-05");
    EXPECT_EQ(HoursAndMinutes(0), "00:00");
    EXPECT_EQ(HoursAndMinutes(23 * 60 + 59), "23:59");
    // Hours are not wrapped at 24, so a count of minutes running past midnight stays readable as
    // such.
    EXPECT_EQ(HoursAndMinutes(25 * 60 + 1), "25:01");
}

}  // namespace
}  // namespace vesperin
