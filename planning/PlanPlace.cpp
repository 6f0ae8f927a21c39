/*
 * Fills in a plan request's site from the gazetteer before MakePlanJob checks it. ApplyPlace looks
 * the name up, settles on one place or explains the refusal, and writes the coordinates back as
 * text, so they pass the same checks as typed ones. PlaceNameRefusal is a separate check on the
 * name's text alone.
 */
#include "planning/PlanPlace.h"

#include "files/NearestNames.h"
#include "places/PlaceText.h"

namespace vesperin {

namespace {

// "Sidney, Ohio, United States of America (20858 people)".
std::string PeopleOf(const Place& place) {
    return PlaceWords(place) + " (" + std::to_string(place.population) + " people)";
}

}  // namespace

bool ApplyPlace(PlanRequest& request, PlaceRefusal& refusal, std::vector<std::string>& notes) {
    if (request.place.empty()) return true;
    std::vector<Place> places = FindPlaces(request.place);
    if (places.empty()) {
        refusal.places = NearestNames(request.place, kNearestNames);
        refusal.message = "--place: no place '" + EchoedText(request.place) + "' in the gazetteer" +
                          (refusal.places.empty() ? "" : "; the nearest names:");
        return false;
    }
    const Place* chosen = ChosenPlace(places);
    if (chosen == nullptr) {
        const Place& first = places.front();
        // The hint shows the first candidate with its region, or its country code when it has no
        // region. The message is built before places is moved, because first refers into that
        // vector.
        refusal.message = "--place: " + std::to_string(places.size()) + " places are named '" + request.place +
                          "', none with ten times the people of the next; add a region or country after a " +
                          "comma ('" + first.name + ", " + (first.region.empty() ? first.countryCode : first.region) +
                          "'):";
        refusal.places = std::move(places);
        return false;
    }
    // Refers into places, which must stay unmoved from here on.
    const Place& place = *chosen;
    const std::vector<Place> near = NearSpellings(request.place, place);
    if (!near.empty()) {
        std::string note = "--place: took " + PeopleOf(place) + "; a near spelling names ";
        // Names three near spellings at most, to keep the note short.
        for (std::size_t i = 0; i < near.size() && i < 3; ++i) note += (i == 0 ? "" : ", ") + PeopleOf(near[i]);
        notes.push_back(note + ": give its name if it was meant");
    }
    // A typed --tz is still unchecked text here, so its presence is enough to leave the zone
    // alone; CheckPlanOptions deals with it later.
    if (request.zone.empty() && !request.typedOptions.tz && !request.options.civilZone) {
        request.options.civilZone = CivilZone::Find(place.zone);
        if (!request.options.civilZone) {
            refusal.message = "--place: the zone '" + place.zone + "' of " + PlaceSiteName(place) +
                              " is not in the tz database; give --tz or --zone";
            return false;
        }
    }
    request.longitude = DegreesText(place.longitudeDegrees);
    request.latitude = DegreesText(place.latitudeDegrees);
    // A name given with --name wins over the gazetteer's.
    if (request.name.empty()) request.name = PlaceSiteName(place);
    request.placeFound = PlaceFound(place, places.size());
    return true;
}

std::string PlaceNameRefusal(const std::string& text) {
    return text.find_first_not_of(" \t,") == std::string::npos ? "a place's name is needed" : "";
}

}  // namespace vesperin
