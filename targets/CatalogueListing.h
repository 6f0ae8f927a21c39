#pragma once
// vesperin targets' listing: one object a line, in aligned columns.

#include <string>
#include <vector>

#include "targets/Catalogue.h"

namespace vesperin {

// A heading, then a line per entry: name, common names, type, magnitude,
// right ascension and declination (J2000, to the second), each column as
// wide as its widest cell; every text shown as ShownText shows it.
std::vector<std::string> ListingLines(const std::vector<const CatalogueEntry*>& entries);

}  // namespace vesperin
