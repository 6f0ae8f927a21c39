#pragma once
// The working record shared by every astronomy routine of a program run.
// Every stored quantity is a float, the cache flags included (0 or 1); the
// routines evaluate their formulas in double and round when they store.

namespace vesperin {

enum class EventStatus : int {
    BothEvents = 0,
    Circumpolar = -1,
    NeverRises = 1,
    ImpossibleCalculation = 2,
};

struct CalendarDate {
    float month = 0;
    float day = 0;  // may carry a fraction of a day counted from 0h UT
    float year = 0;
};

struct AstroContext {
    // Working date and its day number (days since 1900 January 0.5).
    float month = 0;
    float day = 0;
    float year = 0;
    float dayNumber = 0;
    float dayNumberCurrent = 0;

    // Sidereal time conversion: cache of the date's first conversion.
    float siderealCurrent = 0;
    float siderealAtZeroUT = 0;  // Hours
    float savedMonth = 0;
    float savedDay = 0;
    float savedDayNumber = 0;
    float universalTime = 0;  // Hours
    float utHours = 0;
    float utMinutes = 0;
    float utSeconds = 0;

    // Obliquity and nutation, in degrees.
    float obliquityCurrent = 0;
    float meanObliquity = 0;
    float nutationCurrent = 0;
    float nutationInLongitude = 0;
    float nutationInObliquity = 0;

    // Ecliptic to equatorial conversion, in radians.
    float obliquityTrigCurrent = 0;
    float sinObliquity = 0;  // of the true obliquity
    float cosObliquity = 0;
    float pi = 0;
    float twoPi = 0;
    float eclipticLongitude = 0;
    float eclipticLatitude = 0;
    float rightAscension = 0;
    float declination = 0;

    // Rising and setting geometry.
    float rightAscensionHours = 0;
    float latitudeRadians = 0;
    float verticalShift = 0;  // Radians below the geometric horizon
    float latitudeTrigCurrent = 0;
    float sinLatitude = 0;
    float cosLatitude = 0;
    float geometryTwoPi = 0;
    float riseSiderealTime = 0;  // local sidereal Hours
    float setSiderealTime = 0;
    float riseAzimuth = 0;  // Radians from north through east
    float setAzimuth = 0;
    EventStatus eventStatus = EventStatus::BothEvents;

    // Lunar position at dayNumber, radians.
    float moonLongitude = 0;
    float moonLatitude = 0;
    float moonParallax = 0;
};

// Sets the working date of the context.
inline void SetWorkingDate(AstroContext& context, const CalendarDate& date) {
    context.month = date.month;
    context.day = date.day;
    context.year = date.year;
}

// Clears the once-per-date caches, as the day loops do after each date.
inline void ClearDateCaches(AstroContext& context) {
    context.dayNumberCurrent = 0;
    context.obliquityCurrent = 0;
    context.nutationCurrent = 0;
    context.siderealCurrent = 0;
}

}  // namespace vesperin
