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

// A name as names are compared: lower-case ASCII without accents, blanks
// run together and trimmed ("  São  Paulo" -> "sao paulo").
std::string Folded(std::string_view text) {
    gchar* ascii = g_str_to_ascii(ValidUtf8(text).c_str(), "C");
    std::string folded;
    for (const gchar* c = ascii; *c; ++c) {
        if (g_ascii_isspace(*c)) {
            if (!folded.empty() && folded.back() != ' ') folded += ' ';
        } else {
            folded += g_ascii_tolower(*c);
        }
    }
    g_free(ascii);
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

bool MeetsQualifier(const Place& place, const std::string& qualifier) {
    const std::string folded = Folded(qualifier);
    return folded == Folded(place.region) || folded == Folded(place.country) || folded == Folded(place.countryCode);
}

// The indices of the places whose folded names are a few letters from
// `folded`, the nearest first and the most populous among equals. A letter
// in four may be amiss; further off, names look alike by chance.
std::vector<gint> FewLettersAway(const std::string& folded) {
    const std::size_t farthest = std::max<std::size_t>(1, folded.size() / 4);
    std::vector<std::tuple<std::size_t, long, gint>> near;  // letters away, population negated, index
    const gint cities = geonames_get_n_cities();
    for (gint index = 0; index < cities; ++index) {
        const std::unique_ptr<GeonamesCity, FreeCity> city(geonames_get_city(index));
        const std::optional<std::size_t> distance =
            EditsWithin(Folded(Text(geonames_city_get_name(city.get()))), folded, farthest);
        if (distance) near.emplace_back(*distance, -long(geonames_city_get_population(city.get())), index);
    }
    std::sort(near.begin(), near.end());
    std::vector<gint> indices;
    for (const auto& [distance, population, index] : near) indices.push_back(index);
    return indices;
}

}  // namespace

std::vector<Place> FindPlaces(std::string_view query) {
    const std::vector<std::string> parts = Parts(query);
    if (parts.empty()) return {};
    // A name of several parts begins with the first, so the search for the
    // first part finds it too: one search (some 50 ms on the development
    // machine) serves every split of the query.
    std::vector<Place> found;
    for (const gint index : WordSearch(parts[0])) found.push_back(PlaceAt(index));
    for (std::size_t nameParts = parts.size(); nameParts >= 1; --nameParts) {
        std::string name = parts[0];
        for (std::size_t i = 1; i < nameParts; ++i) name += ", " + parts[i];
        const std::string folded = Folded(name);
        std::vector<Place> named;
        for (const Place& place : found) {
            if (Folded(place.name) == folded) named.push_back(place);
        }
        if (named.empty()) continue;
        std::erase_if(named, [&](const Place& place) {
            for (std::size_t i = nameParts; i < parts.size(); ++i) {
                if (!MeetsQualifier(place, parts[i])) return true;
            }
            return false;
        });
        std::stable_sort(named.begin(), named.end(),
                         [](const Place& a, const Place& b) { return a.population > b.population; });
        return named;
    }
    return {};
}

std::vector<Place> NearestNames(std::string_view query, std::size_t count) {
    const std::vector<std::string> parts = Parts(query);
    if (parts.empty() || count == 0) return {};
    std::vector<gint> listed = WordSearch(parts[0]);
    if (listed.size() > count) listed.resize(count);
    if (listed.size() < count) {
        for (const gint index : FewLettersAway(Folded(parts[0]))) {
            if (listed.size() == count) break;
            if (std::find(listed.begin(), listed.end(), index) == listed.end()) listed.push_back(index);
        }
    }
    std::vector<Place> nearest;
    for (const gint index : listed) nearest.push_back(PlaceAt(index));
    return nearest;
}

}  // namespace vesperin
