#pragma once
// Civil time of a zone of the system's tz database, daylight saving
// included, for the night plan: the offset from UT at an instant, the
// zone's standard offset, the UT of civil noon on a date, and the clock
// changes inside a span. Instants are day numbers (days since 1900 January
// 0.5, UT), as the night plan counts them; the tz database's UTC is taken
// for UT (they differ by less than a second).

#include <optional>
#include <string>
#include <vector>

#include "civil/CivilDate.h"

namespace date {
class time_zone;
}

namespace vesperin {

struct CivilOffset {
    int minutes = 0;           // civil time less UT: +630 for Adelaide in January
    bool daylightSaving = false;
    std::string abbreviation;  // "ACDT"
};

// A change of the clocks: at `dayNumber` the offset goes from `before` to `after`.
struct ClockChange {
    double dayNumber = 0;
    int beforeMinutes = 0;
    int afterMinutes = 0;
};

// A zone of the tz library.
class CivilZone {
public:
    // Up to `most` names of the database nearest to a mistyped one.
    static std::vector<std::string> NearestNames(const std::string& typed, std::size_t most);
    // The zone named "Area/City"; nullopt when the database has no such zone.
    static std::optional<CivilZone> Find(const std::string& name);

    const std::string& Name() const;
    CivilOffset OffsetAt(double dayNumber) const;
    // The offset without daylight saving in force at 0h UT of the date: the
    // offset of the nearest period before it (or else after it) that is not
    // daylight saving time.
    int StandardOffsetMinutes(const CivilDate& date) const;
    // The UT of a civil clock time (minutes after civil midnight) of a date.
    // A time the clocks skip is read with the offset before the change (02:30
    // on a night the clocks go from 02:00 to 03:00 is the instant they show
    // 03:30); a time shown twice is its first showing.
    double DayNumberOfCivil(const CivilDate& date, int minutesAfterMidnight) const;
    // The changes of the clocks in [start, end).
    std::vector<ClockChange> ChangesBetween(double start, double end) const;

private:
    explicit CivilZone(const date::time_zone* zone) : zone_(zone) {}
    const date::time_zone* zone_;
};

// "UT+10:30", "UT-7", "UT".
std::string OffsetText(int minutes);

}  // namespace vesperin
