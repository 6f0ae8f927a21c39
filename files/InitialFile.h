#pragma once
// INITAL.DAT: the parameters of a run, written by moonrise after its
// questions and read, with one set of checks, by every program after it.

#include <string>

#include "astro/AstroContext.h"
#include "files/LocationFile.h"
#include "files/RunError.h"
#include "files/SafeFile.h"

namespace vesperin {

inline constexpr const char* kInitialFileName = "INITAL.DAT";

struct RunParameters {
    Location site;
    float latitudeRadians = 0;
    CalendarDate startDate;
    float dayCount = 0;
    std::string siteLoaded;  // "Y" once a location file has been read
};

// The nine items of INITAL.DAT, in file order.
struct InitialValues {
    float dayCount = 0;
    float longitude = 0;
    float latitudeRadians = 0;
    float day = 0;
    float month = 0;
    float year = 0;
    float zoneHours = 0;
    float latitude = 0;    // degrees
    std::string siteName;  // empty when the line ends after item 8
};

// INITAL.DAT with its one line, to be committed alone or in a run's FileSet.
OutputFile MakeInitialFile(const RunParameters& parameters);
bool WriteInitialFile(const RunParameters& parameters, RunError& error);

// Reads INITAL.DAT. Besides the item reader's own errors, a day count outside
// 0 to 400 is refused: the event table and the event files end at slot 400.
// The name (item 9) runs to the end of the line, commas included.
bool ReadInitialFile(InitialValues& values, RunError& error);
// The same checks on an INITAL.DAT already in memory, such as one a run has
// staged and not yet committed.
bool ReadInitialValues(InputFile& file, InitialValues& values, RunError& error);

}  // namespace vesperin
