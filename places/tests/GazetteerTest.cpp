// The gazetteer's matching: whole names without case or accents, the parts
// after a comma, the most populous first, and the nearest names of a name
// it does not know. The expected places are those of Debian's libgeonames
// 0.3.0 (GeoNames' data), as `vesperin places` lists them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/Gazetteer.h"

namespace vesperin {
namespace {

struct Found {
    const char* query;
    std::size_t count;
    const char* name;  // of the first (most populous) place found
    const char* region;
    const char* countryCode;
};

const Found kFound[] = {
    {"Berlin", 1, "Berlin", "Berlin", "DE"},
    {"  BERLIN ", 1, "Berlin", "Berlin", "DE"},
    {"sao  paulo", 1, "São Paulo", "São Paulo", "BR"},
    {"Hanover", 4, "Hanover", "Lower Saxony", "DE"},
    {"Hanover, US", 3, "Hanover", "Maryland", "US"},
    {"hanover, de", 1, "Hanover", "Lower Saxony", "DE"},
    {"Hanover, Pennsylvania", 1, "Hanover", "Pennsylvania", "US"},
    {"Hanover, Massachusetts, United States of America", 1, "Hanover", "Massachusetts", "US"},
    {"Hanover, Lower Saxony, US", 0, "", "", ""},
    {"Hanover,", 4, "Hanover", "Lower Saxony", "DE"},
    {"Sydney, Canada", 1, "Sydney", "Nova Scotia", "CA"},
    {"New Berlin", 1, "New Berlin", "Wisconsin", "US"},
    // A name that holds a comma itself, and the same narrowed by its country.
    {"Burgdorf, Hanover", 1, "Burgdorf, Hanover", "Lower Saxony", "DE"},
    {"Burgdorf, Hanover, DE", 1, "Burgdorf, Hanover", "Lower Saxony", "DE"},
    // Whole names only: the word search finds Frankfurt am Main for these.
    {"Frankfurt", 0, "", "", ""},
    {"Berln", 0, "", "", ""},
    {"Hanover, New Hampshire", 0, "", "", ""},
    {",", 0, "", "", ""},
    {"\xff\xfe", 0, "", "", ""},
    // Accents count in neither the query nor the gazetteer's names.
    {"Zürich", 1, "Zurich", "Canton of Zurich", "CH"},
    {"Kraków", 1, "Krakow", "Lesser Poland Voivodeship", "PL"},
    {"Malmö", 1, "Malmo", "Skåne County", "SE"},
    {"Montréal", 1, "Montreal", "Quebec", "CA"},
    {"Reykjavík", 1, "Reykjavik", "Capital Region", "IS"},
    {"Tromso", 1, "Tromsø", "Troms og Finnmark", "NO"},
    {"TROMSØ", 1, "Tromsø", "Troms og Finnmark", "NO"},
    {"Malmo, Skane County", 1, "Malmo", "Skåne County", "SE"},
    // The qualifiers people write: country names and region codes.
    {"London, UK", 1, "London", "England", "GB"},
    {"London, U.K.", 1, "London", "England", "GB"},
    {"Hanover, USA", 3, "Hanover", "Maryland", "US"},
    {"Denver, CO", 1, "Denver", "Colorado", "US"},
    {"Portland, ME", 1, "Portland", "State of Maine", "US"},
    {"Portland, Maine", 1, "Portland", "State of Maine", "US"},
    {"Hanover, PA", 1, "Hanover", "Pennsylvania", "US"},
    {"Sydney, NSW", 1, "Sydney", "New South Wales", "AU"},
    {"Sydney, NS", 1, "Sydney", "Nova Scotia", "CA"},
    {"Perth, WA", 1, "Perth", "Western Australia", "AU"},
    {"Vancouver, BC", 1, "Vancouver", "British Columbia", "CA"},
    // A code of a country and a region both: Germany's, not Delaware's.
    {"Hanover, DE", 1, "Hanover", "Lower Saxony", "DE"},
    {"Denver, TX", 0, "", "", ""},
};

TEST(Gazetteer, FindsWholeNamesNarrowedByRegionOrCountry) {
    for (const Found& c : kFound) {
        SCOPED_TRACE(c.query);
        const std::vector<Place> places = FindPlaces(c.query);
        ASSERT_EQ(places.size(), c.count);
        if (places.empty()) continue;
        EXPECT_EQ(places[0].name, c.name);
        EXPECT_EQ(places[0].region, c.region);
        EXPECT_EQ(places[0].countryCode, c.countryCode);
        for (std::size_t i = 1; i < places.size(); ++i) EXPECT_GE(places[i - 1].population, places[i].population);
    }
}

// GeoNames' own figures for two places (geonames.org, ids 2950159, 2147714).
TEST(Gazetteer, GivesCoordinatesZoneAndPopulation) {
    const std::vector<Place> berlin = FindPlaces("Berlin");
    ASSERT_EQ(berlin.size(), 1u);
    EXPECT_NEAR(berlin[0].longitudeDegrees, 13.41053, 1e-4);
    EXPECT_NEAR(berlin[0].latitudeDegrees, 52.52437, 1e-4);
    EXPECT_EQ(berlin[0].zone, "Europe/Berlin");
    EXPECT_EQ(berlin[0].country, "Germany");
    EXPECT_GT(berlin[0].population, 3000000);
    const std::vector<Place> sydney = FindPlaces("Sydney, AU");
    ASSERT_EQ(sydney.size(), 1u);
    EXPECT_NEAR(sydney[0].longitudeDegrees, 151.20732, 1e-4);
    EXPECT_NEAR(sydney[0].latitudeDegrees, -33.86785, 1e-4);
    EXPECT_EQ(sydney[0].zone, "Australia/Sydney");
}

// The place a plan takes: the only one, or one with ten times the people of
// the next (Sydney, Australia 4,627,345 and Nova Scotia 105,968; London,
// England 8,961,989 and Ontario 346,765; Hanover, Lower Saxony 515,140 and
// Maryland 38,088), never a closer call (Hanover, Maryland 38,088 and
// Massachusetts 16,906).
TEST(Gazetteer, ChoosesTheOnlyPlaceOrOneTenTimesTheNext) {
    const struct {
        const char* query;
        const char* region;  // of the place taken; empty for none
    } cases[] = {
        {"Berlin", "Berlin"},         {"Sydney", "New South Wales"}, {"London", "England"},
        {"Hanover", "Lower Saxony"},  {"Paris", "Île-de-France Region"},
        {"Hanover, US", ""},          {"Berln", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const std::vector<Place> places = FindPlaces(c.query);
        const Place* chosen = ChosenPlace(places);
        if (*c.region == 0) {
            EXPECT_EQ(chosen, nullptr);
        } else {
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->region, c.region);
        }
    }
    // Ten times exactly is enough.
    Place big{"A", "", "", "", "", 0, 0, 1000}, small{"A", "", "", "", "", 0, 0, 100};
    const std::vector<Place> tenTimes = {big, small};
    EXPECT_EQ(ChosenPlace(tenTimes), &tenTimes.front());
    small.population = 101;
    const std::vector<Place> less = {big, small};
    EXPECT_EQ(ChosenPlace(less), nullptr);
}

// A place of a near spelling with ten times the people: Sydney for Sidney
// (Ohio, 20,858); none for a name written with its region, or for Berlin.
TEST(Gazetteer, NearSpellingsOfFarMorePeople) {
    const std::vector<Place> sidney = FindPlaces("Sidney");
    ASSERT_EQ(sidney.size(), 1u);
    const std::vector<Place> near = NearSpellings("Sidney", sidney.front());
    ASSERT_FALSE(near.empty());
    EXPECT_EQ(near.front().name, "Sydney");
    EXPECT_EQ(near.front().region, "New South Wales");
    EXPECT_TRUE(NearSpellings("Sidney, Ohio", sidney.front()).empty());
    const std::vector<Place> berlin = FindPlaces("Berlin");
    EXPECT_TRUE(NearSpellings("Berlin", berlin.front()).empty());
}

struct Nearest {
    const char* query;
    const char* first;   // the nearest name
    const char* second;  // and the next, if it matters
};

const Nearest kNearest[] = {
    {"Berln", "Berlin", "Bern"},                      // a letter left out; Bern a letter away too, smaller
    {"Frankfurt", "Frankfurt am Main", "Frankfurt (Oder)"},  // the gazetteer's word search
    {"Hanover, New Hampshire", "Hanover", "Hanover Park"},  // the name alone, in the search's order
    {"Sydnee", "Sydney", "Sydney"},
};

TEST(Gazetteer, NearestNamesOfAnUnknownName) {
    for (const Nearest& c : kNearest) {
        SCOPED_TRACE(c.query);
        const std::vector<Place> nearest = NearestNames(c.query, kNearestNames);
        ASSERT_GE(nearest.size(), 2u);
        EXPECT_LE(nearest.size(), kNearestNames);
        EXPECT_EQ(nearest[0].name, c.first);
        EXPECT_EQ(nearest[1].name, c.second);
    }
    EXPECT_EQ(NearestNames("Berln", 1).size(), 1u);
    // Nothing is near a name of no letters like any place's.
    EXPECT_TRUE(NearestNames("Qxqxqxqxqxqxqxqx", kNearestNames).empty());
    EXPECT_TRUE(NearestNames(" , ", kNearestNames).empty());
}

}  // namespace
}  // namespace vesperin
