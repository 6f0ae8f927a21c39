#pragma once
// The nights of a run from the solved sky: every sunset, sunrise, moonrise,
// moonset and twilight crossing of each noon-to-noon window found by the
// ephemeris, and MOON.DAT and SUN.DAT held against them. A plan as filed
// takes its rises and sets from the files and the rest from the same sky.

#include <string>
#include <vector>

#include "files/EventTable.h"
#include "files/InitialFile.h"
#include "files/RunError.h"
#include "nights/NightWindow.h"
#include "nights/PlanOptions.h"
#include "nights/TargetNights.h"

namespace vesperin {

// A filed event further than this from the solved one of its kind marks its
// night, minutes.
inline constexpr double kCrossCheckMinutes = 2;
// A filed event further than this from every solved one of its kind is not
// of this site and date (the files' own errors are a minute or two, rarely
// more; the moon's events move by about 50 minutes a day), minutes.
inline constexpr double kForeignEventMinutes = 15;
// Fewer filed events than this are too few to call a file foreign.
inline constexpr int kForeignEvidenceEvents = 6;

// How one event file compares with the solved events over the whole run.
struct FileAgreement {
    int events = 0;   // filed events inside the run's windows
    int foreign = 0;  // of those, further than kForeignEventMinutes from any solved one of their kind
    // Most of its events belong to some other site or date.
    bool Foreign() const { return events >= kForeignEvidenceEvents && 2 * foreign > events; }
};

// Years in which the ephemeris, Delta T and the lunar and solar series of the files are all
// good enough for the cross-check to tell a foreign file from a poor one.
inline constexpr double kEvidenceFirstYear = 1800;
inline constexpr double kEvidenceLastYear = 2200;

// The window of night k in the plan's zone, as UT day numbers.
struct DayNumberWindow {
    double start = 0;
    double end = 0;
};

// The solved rises and sets of the run (a solved plan), UT day numbers in
// time order: what the cross-check holds the files against.
struct SolvedEvents {
    std::vector<double> sunsets, sunrises, moonrises, moonsets;
};

struct SolvedNights {
    std::vector<Night> nights;
    std::vector<DayNumberWindow> windows;  // of each night
    SolvedEvents events;
    // Filled by CrossCheckNights, with each night's fileDisagrees.
    FileAgreement moonFile;
    FileAgreement sunFile;
    bool evidenceSound = false;  // the run lies within the evidence years
    std::vector<TargetPlan> targets;  // each of the options' targets, over the same nights
    // The sky the nights were solved on (solved plans): the nodes over the
    // run's windows and the site, for more targets over the same nights.
    SkyNodes nodes;
    SiteFrame site;
};

// Night k from noon of its date to noon of the next in a fixed zone (local
// time is UT less zoneHours), as UT day numbers.
DayNumberWindow WindowOf(const RunParameters& values, double zoneHours, int night);

// Night k from civil noon of its date to civil noon of the next, as UT day numbers.
DayNumberWindow CivilWindowOf(const RunParameters& values, const CivilZone& zone, int night);

// Every night of the run, from the site and dates of INITAL.DAT, in stages:
// the windows; the sun and the moon of each (from the files in a plan as
// filed); the moonlit hours still good, the moon through the night and the
// sky at the zenith (solved plans); the targets over the same nights. The
// files are compared with the solved events only by CrossCheckNights.
SolvedNights SolveNights(const RunParameters& values, const EventTable& moon, const EventTable& sun,
                         const PlanOptions& options);

// The cross-check of a solved plan: marks each night whose filed events
// differ from the solved ones, and counts each file's agreement (for
// CheckFilesBelong). Only where it is shown or a file may be foreign.
void CrossCheckNights(const RunParameters& values, const EventTable& moon, const EventTable& sun,
                      SolvedNights& solved);

// False, naming the file and the program that writes it, when MOON.DAT or
// SUN.DAT belongs to another site or start date than INITAL.DAT (after
// CrossCheckNights). Outside the evidence years no file is refused (their
// nights are still marked).
bool CheckFilesBelong(const SolvedNights& solved, RunError& error);

}  // namespace vesperin
