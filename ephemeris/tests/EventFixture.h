/*
 * Turns a comma-separated text into sites, each with its expected crossings grouped by series
 * name, and a separate list of Moon places. The first field of a line picks what it becomes: S
 * opens a site, A and E fill a series of a site already opened, P adds a Moon place. A site's S
 * line must therefore come before the A and E lines that carry its code. A file that cannot be
 * opened gives an empty fixture, so callers check the sizes before they loop.
 */
#pragma once
// The reference crossings of data/event_reference.csv (written once by
// make_event_fixture.py from an independent ephemeris).

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vesperin::testing {

struct FixtureEvent {
    double jdUt = 0;
    bool rising = false;
    double rateArcsecPerMinute = 0;  // how fast the altitude goes through the horizon
};

struct FixtureSeries {
    bool aboveAtStart = false;
    std::vector<FixtureEvent> events;
};

struct FixtureSite {
    std::string code;
    std::string name;
    double longitudeDegrees = 0;
    double latitudeDegrees = 0;
    double startJdUt = 0;
    double endJdUt = 0;
    std::vector<int> twilightDegrees;         // below the horizon
    std::map<std::string, FixtureSeries> series;  // SUN, MOON, TW18, TW12, TW6
};

struct FixtureMoonPlace {
    double jdUt = 0;
    double rightAscensionDegrees = 0;
    double declinationDegrees = 0;
    double distanceKm = 0;
};

struct EventFixture {
    std::vector<FixtureSite> sites;
    std::vector<FixtureMoonPlace> moonPlaces;
};

// An empty field between separators is kept, but one after a last separator is not: "a,,b" gives
// three fields and "a,b," two.
inline std::vector<std::string> SplitFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, separator);) fields.push_back(field);
    return fields;
}

inline EventFixture ReadEventFixture(const std::string& path = VESPERIN_SOURCE_DIR "/ephemeris/tests/data/event_reference.csv") {
    EventFixture fixture;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // An empty line would split into no fields at all and leave no f[0] to test.
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = SplitFields(line, ',');
        auto site = [&](const std::string& code) -> FixtureSite& {
            for (FixtureSite& s : fixture.sites) {
                if (s.code == code) return s;
            }
            return fixture.sites.back();
        };
        if (f[0] == "S" && f.size() >= 8) {
            FixtureSite s;
            s.code = f[1];
            s.longitudeDegrees = std::stod(f[2]);
            s.latitudeDegrees = std::stod(f[3]);
            s.startJdUt = std::stod(f[4]);
            s.endJdUt = std::stod(f[5]);
            for (const std::string& d : SplitFields(f[6], ';')) s.twilightDegrees.push_back(std::stoi(d));
            // A name with commas was split too, so its pieces are joined again: "Foo, Bar" arrives
            // as f[7] "Foo" and f[8] " Bar".
            for (std::size_t i = 7; i < f.size(); ++i) s.name += (i > 7 ? "," : "") + f[i];
            fixture.sites.push_back(s);
        } else if (f[0] == "A" && f.size() == 4) {
            // Indexing creates the series on first use, so a site's A and E lines may come in
            // either order.
            site(f[1]).series[f[2]].aboveAtStart = f[3] == "1";
        } else if (f[0] == "E" && f.size() == 6) {
            site(f[1]).series[f[2]].events.push_back({std::stod(f[3]), f[4] == "R", std::stod(f[5])});
        } else if (f[0] == "P" && f.size() == 5) {
            fixture.moonPlaces.push_back({std::stod(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4])});
        }
    }
    return fixture;
}

}  // namespace vesperin::testing
