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
// one, and the plan's note of the place as found. False, with the refusal,
// when no place or more than one has that name, or the place's zone is not
// in the tz database.
bool ApplyPlace(PlanRequest& request, PlaceRefusal& refusal);

}  // namespace vesperin
