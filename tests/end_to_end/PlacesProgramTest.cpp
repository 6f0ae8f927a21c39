// Sites by name, through the real program: vesperin plan --place takes the
// gazetteer's coordinates and zone, refuses a shared name with its
// candidates and an unknown one with the nearest names; vesperin places
// lists the places of a name.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::ReadWholeFile;
using testing::RunProgram;
using testing::TemporaryDirectory;

const std::vector<std::string> kDates = {"--start", "2024-03-28", "--nights", "5"};

testing::ProgramRun Plan(const fs::path& folder, std::vector<std::string> options) {
    options.insert(options.begin(), "plan");
    options.insert(options.end(), kDates.begin(), kDates.end());
    return RunProgram("vesperin", options, folder, "");
}

// PLAN.TXT's lines of the coordinates used and the clock: "Longitude
// 13.4105 (west negative), latitude 52.5244 (south negative)", "Local
// time: <clock>".
struct Coordinates {
    std::string longitude, latitude, clock;
};
Coordinates CoordinatesOf(const std::string& plan) {
    Coordinates found;
    for (const std::string& line : Lines(plan)) {
        char longitude[32], latitude[32];
        if (std::sscanf(line.c_str(), "Longitude %31s (west negative), latitude %31s (south negative)", longitude,
                        latitude) == 2) {
            found.longitude = longitude;
            found.latitude = latitude;
        } else if (line.rfind("Local time: ", 0) == 0 && found.clock.empty()) {
            found.clock = line.substr(12);
        }
    }
    return found;
}

struct ByPlace {
    const char* place;
    double longitude, latitude;  // degrees, east and north positive
    const char* zone;
    const char* site;   // the site's name the plan takes
    const char* found;  // the header's place as found
};

// Berlin and Sydney at their published coordinates (13.405 E 52.52 N; 151.21
// E 33.87 S); Sydney's name is shared with Sydney, Nova Scotia, so it is
// asked for with its country. The rest: places of a shared name picked by
// region or country code, and a name typed without its accent.
const ByPlace kByPlace[] = {
    {"Berlin", 13.405, 52.52, "Europe/Berlin", "Berlin, Germany",
     "Berlin, Berlin, Germany: 13.41 E, 52.52 N, Europe/Berlin"},
    {"Sydney, Australia", 151.21, -33.87, "Australia/Sydney", "Sydney, Australia",
     "Sydney, New South Wales, Australia: 151.21 E, 33.87 S, Australia/Sydney"},
    {"Hanover, DE", 9.73, 52.37, "Europe/Berlin", "Hanover, Germany",
     "Hanover, Lower Saxony, Germany: 9.73 E, 52.37 N, Europe/Berlin"},
    {"hanover, maryland", -76.72, 39.19, "America/New_York", "Hanover, United States of America",
     "Hanover, Maryland, United States of America: 76.72 W, 39.19 N, America/New_York"},
    {"Sydney, CA", -60.18, 46.14, "America/Glace_Bay", "Sydney, Canada",
     "Sydney, Nova Scotia, Canada: 60.18 W, 46.14 N, America/Glace_Bay"},
    {"Sao Paulo", -46.64, -23.55, "America/Sao_Paulo", "São Paulo, Brazil",
     "São Paulo, São Paulo, Brazil: 46.64 W, 23.55 S, America/Sao_Paulo"},
    // Accents typed where the gazetteer has none, and left out where it has.
    {"Zürich", 8.55, 47.37, "Europe/Zurich", "Zurich, Switzerland",
     "Zurich, Canton of Zurich, Switzerland: 8.55 E, 47.37 N, Europe/Zurich"},
    {"Tromso", 18.96, 69.65, "Europe/Oslo", "Tromsø, Norway",
     "Tromsø, Troms og Finnmark, Norway: 18.96 E, 69.65 N, Europe/Oslo"},
    // One name, one big city: the most populous, with ten times the people
    // of the next (4,627,345 to 105,968), and the header says so.
    {"Sydney", 151.21, -33.87, "Australia/Sydney", "Sydney, Australia",
     "Sydney, New South Wales, Australia, the largest of 2 places of that name: 151.21 E, 33.87 S, "
     "Australia/Sydney"},
    // The qualifiers people write.
    {"London, UK", -0.13, 51.51, "Europe/London", "London, United Kingdom",
     "London, England, United Kingdom: 0.13 W, 51.51 N, Europe/London"},
    {"Denver, CO", -104.98, 39.74, "America/Denver", "Denver, United States of America",
     "Denver, Colorado, United States of America: 104.98 W, 39.74 N, America/Denver"},
    {"Paris", 2.35, 48.85, "Europe/Paris", "Paris, France",
     "Paris, Île-de-France Region, France, the largest of 2 places of that name: 2.35 E, 48.85 N, Europe/Paris"},
};

TEST(PlacesProgramTest, PlaceGivesItsCoordinatesAndZone) {
    for (const ByPlace& c : kByPlace) {
        SCOPED_TRACE(c.place);
        TemporaryDirectory folder;
        const testing::ProgramRun run = Plan(folder.path(), {"--place", c.place});
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        const std::string plan = ReadWholeFile(folder.path() / "PLAN.TXT");
        const Coordinates used = CoordinatesOf(plan);
        ASSERT_FALSE(used.longitude.empty()) << plan.substr(0, 400);
        EXPECT_NEAR(std::stod(used.longitude), c.longitude, 0.1);
        EXPECT_NEAR(std::stod(used.latitude), c.latitude, 0.1);
        EXPECT_EQ(used.clock.rfind(std::string("civil time of ") + c.zone + ":", 0), 0u) << used.clock;
        const std::vector<std::string> lines = Lines(plan);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1], std::string("Site: ") + c.site);
        // Within the page's 80 columns, a longer one goes on an indented line.
        std::string found = lines[2];
        if (lines.size() > 3 && lines[3].rfind("  ", 0) == 0) found += " " + lines[3].substr(2);
        EXPECT_EQ(found, std::string("Place: ") + c.found);
        // The screen names the place too.
        EXPECT_NE(run.output.find(lines[2]), std::string::npos) << run.output;
    }
}

// The plan and INITAL.DAT record the coordinates used: the same plan by
// them, with the zone and name the place gave, is the same byte for byte
// but for the line naming the place.
TEST(PlacesProgramTest, APlanByPlaceIsRepeatedByItsCoordinates) {
    TemporaryDirectory byPlace;
    TemporaryDirectory byCoordinates;
    ASSERT_EQ(Plan(byPlace.path(), {"--place", "Sydney, AU", "--csv", "--ics"}).exitStatus, 0);
    const std::string plan = ReadWholeFile(byPlace.path() / "PLAN.TXT");
    const Coordinates used = CoordinatesOf(plan);
    const testing::ProgramRun again =
        Plan(byCoordinates.path(), {"--lon", used.longitude, "--lat", used.latitude, "--tz", "Australia/Sydney",
                                    "--name", "Sydney, Australia", "--csv"});
    ASSERT_EQ(again.exitStatus, 0) << again.errors;
    for (const char* name : {"INITAL.DAT", "MOON.DAT", "SUN.DAT", "PLAN.SVG", "PLAN.CSV"}) {
        EXPECT_EQ(ReadWholeFile(byPlace.path() / name), ReadWholeFile(byCoordinates.path() / name)) << name;
    }
    std::vector<std::string> lines = Lines(plan);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2].rfind("Place: Sydney, New South Wales, Australia: ", 0), 0u) << lines[2];
    lines.erase(lines.begin() + 2);
    EXPECT_EQ(lines, Lines(ReadWholeFile(byCoordinates.path() / "PLAN.TXT")));
}

struct Beside {
    std::vector<std::string> options;  // beside --place Berlin
    const char* clock;                 // the plan's clock starts so
    const char* site;
};

TEST(PlacesProgramTest, ZoneTzAndNameBesideThePlaceGoFirst) {
    const Beside cases[] = {
        {{}, "civil time of Europe/Berlin:", "Berlin, Germany"},
        {{"--zone", "0"}, "UT", "Berlin, Germany"},
        {{"--zone", "3"}, "UT+3", "Berlin, Germany"},
        {{"--tz", "Asia/Tokyo"}, "civil time of Asia/Tokyo: UT+9 (JST)", "Berlin, Germany"},
        {{"--name", "Home"}, "civil time of Europe/Berlin:", "Home"},
        {{"--name", "Home", "--zone", "-2"}, "UT-2", "Home"},
    };
    for (const Beside& c : cases) {
        SCOPED_TRACE(c.clock);
        TemporaryDirectory folder;
        std::vector<std::string> options = {"--place", "Berlin"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const testing::ProgramRun run = Plan(folder.path(), options);
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
        const std::string plan = ReadWholeFile(folder.path() / "PLAN.TXT");
        const Coordinates used = CoordinatesOf(plan);
        EXPECT_EQ(used.longitude, "13.4105");
        EXPECT_EQ(used.latitude, "52.5244");
        EXPECT_EQ(used.clock.rfind(c.clock, 0), 0u) << used.clock;
        const std::vector<std::string> lines = Lines(plan);
        EXPECT_EQ(lines.at(1), std::string("Site: ") + c.site);
        // The place as found, whatever clock and name the plan was given.
        EXPECT_EQ(lines.at(2), "Place: Berlin, Berlin, Germany: 13.41 E, 52.52 N, Europe/Berlin");
    }
}

struct RefusedPlace {
    std::vector<std::string> options;
    std::vector<const char*> listed;  // in this order, most populous first
    const char* absent;               // a place that must not be listed
};

// A name several places share: exit 2, its places listed, nothing written.
TEST(PlacesProgramTest, SharedNameListsItsCandidatesAndExits2) {
    const RefusedPlace cases[] = {
        // Three towns of 15,000 to 38,000: too close a call.
        {{"--place", "Hanover, US"}, {"Maryland", "Massachusetts", "Pennsylvania"}, "Lower Saxony"},
        {{"--place", "Hanover, USA", "--tz", "America/New_York"}, {"Maryland", "Massachusetts", "Pennsylvania"},
         "Lower Saxony"},
    };
    for (const RefusedPlace& c : cases) {
        SCOPED_TRACE(c.options[1]);
        TemporaryDirectory folder;
        const testing::ProgramRun run = Plan(folder.path(), c.options);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_NE(run.errors.find("vesperin plan: --place: " + std::to_string(c.listed.size()) + " places are named"),
                  std::string::npos)
            << run.errors;
        std::size_t at = 0;
        for (const char* place : c.listed) {
            at = run.errors.find(place, at);
            EXPECT_NE(at, std::string::npos) << place << "\n" << run.errors;
        }
        EXPECT_EQ(run.errors.find(c.absent), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("Usage: vesperin plan"), std::string::npos);
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

// A place taken by a name that a far bigger place's near spelling: taken,
// and said on standard error; the same name with its region is taken
// without a word.
TEST(PlacesProgramTest, ANearSpellingOfABigPlaceIsSaid) {
    TemporaryDirectory folder;
    const testing::ProgramRun run = Plan(folder.path(), {"--place", "Sidney"});
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors,
              "vesperin plan: --place: took Sidney, Ohio, United States of America (20858 people); a near spelling "
              "names Sydney, New South Wales, Australia (4627345 people): give its name if it was meant\n");
    EXPECT_EQ(Lines(ReadWholeFile(folder.path() / "PLAN.TXT")).at(1), "Site: Sidney, United States of America");
    const testing::ProgramRun ohio = Plan(folder.path(), {"--place", "Sidney, OH"});
    ASSERT_EQ(ohio.exitStatus, 0) << ohio.errors;
    EXPECT_EQ(ohio.errors, "");
    const testing::ProgramRun listed = RunProgram("vesperin", {"places", "Sidney"}, folder.path(), "");
    EXPECT_EQ(listed.exitStatus, 0);
    EXPECT_NE(listed.errors.find("a near spelling: Sydney, New South Wales, Australia"), std::string::npos)
        << listed.errors;
}

// A name the gazetteer does not know: exit 2 and the nearest names; and
// what --place does not go with.
TEST(PlacesProgramTest, UnknownNameExits2WithTheNearestNames) {
    const RefusedPlace cases[] = {
        {{"--place", "Berln"}, {"no place 'Berln' in the gazetteer; the nearest names:", "Berlin", "Bern"}, "Bergen"},
        {{"--place", "Sydnee"}, {"the nearest names:", "New South Wales", "Nova Scotia"}, "Lower Saxony"},
        // Hanover of New Hampshire is smaller than the gazetteer's towns.
        {{"--place", "Hanover, New Hampshire"}, {"the nearest names:", "Hanover  Lower Saxony"}, "New Hampshire  "},
        {{"--place", "Frankfurt"}, {"Frankfurt am Main", "Frankfurt (Oder)"}, "Frankfurt  "},
        {{"--place", "\x1b]0;title\x07" "Berlin"}, {"no place '^[]0;title^GBerlin'"}, "\x1b"},
        {{"--place", " , "}, {"--place: a place's name is needed"}, "Name"},
        {{"--place", "Berlin", "--site", "home.loc"}, {"--place"}, "Name"},
        {{"--place", "Berlin", "--lon", "13"}, {"--place"}, "Name"},
        {{"--place", "Berlin", "--lat", "52"}, {"--place"}, "Name"},
        {{"--place", "Berlin", "--zone", "1", "--tz", "Europe/Berlin"}, {"--tz"}, "Name"},
    };
    for (const RefusedPlace& c : cases) {
        SCOPED_TRACE(c.options.back());
        TemporaryDirectory folder;
        const testing::ProgramRun run = Plan(folder.path(), c.options);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.output, "");
        std::size_t at = 0;
        for (const char* text : c.listed) {
            at = run.errors.find(text, at);
            EXPECT_NE(at, std::string::npos) << text << "\n" << run.errors;
        }
        EXPECT_EQ(run.errors.find(c.absent), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("Usage: vesperin plan"), std::string::npos) << run.errors;
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

struct Listing {
    std::string query;
    int exitStatus;
    std::vector<std::string> rows;  // standard output after the heading, each row's start
    const char* errors;             // in standard error
};

TEST(PlacesProgramTest, PlacesListsThePlacesOfAName) {
    const Listing cases[] = {
        {"Berlin", 0, {"Berlin  Berlin  Germany     3426354    13.4105   52.5244  Europe/Berlin"}, ""},
        {"Hanover", 0,
         {"Hanover  Lower Saxony   Germany ", "Hanover  Maryland ", "Hanover  Massachusetts ",
          "Hanover  Pennsylvania "},
         ""},
        {"Hanover, US", 0, {"Hanover  Maryland ", "Hanover  Massachusetts ", "Hanover  Pennsylvania "}, ""},
        // Accents count in neither the name typed nor the gazetteer's.
        {"Kraków", 0, {"Krakow  Lesser Poland Voivodeship  Poland "}, ""},
        {"Malmö", 0, {"Malmo  Skåne County  Sweden "}, ""},
        {"Montréal", 0, {"Montreal  Quebec  Canada "}, ""},
        {"Reykjavík", 0, {"Reykjavik  Capital Region  Iceland "}, ""},
        {"tromso", 0, {"Tromsø  Troms og Finnmark  Norway "}, ""},
        {"Perth, WA", 0, {"Perth  Western Australia  Australia "}, ""},
        {"Berln", 1, {}, "vesperin places: no place 'Berln' in the gazetteer; the nearest names:\n  Name "},
        {"Qxqxqxqxqxqx", 1, {}, "vesperin places: no place 'Qxqxqxqxqxqx' in the gazetteer\n"},
        {"\x1b[2J", 1, {}, "vesperin places: no place '^[[2J' in the gazetteer\n"},
        {"", 2, {}, "QUERY: a place's name is needed\nUsage: vesperin places"},
        {" ,", 2, {}, "QUERY: a place's name is needed\nUsage: vesperin places"},
    };
    for (const Listing& c : cases) {
        SCOPED_TRACE(c.query);
        TemporaryDirectory folder;
        const testing::ProgramRun run = RunProgram("vesperin", {"places", c.query}, folder.path(), "");
        EXPECT_EQ(run.exitStatus, c.exitStatus) << run.errors;
        const std::vector<std::string> lines = Lines(run.output);
        if (c.rows.empty()) {
            EXPECT_EQ(run.output, "");
        } else {
            ASSERT_EQ(lines.size(), c.rows.size() + 1) << run.output;
            EXPECT_EQ(lines[0].rfind("Name ", 0), 0u) << lines[0];
            for (std::size_t i = 0; i < c.rows.size(); ++i) {
                EXPECT_EQ(lines[i + 1].rfind(c.rows[i], 0), 0u) << lines[i + 1];
            }
        }
        EXPECT_NE(run.errors.find(c.errors), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find('\x1b'), std::string::npos);
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
    TemporaryDirectory folder;
    const testing::ProgramRun none = RunProgram("vesperin", {"places"}, folder.path(), "");
    EXPECT_EQ(none.exitStatus, 2);
    EXPECT_NE(none.errors.find("QUERY is required"), std::string::npos) << none.errors;
}

// The gazetteer's source and licence, where a user looks.
TEST(PlacesProgramTest, HelpAndManPageNameTheSourceAndLicence) {
    TemporaryDirectory folder;
    for (const char* command : {"plan", "places"}) {
        SCOPED_TRACE(command);
        const testing::ProgramRun help = RunProgram("vesperin", {command, "--help"}, folder.path(), "");
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_NE(help.output.find("GeoNames (www.geonames.org, CC-BY-4.0)"), std::string::npos) << help.output;
        EXPECT_NE(help.output.find(command == std::string("plan") ? "--place" : "QUERY"), std::string::npos);
    }
    const std::string page = ReadWholeFile(VESPERIN_SOURCE_DIR "/man/vesperin.1");
    for (const char* text : {"\\-\\-place", "vesperin places", "GeoNames", "CC\\-BY\\-4.0", "libgeonames"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace vesperin
