#pragma once
// Objects by a word of their common names: "Lagoon" is the Lagoon Nebula,
// "Whirlpool" the Whirlpool Galaxy, "orion" either of two objects.

#include <string>
#include <string_view>
#include <vector>

#include "targets/Catalogue.h"

namespace vesperin {

// A name's words, compared without regard to case: its runs of ASCII letters,
// digits and apostrophes ("Bow-Tie nebula": bow, tie, nebula).
std::vector<std::string> NameWords(std::string_view name);

// The entries one of whose common names holds the query's words as whole
// words, one after the other ("double cluster" is in "Double Cluster of
// Perseus", not in "Doublet"), in the order of entries(): Messier objects
// first. None for a query of no words.
std::vector<const CatalogueEntry*> HoldingWords(const Catalogue& catalogue, std::string_view query);

// Whether the entry has the name as its own, a cross identifier or a common
// name, compared as NameKey compares them.
bool HasName(const CatalogueEntry& entry, std::string_view name);

// "M 42 (Great Orion Nebula, Orion Nebula)", or the name alone for an entry
// of no common name.
std::string NameWithCommonNames(const CatalogueEntry& entry);

}  // namespace vesperin
