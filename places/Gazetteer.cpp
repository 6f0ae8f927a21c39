#include "places/Gazetteer.h"

#include <geonames.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>

#include "files/NearestNames.h"

namespace vesperin {
namespace {

struct FreeCity {
    void operator()(GeonamesCity* city) const { geonames_city_free(city); }
};

std::string Text(const gchar* text) { return text ? text : ""; }

Place PlaceAt(gint index) {
    const std::unique_ptr<GeonamesCity, FreeCity> city(geonames_get_city(index));
    Place place;
    place.name = Text(geonames_city_get_name(city.get()));
    place.region = Text(geonames_city_get_state(city.get()));
    place.country = Text(geonames_city_get_country(city.get()));
    place.countryCode = Text(geonames_city_get_country_code(city.get()));
    place.zone = Text(geonames_city_get_timezone(city.get()));
    place.longitudeDegrees = geonames_city_get_longitude(city.get());
    place.latitudeDegrees = geonames_city_get_latitude(city.get());
    place.population = long(geonames_city_get_population(city.get()));
    return place;
}

// Typed text as GLib takes it: valid UTF-8 (a stray byte becomes U+FFFD).
std::string ValidUtf8(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

// Letters that Unicode does not take apart into a plain letter and an
// accent, as the plain Latin letters people type for them ("Tromso" for
// Tromsø, "Lodz" for Łódź).
constexpr struct {
    gunichar letter;
    const char* plain;
} kPlainLetters[] = {
    {0x00F8, "o"},  {0x00D8, "o"},  {0x0142, "l"},  {0x0141, "l"},  {0x0111, "d"},  {0x0110, "d"},
    {0x00F0, "d"},  {0x00D0, "d"},  {0x00FE, "th"}, {0x00DE, "th"}, {0x00E6, "ae"}, {0x00C6, "ae"},
    {0x0153, "oe"}, {0x0152, "oe"}, {0x00DF, "ss"}, {0x0131, "i"},  {0x0127, "h"},  {0x0126, "h"},
};

// A name as names are compared, the query's and the gazetteer's alike: its
// letters taken apart from their accents and the accents left out, in lower
// case, blanks run together and trimmed ("  São  Paulo" -> "sao paulo",
// "Tromsø" -> "tromso"). Letters of other scripts stay as they are.
std::string Folded(std::string_view text) {
    gchar* apart = g_utf8_normalize(ValidUtf8(text).c_str(), -1, G_NORMALIZE_ALL);
    std::string folded;
    for (const gchar* c = apart; c && *c; c = g_utf8_next_char(c)) {
        const gunichar letter = g_utf8_get_char(c);
        if (g_unichar_ismark(letter)) continue;
        if (g_unichar_isspace(letter)) {
            if (!folded.empty() && folded.back() != ' ') folded += ' ';
            continue;
        }
        const auto plain = std::find_if(std::begin(kPlainLetters), std::end(kPlainLetters),
                                        [&](const auto& entry) { return entry.letter == letter; });
        if (plain != std::end(kPlainLetters)) {
            folded += plain->plain;
            continue;
        }
        gchar bytes[8];
        folded.append(bytes, std::size_t(g_unichar_to_utf8(g_unichar_tolower(letter), bytes)));
    }
    g_free(apart);
    if (!folded.empty() && folded.back() == ' ') folded.pop_back();
    return folded;
}

// The query's parts between commas, trimmed; empty ones left out.
std::vector<std::string> Parts(std::string_view query) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t comma = query.find(',', start);
        if (comma == std::string_view::npos) comma = query.size();
        std::string_view part = query.substr(start, comma - start);
        const std::size_t first = part.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            part = part.substr(first, part.find_last_not_of(" \t") - first + 1);
            parts.emplace_back(part);
        }
        start = comma + 1;
    }
    return parts;
}

// The gazetteer's own search, in its order: the indices of the places whose
// names hold words starting with the query's words, weighted by how well
// they match and by the places' importance.
std::vector<gint> WordSearch(std::string_view name) {
    std::string words = ValidUtf8(name);
    std::replace(words.begin(), words.end(), ',', ' ');
    guint length = 0;
    GError* error = nullptr;
    gint* found = geonames_query_cities_sync(words.c_str(), GEONAMES_QUERY_DEFAULT, &length, nullptr, &error);
    if (error) {
        g_error_free(error);
        return {};
    }
    std::vector<gint> indices(found, found + length);
    g_free(found);
    return indices;
}

// Country names people write for a code of the gazetteer (folded, dots left out).
constexpr struct {
    const char* alias;
    const char* countryCode;
} kCountryAliases[] = {
    {"uk", "GB"}, {"britain", "GB"},       {"great britain", "GB"}, {"usa", "US"},
    {"us", "US"}, {"united states", "US"}, {"america", "US"},
};

// The codes of the regions of three countries, as their post writes them,
// with each region's name as the gazetteer gives it.
constexpr struct {
    const char* code;
    const char* countryCode;
    const char* region;
} kRegionCodes[] = {
    {"al", "US", "Alabama"},        {"ak", "US", "Alaska"},         {"az", "US", "Arizona"},
    {"ar", "US", "Arkansas"},       {"ca", "US", "California"},     {"co", "US", "Colorado"},
    {"ct", "US", "Connecticut"},    {"de", "US", "Delaware"},       {"dc", "US", "District of Columbia"},
    {"fl", "US", "Florida"},        {"ga", "US", "Georgia"},        {"hi", "US", "Hawaii"},
    {"id", "US", "Idaho"},          {"il", "US", "Illinois"},       {"in", "US", "Indiana"},
    {"ia", "US", "Iowa"},           {"ks", "US", "Kansas"},         {"ky", "US", "Kentucky"},
    {"la", "US", "Louisiana"},      {"me", "US", "State of Maine"}, {"md", "US", "Maryland"},
    {"ma", "US", "Massachusetts"},  {"mi", "US", "Michigan"},       {"mn", "US", "Minnesota"},
    {"ms", "US", "Mississippi"},    {"mo", "US", "Missouri"},       {"mt", "US", "Montana"},
    {"ne", "US", "Nebraska"},       {"nv", "US", "Nevada"},         {"nh", "US", "New Hampshire"},
    {"nj", "US", "New Jersey"},     {"nm", "US", "New Mexico"},     {"ny", "US", "New York"},
    {"nc", "US", "North Carolina"}, {"nd", "US", "North Dakota"},   {"oh", "US", "Ohio"},
    {"ok", "US", "Oklahoma"},       {"or", "US", "Oregon"},         {"pa", "US", "Pennsylvania"},
    {"ri", "US", "Rhode Island"},   {"sc", "US", "South Carolina"}, {"sd", "US", "South Dakota"},
    {"tn", "US", "Tennessee"},      {"tx", "US", "Texas"},          {"ut", "US", "Utah"},
    {"vt", "US", "Vermont"},        {"va", "US", "Virginia"},       {"wa", "US", "Washington"},
    {"wv", "US", "West Virginia"},  {"wi", "US", "Wisconsin"},      {"wy", "US", "State of Wyoming"},
    {"ab", "CA", "Alberta"},        {"bc", "CA", "British Columbia"},
    {"mb", "CA", "Manitoba"},       {"nb", "CA", "New Brunswick"},
    {"nl", "CA", "Newfoundland and Labrador"},
    {"nt", "CA", "Northwest Territories"},
    {"ns", "CA", "Nova Scotia"},    {"nu", "CA", "Nunavut"},        {"on", "CA", "Ontario"},
    {"pe", "CA", "Prince Edward Island"},
    {"qc", "CA", "Quebec"},         {"sk", "CA", "Saskatchewan"},   {"yt", "CA", "Yukon Territory"},
    {"act", "AU", "Australian Capital Territory"},
    {"nsw", "AU", "New South Wales"},
    {"nt", "AU", "Northern Territory"},
    {"qld", "AU", "Queensland"},    {"sa", "AU", "South Australia"},
    {"tas", "AU", "Tasmania"},      {"vic", "AU", "Victoria"},      {"wa", "AU", "Western Australia"},
};

// A part after a comma that the place meets: its region (with or without a
// leading "State of"), its country, its country code, a common name of its
// country or the code of its region. A code may name both a country and a
// region ("CA", "DE"): either meets it.
bool MeetsQualifier(const Place& place, const std::string& qualifier) {
    const std::string folded = Folded(qualifier);
    const std::string region = Folded(place.region);
    if (folded == region || folded == Folded(place.country) || folded == Folded(place.countryCode)) return true;
    if (region.rfind("state of ", 0) == 0 && folded == region.substr(9)) return true;
    std::string undotted = folded;
    std::erase(undotted, '.');
    for (const auto& alias : kCountryAliases) {
        if (undotted == alias.alias && place.countryCode == alias.countryCode) return true;
    }
    for (const auto& code : kRegionCodes) {
        if (undotted == code.code && place.countryCode == code.countryCode && place.region == code.region) return true;
    }
    return false;
}

// How many letters a name may be from a folded name and still look like it:
// one in four may be amiss; further off, names look alike by chance.
std::size_t FarthestFor(const std::string& folded) { return std::max<std::size_t>(1, folded.size() / 4); }

// Every place's name folded, by its index in the gazetteer: the one pass
// over its 24,000 places that matching a name takes.
std::vector<std::string> FoldedNames() {
    std::vector<std::string> names;
    const gint cities = geonames_get_n_cities();
    names.reserve(std::size_t(std::max(cities, 0)));
    for (gint index = 0; index < cities; ++index) {
        const std::unique_ptr<GeonamesCity, FreeCity> city(geonames_get_city(index));
        names.push_back(Folded(Text(geonames_city_get_name(city.get()))));
    }
    return names;
}

// The indices of the places whose folded names are a few letters from
// `folded` (FarthestFor), the nearest first and the most populous among
// equals.
std::vector<gint> FewLettersAway(const std::string& folded, const std::vector<std::string>& names) {
    const std::size_t farthest = FarthestFor(folded);
    std::vector<std::tuple<std::size_t, long, gint>> near;  // letters away, population negated, index
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::optional<std::size_t> distance = EditsWithin(names[index], folded, farthest);
        if (distance) near.emplace_back(*distance, -PlaceAt(gint(index)).population, gint(index));
    }
    std::sort(near.begin(), near.end());
    std::vector<gint> indices;
    for (const auto& [distance, population, index] : near) indices.push_back(index);
    return indices;
}

bool MorePopulous(const Place& a, const Place& b) { return a.population > b.population; }

}  // namespace

std::vector<Place> FindPlaces(std::string_view query) {
    const std::vector<std::string> parts = Parts(query);
    if (parts.empty()) return {};
    const std::vector<std::string> names = FoldedNames();
    // The longest name the parts begin with that some place has: "Burgdorf,
    // Hanover" before "Burgdorf"; the parts after it narrow its places.
    for (std::size_t nameParts = parts.size(); nameParts >= 1; --nameParts) {
        std::string name = parts[0];
        for (std::size_t i = 1; i < nameParts; ++i) name += ", " + parts[i];
        const std::string folded = Folded(name);
        std::vector<Place> named;
        for (std::size_t index = 0; index < names.size(); ++index) {
            if (names[index] == folded) named.push_back(PlaceAt(gint(index)));
        }
        if (named.empty()) continue;
        std::erase_if(named, [&](const Place& place) {
            for (std::size_t i = nameParts; i < parts.size(); ++i) {
                if (!MeetsQualifier(place, parts[i])) return true;
            }
            return false;
        });
        std::stable_sort(named.begin(), named.end(), MorePopulous);
        return named;
    }
    return {};
}

const Place* ChosenPlace(const std::vector<Place>& places) {
    if (places.size() == 1) return &places.front();
    if (places.size() > 1 && places[0].population >= kLargestShare * places[1].population) return &places.front();
    return nullptr;
}

std::vector<Place> NearSpellings(std::string_view query, const Place& taken) {
    const std::vector<std::string> parts = Parts(query);
    if (parts.size() != 1) return {};
    const std::string folded = Folded(parts[0]);
    const std::vector<std::string> names = FoldedNames();
    std::vector<Place> near;
    for (const gint index : FewLettersAway(folded, names)) {
        if (names[std::size_t(index)] == folded) continue;
        Place place = PlaceAt(index);
        if (place.population >= kLargestShare * taken.population) near.push_back(std::move(place));
    }
    std::stable_sort(near.begin(), near.end(), MorePopulous);
    return near;
}

std::vector<Place> NearestNames(std::string_view query, std::size_t count) {
    const std::vector<std::string> parts = Parts(query);
    if (parts.empty() || count == 0) return {};
    std::vector<gint> listed = WordSearch(parts[0]);
    if (listed.size() > count) listed.resize(count);
    if (listed.size() < count) {
        for (const gint index : FewLettersAway(Folded(parts[0]), FoldedNames())) {
            if (listed.size() == count) break;
            if (std::find(listed.begin(), listed.end(), index) == listed.end()) listed.push_back(index);
        }
    }
    std::vector<Place> nearest;
    for (const gint index : listed) nearest.push_back(PlaceAt(index));
    return nearest;
}

}  // namespace vesperin
