/*
 * Turns a query and a list of catalogue entries into the text lines of an aligned table.
 * SolarSystemMatching picks the bodies whose NameKey contains the query's. ListingLines takes such
 * body names together with entries chosen by the caller, turns both into rows of six text cells,
 * and measures every row before it writes the first line, since a column's width depends on all
 * its cells. Nothing is kept between calls.
 */
#include "targets/CatalogueListing.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "files/Items.h"
#include "files/ShownText.h"
#include "ephemeris/Planets.h"
#include "targets/Position.h"

namespace vesperin {
namespace {

constexpr std::size_t kColumns = 6;
using Row = std::array<std::string, kColumns>;

// The shortest text that reads back as the value, as the file gives it
// ("4.0", "4.36"), padded after its point to two decimals' width so that the
// points line up.
std::string MagnitudeText(const std::optional<double>& magnitude) {
    // An entry without a magnitude gets an empty cell, which the listing pads to the column's
    // width.
    if (!magnitude) return "";
    char digits[32];
    std::string text(digits, std::to_chars(digits, digits + sizeof digits, *magnitude).ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    // "4.0" has two characters from its point on, so it gets one blank; "4.36" has three and gets
    // none.
    return text + std::string(text.size() - text.find('.') == 2 ? 1 : 0, ' ');
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

std::vector<std::string> SolarSystemMatching(std::string_view query) {
    const std::string key = NameKey(query);
    std::vector<std::string> names;
    // find() reports an empty key at position 0 of any string, so a query of blanks alone would
    // otherwise match every body.
    if (key.empty()) return names;
    for (Planet planet : kPlanets) {
        if (NameKey(PlanetName(planet)).find(key) != std::string::npos) names.push_back(PlanetName(planet));
    }
    if (NameKey("Moon").find(key) != std::string::npos) names.push_back("Moon");
    return names;
}

std::vector<std::string> ListingLines(const std::vector<std::string>& bodies,
                                      const std::vector<const CatalogueEntry*>& entries) {
    // The heading is a row like the others, so its cells count towards the widths.
    std::vector<Row> rows = {{"name", "common names", "type", "mag", "RA J2000", "Dec J2000"}};
    for (const std::string& body : bodies) {
        rows.push_back({ShownText(body), "", body == "Moon" ? "moon" : "planet", "", "moves", "moves"});
    }
    for (const CatalogueEntry* entry : entries) {
        rows.push_back({ShownText(entry->name), ShownText(Joined(entry->commonNames)), ShownText(entry->type),
                        MagnitudeText(entry->magnitude), RightAscensionText(entry->rightAscensionDegrees),
                        DeclinationText(entry->declinationDegrees)});
    }
    std::array<int, kColumns> widths{};
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], Utf8Length(row[i]));
    }
    std::vector<std::string> lines;
    for (const Row& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < kColumns; ++i) {
            // Not negative, as widths[i] is the maximum of these same lengths; a negative count
            // cast to size_t would become huge.
            const std::string pad(std::size_t(widths[i] - Utf8Length(row[i])), ' ');
            // The magnitudes to the right, their points in line.
            line += i == 3 ? pad + row[i] : row[i] + (i + 1 < kColumns ? pad : "");
            if (i + 1 < kColumns) line += "  ";
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace vesperin
