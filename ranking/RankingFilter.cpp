/*
 * Decides which objects a ranking takes, and turns the words people type for kinds of object into
 * the catalogue's own. KindsOfWord looks a word up among the groups and then the single kinds,
 * first as written and then as a singular. Judge compares an entry's type with the filter's kinds
 * as exact text, so those must be in the catalogue's spelling. RankObjects asks Judge first and
 * then NamedIn, which drops what is already on a list.
 */
#include "ranking/RankingFilter.h"

#include <algorithm>
#include <cmath>

#include "ephemeris/TopocentricMoon.h"

namespace vesperin {
namespace {

// The groups of --type, each the catalogue's kinds it stands for.
struct KindGroup {
    const char* word;
    std::vector<std::string> kinds;
};
const std::vector<KindGroup>& Groups() {
    static const std::vector<KindGroup> groups = {
        {"galaxy", {"galaxy"}},
        {"nebula", {"nebula", "planetary nebula", "supernova remnant"}},
        {"cluster", {"open cluster", "globular cluster"}},
        {"planet", {kPlanetKind}},
    };
    return groups;
}

// The catalogue's own kinds (make_catalogue.py's TYPE_WORDS).
const std::vector<std::string>& CatalogueKinds() {
    static const std::vector<std::string> kinds = {
        "star",          "open cluster", "globular cluster", "nebula",       "planetary nebula", "supernova remnant",
        "galaxy",        "star group",   "galaxy group",     "double star",  "other"};
    return kinds;
}

// Maps A to Z only and leaves other bytes alone, whatever the locale; Open-Cluster becomes open
// cluster.
std::string Lowered(const std::string& text) {
    std::string lowered;
    for (const char c : text) lowered += c == '-' ? ' ' : (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    return lowered;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The text must be longer than the ending, so cutting the ending off never leaves an empty
    // word. The size test also has to come first, as the subtraction would wrap round on a shorter
    // text.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The singular of a kind's plural as people write it ("galaxies", "nebulae"
// or "nebulas", "open clusters"), or the word as it stands.
std::string Singular(const std::string& key) {
    // Must come before the plain s, which would turn galaxies into galaxie.
    if (EndsWith(key, "ies")) return key.substr(0, key.size() - 3) + "y";
    if (EndsWith(key, "ae")) return key.substr(0, key.size() - 1);
    if (EndsWith(key, "s")) return key.substr(0, key.size() - 1);
    return key;
}

bool KindsOfKey(const std::string& key, std::vector<std::string>& kinds) {
    // Groups come before single kinds, so nebula stands for planetary nebulae and supernova
    // remnants too.
    for (const KindGroup& group : Groups()) {
        if (key == group.word) {
            // Appends without clearing, so the kinds of several words can gather in one list. A
            // kind may then stand there twice, which does not matter to Judge, as it only looks
            // for a match.
            kinds.insert(kinds.end(), group.kinds.begin(), group.kinds.end());
            return true;
        }
    }
    const std::vector<std::string>& own = CatalogueKinds();
    if (std::find(own.begin(), own.end(), key) == own.end()) return false;
    kinds.push_back(key);
    return true;
}

}  // namespace

bool KindsOfWord(const std::string& word, std::vector<std::string>& kinds) {
    const std::string key = Lowered(word);
    // The singular is tried only when the word as written is unknown; that first failure has added
    // nothing to kinds.
    return KindsOfKey(key, kinds) || KindsOfKey(Singular(key), kinds);
}

std::vector<std::string> KindWords() {
    std::vector<std::string> words;
    for (const KindGroup& group : Groups()) words.push_back(group.word);
    for (const std::string& kind : CatalogueKinds()) {
        // Leaves out galaxy and nebula, already listed as groups, so 13 words remain.
        if (std::find(words.begin(), words.end(), kind) == words.end()) words.push_back(kind);
    }
    return words;
}

// The order of the tests matters to the counts in RankObjects: an entry is reported as lacking a
// figure only if it passed the tests before.
FilterVerdict Judge(const RankingFilter& filter, const CatalogueEntry& entry) {
    if (!filter.kinds.empty() && std::find(filter.kinds.begin(), filter.kinds.end(), entry.type) == filter.kinds.end()) {
        return FilterVerdict::Refused;
    }
    if (filter.brighterThanMagnitude) {
        if (!entry.magnitude) return FilterVerdict::NoMagnitude;
        // The limit itself is refused: an object of magnitude 10 is not brighter than 10.
        if (!(*entry.magnitude < *filter.brighterThanMagnitude)) return FilterVerdict::Refused;
    }
    const bool sized = filter.largerThanArcmin || filter.smallerThanArcmin || filter.fieldWidthArcmin;
    if (!sized) return FilterVerdict::Kept;
    if (!entry.majorAxisArcmin) return FilterVerdict::NoSize;
    const double major = *entry.majorAxisArcmin;
    if (filter.largerThanArcmin && !(major > *filter.largerThanArcmin)) return FilterVerdict::Refused;
    if (filter.smallerThanArcmin && !(major < *filter.smallerThanArcmin)) return FilterVerdict::Refused;
    if (filter.fieldWidthArcmin) {
        // The height must be set whenever the width is. The shorter side counts, so that the
        // object fits either way round: a field of 120 by 80 arcminutes keeps major axes from 8 to
        // 80, both included.
        const double side = std::min(*filter.fieldWidthArcmin, *filter.fieldHeightArcmin);
        if (major > side || major < side / 10) return FilterVerdict::Refused;
    }
    return FilterVerdict::Kept;
}

bool TakesPlanets(const RankingFilter& filter) {
    const bool kind = filter.kinds.empty() ||
                      std::find(filter.kinds.begin(), filter.kinds.end(), kPlanetKind) != filter.kinds.end();
    return kind && !filter.brighterThanMagnitude && !filter.largerThanArcmin && !filter.smallerThanArcmin &&
           !filter.fieldWidthArcmin;
}

bool NamedIn(const std::vector<TargetPlace>& done, const std::string& name, const TargetPlace& place) {
    const std::string key = NameKey(name);
    const Vector3 here = DirectionOf(place.rightAscensionRadians, place.declinationRadians);
    for (const TargetPlace& item : done) {
        if (NameKey(item.label) == key) return true;
        // Solar system bodies have no fixed place to compare, so they match by name alone.
        if (item.SolarSystem() || place.SolarSystem()) continue;
        // Degrees times 60 are arcminutes: a place within one arcminute of a listed one counts as
        // the same object under another name.
        if (SeparationDegrees(DirectionOf(item.rightAscensionRadians, item.declinationRadians), here) * 60 <= 1) {
            return true;
        }
    }
    return false;
}

}  // namespace vesperin
