#include "targets/Target.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "astro/Angles.h"
#include "files/NearestNames.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"
#include "targets/CommonNameWords.h"
#include "targets/Position.h"

namespace vesperin {
namespace {

std::string WithoutBlanksAround(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    // A character that is no blank exists here, so the second search cannot fail: " M 31 " has
    // first 1 and last 4, and 4 characters are kept.
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

constexpr std::size_t kSuggestions = 3;
constexpr std::size_t kListedHolders = 5;

// Names people type that the catalogue (OpenNGC) does not hold, by their
// NameKey, and what it holds instead.
constexpr struct {
    const char* key;
    const char* instead;
} kNamesElsewhere[] = {
    {"crab", "the Crab Nebula is M 1"},
    {"crabnebula", "the Crab Nebula is M 1"},
    {"horsehead", "the Horsehead (Barnard 33) stands against IC 434"},
    {"horseheadnebula", "the Horsehead (Barnard 33) stands against IC 434"},
    {"doublecluster", "the Double Cluster is NGC 869 and NGC 884"},
    {"easternveil", "the Eastern Veil is NGC 6992"},
};

// What the catalogue holds instead of a name it lacks, after "; "; empty
// for any other name. Caldwell numbers ("C 14", "Caldwell 33") it has none of.
std::string Instead(const std::string& text) {
    const std::string key = NameKey(text);
    for (const auto& name : kNamesElsewhere) {
        if (key == name.key) return std::string("; ") + name.instead;
    }
    for (const std::string prefix : {"caldwell", "c"}) {
        if (key.size() > prefix.size() && key.rfind(prefix, 0) == 0 &&
            key.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
            return "; it has no Caldwell numbers: give the object's NGC or IC number";
        }
    }
    return "";
}

// Blanks run together: "83.82 -5.39" for "83.82   -5.39".
std::string SingleBlanks(const std::string& text) {
    std::string single;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && !single.empty() && single.back() == ' ') continue;
        single += blank ? ' ' : c;
    }
    return single;
}

// "; did you mean M 8 (Lagoon Nebula)?": first the objects whose names hold
// the text, as vesperin targets lists them (Messier objects first), then
// the names a few letters from it ("M 31, M 11" for "M 311"); nothing when
// none is near.
std::string Suggestions(const Catalogue& catalogue, const std::string& text) {
    std::vector<std::string> shown;
    std::vector<const CatalogueEntry*> named;
    for (const CatalogueEntry* entry : catalogue.Matching(text)) {
        if (shown.size() == kSuggestions) break;
        shown.push_back(NameWithCommonNames(*entry));
        named.push_back(entry);
    }
    // A near name of an object shown already is not shown again.
    const auto alreadyShown = [&](const std::string& name) {
        return std::any_of(named.begin(), named.end(), [&](const CatalogueEntry* entry) { return HasName(*entry, name); });
    };
    for (const std::string& name : catalogue.Nearest(text, kSuggestions)) {
        if (shown.size() == kSuggestions) break;
        if (!alreadyShown(name)) shown.push_back(name);
    }
    return DidYouMean(shown);
}

// "'orion' is in the common names of 2 objects: M 42 (...), IC 434 (...);
// give the one meant by its name".
std::string SeveralHolders(const std::vector<const CatalogueEntry*>& holders, const std::string& text) {
    std::string refusal =
        "'" + EchoedText(text) + "' is in the common names of " + std::to_string(holders.size()) + " objects: ";
    for (std::size_t i = 0; i < holders.size() && i < kListedHolders; ++i) {
        refusal += (i == 0 ? "" : ", ") + NameWithCommonNames(*holders[i]);
    }
    if (holders.size() > kListedHolders) {
        refusal += " and " + std::to_string(holders.size() - kListedHolders) + " more (vesperin targets " +
                   EchoedText(text) + " lists them)";
    }
    return refusal + "; give the one meant by its name";
}

// One "key=value" of a line of targets into the wishes; the refusal, or empty.
std::string WishRefusal(std::string_view key, std::string_view value, TargetWishes& wishes) {
    const std::string shown = EchoedText(std::string(value));
    double number = 0;
    const bool isNumber = ParseDecimalNumber(value, number);
    if (key == "priority") {
        if (!isNumber || number != std::floor(number) || number < 1 || number > 10) {
            return "priority=" + shown + " is not a whole number from 1 to 10";
        }
        wishes.priority = int(number);
    } else if (key == "hours") {
        // A year of nights at most: a goal beyond every run's dark time.
        if (!isNumber || !(number > 0) || number > 8784) return "hours=" + shown + " is not a number of hours above 0";
        wishes.goalHours = number;
    } else if (key == "filters") {
        if (value != "broadband" && value != "narrowband") return "filters=" + shown + " is neither broadband nor narrowband";
        wishes.narrowband = value == "narrowband";
    } else if (key == "min-altitude") {
        if (!isNumber || number < 0 || number > 90) return "min-altitude=" + shown + " is outside 0 to 90 degrees";
        wishes.minAltitudeDegrees = number;
    } else {
        return "unknown key '" + EchoedText(std::string(key)) + "' (priority, hours, filters, min-altitude)";
    }
    return "";
}

// The wishes at the end of a line of targets, each a word holding "=",
// taken off the text; the refusal of the first bad one, or empty.
std::string TakeWishes(std::string& text, TargetWishes& wishes) {
    std::vector<std::string> words;
    for (;;) {
        const std::size_t blank = text.find_last_of(" \t");
        const std::string_view last = std::string_view(text).substr(blank == std::string::npos ? 0 : blank + 1);
        if (last.find('=') == std::string_view::npos) break;
        words.emplace_back(last);
        if (blank == std::string::npos) {
            text.clear();
            break;
        }
        text = WithoutBlanksAround(std::string_view(text).substr(0, blank));
    }
    // Refused in the line's order, the first bad one named.
    std::string refusal;
    for (auto word = words.rbegin(); word != words.rend() && refusal.empty(); ++word) {
        const std::size_t equals = word->find('=');
        refusal = WishRefusal(word->substr(0, equals), word->substr(equals + 1), wishes);
    }
    return refusal;
}

}  // namespace

TargetFinder::TargetFinder(std::vector<std::string> cataloguePaths) : cataloguePaths_(std::move(cataloguePaths)) {}

TargetOutcome TargetFinder::Find(std::string_view typed, const std::string& label, TargetPlace& place,
                                 std::string& refusal, RunError& error) {
    const std::string text = WithoutBlanksAround(typed);
    if (text.empty()) {
        refusal = "an empty target names no object";
        return TargetOutcome::Refused;
    }
    // The bodies of the solar system by their names, in any case.
    if (const std::optional<Planet> planet = PlanetNamed(text)) {
        place = TargetPlace{PlanetName(*planet), 0, 0, TargetKind::Planet, *planet};
        return TargetOutcome::Found;
    }
    if (NameKey(text) == "moon") {
        place = TargetPlace{"Moon", 0, 0, TargetKind::Moon, Planet::Mercury};
        return TargetOutcome::Found;
    }
    if (LooksLikePosition(text)) {
        TargetPlace made{label.empty() ? text : label, 0, 0};
        made.key = SingleBlanks(text);
        if (!ParsePosition(text, made.rightAscensionRadians, made.declinationRadians, refusal)) {
            return TargetOutcome::Refused;
        }
        place = std::move(made);
        return TargetOutcome::Found;
    }
    if (!text_) {
        CatalogueText read;
        if (!LoadCatalogueText(cataloguePaths_, read, error)) return TargetOutcome::Unreadable;
        text_ = std::move(read);
    }
    CatalogueEntry entry;
    switch (text_->Find(text, entry, error)) {
    case CatalogueText::Outcome::Found: break;
    case CatalogueText::Outcome::Damaged: return TargetOutcome::Unreadable;
    case CatalogueText::Outcome::NotFound: {
        // A word of common names, and the names near it, want the whole
        // catalogue, read and checked.
        if (!catalogue_) {
            Catalogue catalogue;
            if (!LoadCatalogue(cataloguePaths_, catalogue, error)) return TargetOutcome::Unreadable;
            catalogue_ = std::move(catalogue);
        }
        // A word of one object's common names names it: "Lagoon".
        const std::vector<const CatalogueEntry*> holders = HoldingWords(*catalogue_, text);
        if (holders.size() > 1) {
            refusal = SeveralHolders(holders, text);
            return TargetOutcome::Refused;
        }
        if (holders.empty()) {
            const std::string instead = Instead(text);
            refusal = "no object '" + EchoedText(text) + "' in the catalogue" +
                      (instead.empty() ? Suggestions(*catalogue_, text) : instead);
            return TargetOutcome::Refused;
        }
        entry = *holders.front();
    }
    }
    place = {entry.name, entry.rightAscensionDegrees * kDegreesToRadians, entry.declinationDegrees * kDegreesToRadians};
    place.key = entry.name;
    return TargetOutcome::Found;
}

bool TargetFinder::ReadFile(const std::string& path, std::vector<TargetPlace>& places, RunError& error) {
    // Read as every input is: whole, of a bounded size, a FIFO without a
    // writer as empty.
    InputFile read("", "");
    if (!OpenInputFile(path, read, error)) return false;
    std::string_view bytes = read.bytes();
    // The byte-order mark that some editors put before UTF-8 text.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    std::istringstream file{std::string(bytes)};
    std::vector<TargetPlace> found;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string text = WithoutBlanksAround(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        TargetPlace place;
        TargetWishes wishes;
        std::string refusal = TakeWishes(text, wishes);
        if (refusal.empty() && text.empty()) refusal = "no name or place before " + EchoedText(WithoutBlanksAround(line));
        const TargetOutcome outcome = refusal.empty() ? Find(text, "", place, refusal, error) : TargetOutcome::Refused;
        if (outcome == TargetOutcome::Unreadable) return false;
        if (outcome == TargetOutcome::Refused) {
            error = {path + ":" + std::to_string(number) + ": " + refusal, ""};
            return false;
        }
        place.wishes = wishes;
        found.push_back(std::move(place));
    }
    places.insert(places.end(), found.begin(), found.end());
    return true;
}

}  // namespace vesperin
