#include "planning/PlanPlace.h"

#include "files/NearestNames.h"
#include "places/PlaceText.h"

namespace vesperin {

bool ApplyPlace(PlanRequest& request, PlaceRefusal& refusal) {
    if (request.place.empty()) return true;
    std::vector<Place> places = FindPlaces(request.place);
    if (places.empty()) {
        refusal.places = NearestNames(request.place, kNearestNames);
        refusal.message = "--place: no place '" + EchoedText(request.place) + "' in the gazetteer" +
                          (refusal.places.empty() ? "" : "; the nearest names:");
        return false;
    }
    if (places.size() > 1) {
        const Place& first = places.front();
        refusal.message = "--place: " + std::to_string(places.size()) + " places are named '" + request.place +
                          "'; add a region or country after a comma ('" + first.name + ", " +
                          (first.region.empty() ? first.countryCode : first.region) + "'):";
        refusal.places = std::move(places);
        return false;
    }
    const Place& place = places.front();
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
    if (request.name.empty()) request.name = PlaceSiteName(place);
    request.placeFound = PlaceFound(place);
    return true;
}

}  // namespace vesperin
