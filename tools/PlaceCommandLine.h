#pragma once
// Places by name on vesperin's command line: vesperin plan's --place, and
// vesperin places, which lists the places a --place would choose among.

#include <CLI/CLI.hpp>

#include <string>

#include "planning/PlanJob.h"
#include "planning/PlanPlace.h"

namespace vesperin {

// --place NAME, which excludes --site, --lon and --lat (added before it).
void AddPlaceOption(CLI::App& plan, PlanRequest& request);

// The subcommand `places QUERY`.
CLI::App* AddPlacesCommand(CLI::App& app, std::string& query);

// A refused --place: its message, the places beneath it and the usage hint
// on standard error. Gives the exit status, 2.
int RefusePlace(const PlaceRefusal& refusal);

// vesperin places: the places the query names, as a table on standard
// output, and exit status 0; 1 when none has that name, with the nearest
// names on standard error.
int ListPlaces(const std::string& query);

}  // namespace vesperin
