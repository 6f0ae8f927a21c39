#pragma once
// vesperin targets' listing: one object a line, in aligned columns.

#include <string>
#include <string_view>
#include <vector>

#include "targets/Catalogue.h"

namespace vesperin {

// The planets and the Moon whose names hold the query, case and blanks
// aside ("jup": Jupiter; "n": Venus, Saturn, Uranus, Neptune, Moon), in
// their order from the Sun, the Moon last.
std::vector<std::string> SolarSystemMatching(std::string_view query);

// A heading, then a line per body of the solar system (its name and type,
// "planet" or "moon"; it has no fixed place) and per entry: name, common
// names, type, magnitude, right ascension and declination (J2000, to the
// second), each column as wide as its widest cell; every text shown as
// ShownText shows it.
std::vector<std::string> ListingLines(const std::vector<std::string>& bodies,
                                      const std::vector<const CatalogueEntry*>& entries);

}  // namespace vesperin
