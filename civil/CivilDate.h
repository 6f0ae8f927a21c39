#pragma once
// Gregorian dates of the civil calendar and the local clock: the one date
// type of the night plan, day numbers (days since 1900 January 0.5, UT) of
// its dates, and an instant on a local clock to the minute.

#include <string>

namespace vesperin {

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CivilDate&) const = default;
};

// "2024-03-30".
std::string IsoDate(const CivilDate& date);

// Whole days from 1900 January 0.5 to noon UT of a date, and the date of
// the UT day a day number falls in.
double DayNumberOfNoon(const CivilDate& date);
CivilDate DateOfDayNumber(double dayNumber);

// An instant on a clock that runs `offsetMinutes` ahead of UT, rounded to
// the nearest minute: its date and the minutes after its midnight (0 to 1439).
struct LocalMinute {
    CivilDate date;
    int minutes = 0;
};
LocalMinute LocalMinuteOf(double dayNumber, int offsetMinutes);

// Minutes as "HH:MM".
std::string HoursAndMinutes(long minutes);

}  // namespace vesperin
