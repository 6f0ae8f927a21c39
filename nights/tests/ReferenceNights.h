#pragma once
// The reference instants of nights/tests/data/twilight_reference.csv (written by
// make_twilight_fixture.py from a modern ephemeris).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vesperin::testing {

struct ReferenceNight {
    std::string name;
    double longitude = 0;  // degrees, west negative
    double latitude = 0;   // degrees
    double start = 0;      // day number of the window start; the window is one day
    bool darkAtStart = false;
    double dusk = NAN;  // day number of twilight's end; NAN: none in the window
    double dawn = NAN;
    double moonPhase = 0;  // illuminated fraction half a day after the start
};

inline std::vector<ReferenceNight> ReadReferenceNights() {
    std::ifstream in(VESPERIN_SOURCE_DIR "/nights/tests/data/twilight_reference.csv");
    std::vector<ReferenceNight> nights;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
        if (fields.size() != 8) {
            ADD_FAILURE() << "bad reference line: " << line;
            continue;
        }
        auto instant = [](const std::string& text) { return text == "none" ? NAN : std::stod(text); };
        nights.push_back({fields[0], std::stod(fields[1]), std::stod(fields[2]), std::stod(fields[3]),
                          fields[4] == "1", instant(fields[5]), instant(fields[6]), std::stod(fields[7])});
    }
    return nights;
}

inline ReferenceNight ReferenceNamed(const std::string& name) {
    for (const ReferenceNight& night : ReadReferenceNights()) {
        if (night.name == name) return night;
    }
    ADD_FAILURE() << "no reference night " << name;
    return {};
}

}  // namespace vesperin::testing
