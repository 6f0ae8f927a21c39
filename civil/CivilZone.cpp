/*
 * Answers questions about a zone's civil time by asking the tz library for the period in force, a
 * stretch of constant offset and daylight saving. A day number is first turned into whole system
 * seconds, and the instants that come back are turned into day numbers again. The walks over
 * several periods step from one period's begin or end to its neighbour. The zone object holds only
 * a pointer into the library's database, which it does not own.
 */
#include "civil/CivilZone.h"

#include <date/tz.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

#include <cstdio>
#include <cstdlib>

#include "astro/Calendar.h"
#include "files/NearestNames.h"

namespace vesperin {
namespace {

using std::chrono::seconds;

// 1970 January 1, 0h UT, as a day number.
constexpr double kUnixEpochDayNumber = 25567.5;

// Rounds to the nearest second: a day number is a double, and cutting off its error could land a
// second before a clock change and so in the wrong period.
date::sys_seconds SysSecondsOf(double dayNumber) {
    return date::sys_seconds(seconds(std::llround((dayNumber - kUnixEpochDayNumber) * kSecondsPerDay)));
}

double DayNumberOf(date::sys_seconds instant) {
    return kUnixEpochDayNumber + double(instant.time_since_epoch().count()) / kSecondsPerDay;
}

date::year_month_day YearMonthDay(const CivilDate& date) {
    return date::year(date.year) / date::month(unsigned(date.month)) / date::day(unsigned(date.day));
}

// Odd seconds are cut toward zero: an offset of 3208 s gives 53, and -3208 s gives -53.
int Minutes(seconds offset) { return int(std::chrono::duration_cast<std::chrono::minutes>(offset).count()); }

}  // namespace

// The sign is taken from the minutes and the digits from their size, so that -210 splits into 3
// and 30 and not into two negative numbers.
std::string OffsetText(int minutes) {
    if (minutes == 0) return "UT";
    char text[24];
    const int size = std::abs(minutes);
    if (size % 60 == 0) std::snprintf(text, sizeof text, "UT%c%d", minutes > 0 ? '+' : '-', size / 60);
    else std::snprintf(text, sizeof text, "UT%c%d:%02d", minutes > 0 ? '+' : '-', size / 60, size % 60);
    return text;
}

std::optional<CivilZone> CivilZone::Find(const std::string& name) {
    try {
        // The library reports an unknown name by throwing std::runtime_error, which becomes the
        // empty result.
        return CivilZone(date::locate_zone(name));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::vector<std::string> CivilZone::NearestNames(const std::string& typed, std::size_t most) {
    std::vector<std::string> names;
    const date::tzdb& database = date::get_tzdb();
    for (const date::time_zone& zone : database.zones) names.push_back(zone.name());
    // The qualified name is needed: inside the class the plain one finds this member and hides the
    // free function.
    return vesperin::NearestNames(typed, names, most);
}

const std::string& CivilZone::Name() const { return zone_->name(); }

CivilOffset CivilZone::OffsetAt(double dayNumber) const {
    const date::sys_info info = zone_->get_info(SysSecondsOf(dayNumber));
    return {Minutes(info.offset), info.save != std::chrono::minutes(0), info.abbrev};
}

int CivilZone::StandardOffsetMinutes(const CivilDate& date) const {
    const date::sys_seconds start{date::sys_days(YearMonthDay(date))};
    // The system's zoneinfo marks daylight saving but does not keep its size,
    // so the standard offset is that of a neighbouring standard period.
    date::sys_info info = zone_->get_info(start);
    // A period's begin belongs to it, so one second earlier lies in the period before. For Berlin
    // in July 2024 one step back reaches winter time, +60. The limit of 8 ends the search where
    // daylight saving periods follow one another.
    for (int step = 0; step < 8 && info.save != std::chrono::minutes(0); ++step) {
        info = zone_->get_info(info.begin - seconds(1));
    }
    if (info.save == std::chrono::minutes(0)) return Minutes(info.offset);
    info = zone_->get_info(start);
    // A period's end is already the first second of the next one, so no second is added here.
    for (int step = 0; step < 8 && info.save != std::chrono::minutes(0); ++step) info = zone_->get_info(info.end);
    return Minutes(info.offset);
}

double CivilZone::DayNumberOfCivil(const CivilDate& date, int minutesAfterMidnight) const {
    const date::local_seconds local{date::local_days(YearMonthDay(date)) + std::chrono::minutes(minutesAfterMidnight)};
    const date::local_info info = zone_->get_info(local);
    // Skipped: the offset before the change; shown twice: the first showing.
    const seconds offset = info.first.offset;
    // Berlin noon on 2024 July 1 has the offset 7200 s and becomes 10:00 UT.
    return DayNumberOf(date::sys_seconds(local.time_since_epoch() - offset));
}

std::vector<ClockChange> CivilZone::ChangesBetween(double start, double end) const {
    std::vector<ClockChange> changes;
    const date::sys_seconds last = SysSecondsOf(end);
    date::sys_info info = zone_->get_info(SysSecondsOf(start));
    // The strict comparison keeps out a change that falls exactly on `end`.
    while (info.end < last) {
        const date::sys_info next = zone_->get_info(info.end);
        // Neighbouring periods may differ only in abbreviation or daylight saving; the clocks
        // change only when the offset does.
        if (next.offset != info.offset) changes.push_back({DayNumberOf(info.end), Minutes(info.offset), Minutes(next.offset)});
        // Without a later end the walk would stay in place and never finish.
        if (next.end <= info.end) break;
        info = next;
    }
    return changes;
}

}  // namespace vesperin
