#pragma once
// The gazetteer: the towns and cities of Debian's libgeonames, some 24,000
// places, most of 15,000 people or more, each with its zone of the tz
// database. Its data are GeoNames' (www.geonames.org), under CC-BY-4.0.
// GLib's types stay inside Gazetteer.cpp.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vesperin {

// Where the places come from, as --help, the man page and the README say it.
inline constexpr const char* kGazetteerSource =
    "GeoNames (www.geonames.org, CC-BY-4.0), by Debian's libgeonames";

// A place as the gazetteer gives it; its text is outside text.
struct Place {
    std::string name, region, country, countryCode;  // "Hanover", "Lower Saxony", "Germany", "DE"
    std::string zone;                                // "Europe/Berlin"
    double longitudeDegrees = 0;                     // east positive
    double latitudeDegrees = 0;                      // north positive
    long population = 0;
};

// The places of the name the query gives, most populous first. The name is
// matched whole, with neither case nor accents counting, in the query as in
// the gazetteer ("sao paulo" is São Paulo, "Tromso" Tromsø, "Zürich"
// Zurich); each further part after a comma must be the place's region, its
// country or its country code ("Hanover, DE", "Hanover, Maryland, US"), a
// common name of its country ("UK", "USA") or the two-letter code of its
// US state, Canadian province or Australian state ("Denver, CO"). A name
// that holds a comma itself ("Burgdorf, Hanover") is tried whole first.
std::vector<Place> FindPlaces(std::string_view query);

// The place a plan takes of those FindPlaces gives: the only one, or the
// most populous when it has at least kLargestShare times the people of the
// next ("Sydney": New South Wales', not Nova Scotia's). Null when there is
// none or the call is closer ("Hanover, US": three towns of 15,000 to 38,000).
const Place* ChosenPlace(const std::vector<Place>& places);
inline constexpr long kLargestShare = 10;

// Places of other names a letter or so from the query's (its text before
// any comma) with at least kLargestShare times the people of `taken`, most
// populous first: "Sidney" gives Sydney, Australia. Empty for a query with a
// region or country after a comma, whose writer chose.
std::vector<Place> NearSpellings(std::string_view query, const Place& taken);

// Up to `count` places whose names come nearest the query's name (its text
// before any comma), for a name the gazetteer does not know: first the ones
// its own word search finds ("Frankfurt": Frankfurt am Main), then those
// fewest letters away ("Berln": Berlin, Bern), the most populous first
// among equals.
std::vector<Place> NearestNames(std::string_view query, std::size_t count);
// How many nearest names a refused name is shown.
inline constexpr std::size_t kNearestNames = 8;

}  // namespace vesperin
