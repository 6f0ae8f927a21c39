#pragma once
// vesperin plan --place: the site from the gazetteer. The place's
// coordinates become the request's --lon and --lat as typed text, so that
// INITAL.DAT holds what the dialog would for them and a plan made by place
// can be made again by coordinates.

#include <string>
#include <vector>

#include "places/Gazetteer.h"
#include "planning/PlanJob.h"

namespace vesperin {

// Why a place cannot be taken: the message, which names --place, and the
// places to list beneath it (the candidates of a shared name, or the
// nearest names of an unknown one).
struct PlaceRefusal {
    std::string message;
    std::vector<Place> places;
};

// When the request names a place, fills its longitude and latitude, its
// name unless --name gave one, its civil zone unless --tz or --zone gave
// one, and the plan's note of the place as found. Of several places of the
// name it takes the most populous when that has ten times the people of the
// next (ChosenPlace). A place of a near spelling with ten times the people
// of the one taken ("Sydney" for "Sidney") is named in `notes`, for
// standard error. False, with the refusal, when no place has that name,
// when several have and none stands out, or when the place's zone is not in
// the tz database.
bool ApplyPlace(PlanRequest& request, PlaceRefusal& refusal, std::vector<std::string>& notes);

// Why a typed place's name (--place, or vesperin places' query) is refused,
// for a command line to check it as it is read; empty when it is taken. A
// name of blanks and commas alone names nothing.
std::string PlaceNameRefusal(const std::string& text);

}  // namespace vesperin
