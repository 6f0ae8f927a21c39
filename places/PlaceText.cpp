/*
 * Turns a gazetteer place into a one-line description, a site name or an aligned table.
 * Coordinates go through one rounding helper, so a value that rounds to zero loses its sign in
 * each form. Only the table passes names through ShownText; the other forms return them as the
 * gazetteer gave them.
 */
#include "places/PlaceText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "files/ShownText.h"

namespace vesperin {
namespace {

// Works on the rounded digits, not the value: "-0.00" counts as zero, "-0.01" does not.
bool IsZero(const std::string& number) { return number.find_first_not_of("-0.") == std::string::npos; }

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    const std::string result = text;
    // -0.00004 rounds to zero, and zero has no sign.
    return IsZero(result) ? result.substr(result[0] == '-' ? 1 : 0) : result;
}

// "76.72 W": degrees to two decimals and the hemisphere, which zero takes from the positive side.
std::string Hemispheric(double degrees, const char* positive, const char* negative) {
    // The letter carries the sign, so the size is taken without it; -0.001 gives "0.00" and then
    // the positive letter.
    const std::string size = Fixed(std::fabs(degrees), 2);
    return size + " " + (degrees < 0 && !IsZero(size) ? negative : positive);
}

// Characters on the screen, taken as one per UTF-8 character.
std::size_t Width(const std::string& text) {
    std::size_t width = 0;
    for (std::size_t pos = 0; pos < text.size(); ++width) {
        // Steps at least one byte, so the loop ends whatever length comes back.
        pos += std::max<std::size_t>(1, Utf8CharacterLength(text, pos));
    }
    return width;
}

enum class Align { Left, Right };
// One entry per table field, in the order of the rows below; the count taken from it bounds each
// loop over a row, so a new column needs both changed.
constexpr Align kColumns[] = {Align::Left,  Align::Left,  Align::Left, Align::Right,
                              Align::Right, Align::Right, Align::Left};
constexpr int kColumnCount = int(std::size(kColumns));

}  // namespace

std::string DegreesText(double degrees) { return Fixed(degrees, 4); }

std::string PlaceWords(const Place& place) {
    std::string words;
    for (const std::string* part : {&place.name, &place.region, &place.country}) {
        // An empty part brings no comma: without a region, "Tema, Ghana".
        if (!part->empty()) words += (words.empty() ? "" : ", ") + *part;
    }
    return words;
}

std::string PlaceFound(const Place& place, std::size_t placesOfTheName) {
    const std::string largest =
        placesOfTheName > 1 ? ", the largest of " + std::to_string(placesOfTheName) + " places of that name" : "";
    return PlaceWords(place) + largest + ": " + Hemispheric(place.longitudeDegrees, "E", "W") + ", " +
           Hemispheric(place.latitudeDegrees, "N", "S") + ", " + place.zone;
}

std::string PlaceSiteName(const Place& place) {
    return place.country.empty() ? place.name : place.name + ", " + place.country;
}

std::vector<std::string> PlaceTable(const std::vector<Place>& places) {
    std::vector<std::vector<std::string>> rows = {
        {"Name", "Region", "Country", "Population", "Longitude", "Latitude", "Zone"}};
    for (const Place& place : places) {
        // Converted before the widths are measured, since an escape byte is shown as two
        // characters, "^[".
        rows.push_back({ShownText(place.name), ShownText(place.region), ShownText(place.country),
                        std::to_string(place.population), DegreesText(place.longitudeDegrees),
                        DegreesText(place.latitudeDegrees), ShownText(place.zone)});
    }
    std::size_t widths[kColumnCount] = {};
    for (const auto& row : rows) {
        for (int i = 0; i < kColumnCount; ++i) widths[i] = std::max(widths[i], Width(row[i]));
    }
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        for (int i = 0; i < kColumnCount; ++i) {
            // The widths cover all rows, heading included, so this unsigned difference can't wrap.
            const std::string padding(widths[i] - Width(row[i]), ' ');
            line += (i == 0 ? "" : "  ") + (kColumns[i] == Align::Right ? padding + row[i] : row[i] + padding);
        }
        // Drops the padding of the left-aligned last column.
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    return lines;
}

}  // namespace vesperin
