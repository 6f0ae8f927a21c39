#include "ranking/RankingText.h"

#include <gtest/gtest.h>

namespace vesperin {
namespace {

// A ranking of a year's months and two objects, made by hand.
Ranking YearOfTwo() {
    Ranking ranking;
    for (int m = 1; m <= 12; ++m) {
        ranking.months.push_back({2027, m});
        ranking.nights.push_back({2027, m, 1});
        ranking.monthOfNight.push_back(m - 1);
        ranking.middleOfMonth.push_back(std::size_t(m - 1));
    }
    ranking.middleNight = 6;
    RankedObject a;
    a.place.label = "M 81";
    a.commonName = "Bode's Galaxy";
    a.kind = "galaxy";
    a.magnitude = 7.89;
    a.majorAxisArcmin = 21.6;
    a.minorAxisArcmin = 11.2;
    a.months.assign(12, {});
    for (const int m : {0, 1, 2, 4, 10, 11}) a.months[std::size_t(m)].usableHours = 10;
    a.run = {60, 50, 2, 9.5, 83};
    RankedObject b;
    b.place.label = "NGC 1";
    b.kind = "galaxy";
    b.months.assign(12, {});
    ranking.objects = {a, b};
    return ranking;
}

TEST(RankingText, RowsShowTheMonthsInRunsAndOnlyObjectsWithHours) {
    const Ranking ranking = YearOfTwo();
    const std::vector<std::string> lines = RankingLines(ranking, "Home", 25, false);
    ASSERT_EQ(lines.size(), 6u);  // three heading lines, a blank, the columns, one row
    EXPECT_EQ(lines[0], "Best targets at Home, 12 nights from 2027-01-01 to 2027-12-01");
    // Runs of three months or more as a range, whole at the line's end; the
    // magnitude as the source's digits.
    EXPECT_EQ(lines[5].substr(lines[5].size() - 19), "Jan-Mar May Nov Dec");
    EXPECT_NE(lines[5].find(" 7.89 "), std::string::npos) << lines[5];
    EXPECT_NE(lines[5].find("21.6x11.2'"), std::string::npos) << lines[5];
    EXPECT_NE(lines[5].find("2027-03-01"), std::string::npos) << lines[5];  // the best night
    EXPECT_NE(lines[5].find("  01:23  "), std::string::npos) << lines[5];
    EXPECT_EQ(RankingTargets(ranking, 25), "# The best 1 targets of vesperin best, in rank order\nM 81\n");
    const std::string csv = RankingCsv(ranking);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "rank,name,common_name,kind,magnitude,major_arcmin,minor_arcmin,usable_hours,moon_free_hours,"
              "best_night,best_night_hours,months,transit");
    EXPECT_NE(csv.find("\r\n1,M 81,Bode's Galaxy,galaxy,7.89,21.60,11.20,60.000,50.000,2027-03-01,9.500,"
                       "Jan-Mar May Nov Dec,01:23\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n2,NGC 1,,galaxy,,,,0.000,0.000,,0.000,,\r\n"), std::string::npos) << csv;
}

// Each month a table of its own, of the objects with hours in it.
TEST(RankingText, EachMonthItsOwnTable) {
    const std::vector<std::string> lines = RankingLines(YearOfTwo(), "Home", 25, true);
    int tables = 0, rows = 0, empty = 0;
    for (const std::string& line : lines) {
        tables += line.rfind("Rank  ", 0) == 0;
        rows += line.rfind("   1  M 81", 0) == 0;
        empty += line == "   (no object has usable hours)";
    }
    EXPECT_EQ(tables, 12);
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(empty, 6);
}

}  // namespace
}  // namespace vesperin
