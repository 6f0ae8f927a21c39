// A place in words: as a plan's header names it, and in the table of
// candidates that vesperin places and a refused --place show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/PlaceText.h"

namespace vesperin {
namespace {

// Made-up places, one per quarter of the globe, and the edges of rounding.
TEST(PlaceText, FoundNamesHemispheresToTwoDecimals) {
    const struct {
        Place place;
        const char* found;
    } cases[] = {
        {{"Sydney", "New South Wales", "Australia", "AU", "Australia/Sydney", 151.2073, -33.8678, 1},
         "Sydney, New South Wales, Australia: 151.21 E, 33.87 S, Australia/Sydney"},
        {{"Hanover", "Maryland", "United States of America", "US", "America/New_York", -76.7241, 39.1929, 1},
         "Hanover, Maryland, United States of America: 76.72 W, 39.19 N, America/New_York"},
        {{"Tema", "", "Ghana", "GH", "Africa/Accra", -0.001, -0.004, 1}, "Tema, Ghana: 0.00 E, 0.00 N, Africa/Accra"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceFound(c.place), c.found);
}

TEST(PlaceText, DegreesAsTheOptionsTakeThem) {
    const struct {
        double degrees;
        const char* text;
    } cases[] = {{13.41053, "13.4105"}, {-33.86786, "-33.8679"}, {-33.86784, "-33.8678"},
                 {-180, "-180.0000"},  {-0.00004, "0.0000"},   {0, "0.0000"}};
    for (const auto& c : cases) EXPECT_EQ(DegreesText(c.degrees), c.text) << c.degrees;
}

TEST(PlaceText, TableInColumnsOfCharactersWithOutsideTextShown) {
    const std::vector<Place> places = {
        {"São Paulo", "São Paulo", "Brazil", "BR", "America/Sao_Paulo", -46.6361, -23.5475, 10021295},
        {"Bern\x1b[2J", "Canton of Bern", "Switzerland", "CH", "Europe/Zurich", 7.4474, 46.9481, 121631},
    };
    const std::vector<std::string> lines = PlaceTable(places);
    const std::vector<std::string> expected = {
        "Name       Region          Country      Population  Longitude  Latitude  Zone",
        "São Paulo  São Paulo       Brazil         10021295   -46.6361  -23.5475  America/Sao_Paulo",
        "Bern^[[2J  Canton of Bern  Switzerland      121631     7.4474   46.9481  Europe/Zurich",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace vesperin
