#include "night/CivilTime.h"

#include <date/tz.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "night/CivilSeconds.h"

namespace vesperin {

using civil::DayNumberOf;
using civil::kUnixEpochDayNumber;
using civil::Minutes;
using civil::SysSecondsOf;
using civil::YearMonthDay;
using std::chrono::seconds;

std::optional<CivilZone> CivilZone::Find(const std::string& name) {
    try {
        return CivilZone(date::locate_zone(name));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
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
    for (int step = 0; step < 8 && info.save != std::chrono::minutes(0); ++step) {
        info = zone_->get_info(info.begin - seconds(1));
    }
    if (info.save == std::chrono::minutes(0)) return Minutes(info.offset);
    info = zone_->get_info(start);
    for (int step = 0; step < 8 && info.save != std::chrono::minutes(0); ++step) info = zone_->get_info(info.end);
    return Minutes(info.offset);
}

double CivilZone::DayNumberOfCivil(const CivilDate& date, int minutesAfterMidnight) const {
    const date::local_seconds local{date::local_days(YearMonthDay(date)) + std::chrono::minutes(minutesAfterMidnight)};
    const date::local_info info = zone_->get_info(local);
    // Skipped: the offset before the change; shown twice: the first showing.
    const seconds offset = info.first.offset;
    return DayNumberOf(date::sys_seconds(local.time_since_epoch() - offset));
}

CivilDate CivilZone::CivilDateOf(double dayNumber, int* minutesAfterMidnight) const {
    const date::sys_info info = zone_->get_info(SysSecondsOf(dayNumber));
    // To the nearest minute from the instant itself, as the plan's standard
    // time rounds it (a time from the files may lie on a half minute).
    const double localMinutes = (dayNumber - kUnixEpochDayNumber) * 1440 + double(Minutes(info.offset));
    const long long minutes = static_cast<long long>(std::floor(localMinutes + 0.5));
    const long long days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const date::year_month_day ymd{date::sys_days(date::days(days))};
    if (minutesAfterMidnight != nullptr) *minutesAfterMidnight = int(minutes - days * 1440);
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

std::vector<ClockChange> CivilZone::ChangesBetween(double start, double end) const {
    std::vector<ClockChange> changes;
    const date::sys_seconds last = SysSecondsOf(end);
    date::sys_info info = zone_->get_info(SysSecondsOf(start));
    while (info.end < last) {
        const date::sys_info next = zone_->get_info(info.end);
        if (next.offset != info.offset) changes.push_back({DayNumberOf(info.end), Minutes(info.offset), Minutes(next.offset)});
        if (next.end <= info.end) break;
        info = next;
    }
    return changes;
}

}  // namespace vesperin
