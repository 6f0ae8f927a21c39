#pragma once
// INITAL.DAT: the parameters of a run, written by moonrise after its
// questions (and by vesperin plan from its options) and read, with one set
// of checks, by every program after it.

#include <string>

#include "files/LocationFile.h"
#include "files/RunError.h"
#include "files/SafeFile.h"

namespace vesperin {

inline constexpr const char* kInitialFileName = "INITAL.DAT";

// The parameters of a run: the nine items of INITAL.DAT, in file order. The
// dialog fills them, and moonrise computes from them; sunrise and the plan
// take them as the file gives them back (AsFiled).
struct RunParameters {
    float dayCount = 0;
    float longitude = 0;        // degrees, west negative
    float latitudeRadians = 0;  // south negative
    float day = 0;              // the date before the first of the run
    float month = 0;
    float year = 0;
    float zoneHours = 0;   // hours subtracted from UT to give local time
    float latitude = 0;    // degrees
    std::string siteName;  // empty when the line ends after item 8
};

// The site of a run, as a location file holds it.
Location SiteOf(const RunParameters& parameters);
// The site's four items; latitudeRadians is left to the caller.
void PutSite(const Location& site, RunParameters& parameters);

// The parameters as INITAL.DAT gives them back: each number as written, the
// name as the item reader reads it (so with what MakeInitialFile writes).
RunParameters AsFiled(const RunParameters& parameters);

// INITAL.DAT with its one line, to be committed alone or in a run's FileSet.
OutputFile MakeInitialFile(const RunParameters& parameters);

// Reads INITAL.DAT. Besides the item reader's own errors, a day count outside
// 0 to 400 is refused: the event table and the event files end at slot 400.
// The name (item 9) runs to the end of the line, commas included.
bool ReadInitialFile(RunParameters& parameters, RunError& error);
// The same checks on an INITAL.DAT already read (sunrise keeps its bytes, to
// commit SUN.DAT only beside them).
bool ReadInitialValues(InputFile& file, RunParameters& parameters, RunError& error);

}  // namespace vesperin
