#pragma once
// Which objects a ranking takes: the catalogue's kinds by word, a magnitude
// brighter than a limit, a size larger or smaller than one or fitting a
// camera's field, none already done; and how long a night must be to count.

#include <optional>
#include <string>
#include <vector>

#include "targets/Catalogue.h"
#include "targets/TargetPlace.h"

namespace vesperin {

// The word a ranking gives the planets' kind.
inline constexpr const char* kPlanetKind = "planet";

struct RankingFilter {
    // The kinds taken, as the catalogue writes them ("galaxy", "open
    // cluster") and "planet"; empty: every kind.
    std::vector<std::string> kinds;
    std::optional<double> brighterThanMagnitude;  // magnitude below this
    std::optional<double> largerThanArcmin;       // major axis above this
    std::optional<double> smallerThanArcmin;      // major axis below this
    // A field of view, arcminutes: an object fits when its major axis is at
    // most the field's smaller side and at least a tenth of it.
    std::optional<double> fieldWidthArcmin, fieldHeightArcmin;
    // A night counts only when it gives at least this many usable hours.
    double minHours = 0;
    // Objects already done: by the catalogue's name, or a place within an arcminute.
    std::vector<TargetPlace> notIn;
};

// The kinds a word of --type stands for: a group (galaxy, nebula, cluster,
// planet) or one of the catalogue's own kinds ("open cluster", also typed
// "open-cluster"), case aside, each also in the plural ("galaxies",
// "nebulae" or "nebulas", "open clusters"). False for any other word.
bool KindsOfWord(const std::string& word, std::vector<std::string>& kinds);

// Every word KindsOfWord takes, for a refusal's nearest names.
std::vector<std::string> KindWords();

// Why an entry is left out: it is kept, or it fails a filter, or it has no
// magnitude or size for one that asks for it.
enum class FilterVerdict { Kept, Refused, NoMagnitude, NoSize };

// The verdict on a catalogue entry.
FilterVerdict Judge(const RankingFilter& filter, const CatalogueEntry& entry);

// Whether the planets are taken: their kind asked for, or every kind, and
// no filter of magnitude or size (a planet's changes over a run).
bool TakesPlanets(const RankingFilter& filter);

// Whether a place of --not-in names the object: its label is one of the
// object's names (case and blanks aside), or a fixed place within an
// arcminute of it.
bool NamedIn(const std::vector<TargetPlace>& done, const std::string& name, const TargetPlace& place);

}  // namespace vesperin
