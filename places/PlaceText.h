#pragma once
// A place of the gazetteer in words: as a plan names it, and as a table of
// places lists it.

#include <string>
#include <vector>

#include "places/Gazetteer.h"

namespace vesperin {

// A coordinate as --lon and --lat take it, to four decimals (some 11 m):
// "13.4105", "-33.8678".
std::string DegreesText(double degrees);

// The place as found, to two decimals of a degree:
// "Berlin, Berlin, Germany: 13.41 E, 52.52 N, Europe/Berlin"; the most
// populous of several places of its name says so ("Sydney, New South Wales,
// Australia, the largest of 2 places of that name: ..."). Outside text, as
// the gazetteer gives it.
std::string PlaceFound(const Place& place, std::size_t placesOfTheName = 1);

// "Sydney, New South Wales, Australia": the name, region and country given.
std::string PlaceWords(const Place& place);

// The site's name a plan by place takes: "Berlin, Germany".
std::string PlaceSiteName(const Place& place);

// A table of places, its heading first: name, region, country, population,
// longitude and latitude (DegreesText) and zone, in columns two blanks
// apart. Every field is shown through ShownText; no line ends in a blank.
std::vector<std::string> PlaceTable(const std::vector<Place>& places);

}  // namespace vesperin
