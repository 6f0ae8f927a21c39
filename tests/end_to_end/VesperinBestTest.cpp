// vesperin best ranks the catalogue over a run; its totals are those of
// vesperin plan for the same targets, its targets file is one vesperin plan
// takes, and vesperin plan --best plans its first objects in rank order.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/CsvColumn.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::Column;
using testing::CsvRows;
using testing::ReadWholeFile;
using testing::RunProgram;
using testing::TemporaryDirectory;

// The tests run the built program in temporary folders and judge it by its exit status, its
// printed text and the files it leaves there. Most command lines are put together with Joined from
// the shared run below, so that best and plan get the same site and nights. The first test depends
// on the order of its runs: best leaves rank.csv and top.txt, and plan then reads top.txt from the
// same folder. Its plan --best run gets a second folder, where neither file can be found.
const std::vector<std::string> kRun = {"--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--name", "Berlin",
                                       "--start", "2027-03-01", "--nights", "30"};
// Passed both to best and to plan --best; the first five objects can be expected to agree only
// while the two get the same filters.
const std::vector<std::string> kGalaxies = {"--type", "galaxy", "--brighter-than", "10", "--fov", "120x80"};

// The first list is taken by value, so the shared constants stay as they are. Order is kept, which
// puts the subcommand first when {"best"} or {"plan"} is the innermost left operand.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// With and without a horizon profile (the README's sample): the profile cuts
// the ranking's hours as it cuts the plan's.
TEST(VesperinBest, TotalsAreThoseOfThePlanAndItsTargetsFileIsOneThePlanTakes) {
    const std::string backyard = std::string(VESPERIN_SOURCE_DIR) + "/horizon/data/backyard.hrz";
    // The empty list adds no option. Its type is written out because the loop's element type is
    // deduced from it; the braces of the second entry alone would give none.
    for (const std::vector<std::string>& sky : {std::vector<std::string>{}, {"--horizon", backyard}}) {
        SCOPED_TRACE(sky.empty() ? "no horizon" : "a horizon");
        const std::vector<std::string> run = Joined(kRun, sky);
        TemporaryDirectory folder;
        const testing::ProgramRun best = RunProgram(
            "vesperin", Joined(Joined({"best"}, run), Joined(kGalaxies, {"--csv", "rank.csv", "--targets-out", "top.txt"})),
            folder.path(), "");
        ASSERT_EQ(best.exitStatus, 0) << best.errors;
        // The top rank is pinned only for the open sky, since a profile cuts hours and may reorder
        // the objects.
        if (sky.empty()) {
            EXPECT_NE(best.output.find("\n   1  M 106 "), std::string::npos) << best.output;
        }
        EXPECT_NE(best.output.find("without a magnitude passed over"), std::string::npos);
        const std::vector<std::vector<std::string>> ranking = CsvRows(ReadWholeFile(folder.path() / "rank.csv"));
        // Row 0 is the header, so more than 10 rows means at least ten ranked objects.
        ASSERT_GT(ranking.size(), 10u);
        std::map<std::string, double> rankedMinutes;
        std::vector<std::string> order;
        for (std::size_t i = 1; i < ranking.size(); ++i) {
            const double hours = std::stod(ranking[i][Column(ranking[0], "usable_hours")]);
            // Rows are taken to stand in falling order of hours, so the first one without any ends
            // the part that the plan is expected to hold.
            if (hours <= 0) break;
            // Kept in minutes to compare with the plan's columns: 1.5 hours become 90.
            rankedMinutes[ranking[i][1]] = hours * 60;
            order.push_back(ranking[i][1]);
        }

        const testing::ProgramRun plan = RunProgram(
            "vesperin", Joined(Joined({"plan"}, run), {"--targets", "top.txt", "--csv"}), folder.path(), "");
        ASSERT_EQ(plan.exitStatus, 0) << plan.errors;
        const std::vector<std::vector<std::string>> nights = CsvRows(ReadWholeFile(folder.path() / "PLAN-TARGETS.CSV"));
        const std::vector<std::string>& header = nights[0];
        std::map<std::string, double> plannedMinutes;
        std::vector<std::string> planned;
        for (std::size_t i = 1; i < nights.size(); ++i) {
            const std::string& target = nights[i][Column(header, "target")];
            // A target has a row for each of several nights. A name is added only when it differs
            // from the last one, so M 106, M 106, M 82 gives two names, and a target whose rows
            // were split up would appear twice and fail the comparison with the ranking.
            if (planned.empty() || planned.back() != target) planned.push_back(target);
            // Summed over the nights, moon-free and usable moonlit time together are what the
            // ranking counts as usable hours.
            plannedMinutes[target] += std::stod(nights[i][Column(header, "moon_free_minutes")]) +
                                      std::stod(nights[i][Column(header, "usable_moonlit_minutes")]);
        }
        EXPECT_EQ(planned, order);
        // The tolerance comes to 15 minutes for the 30 nights. A name missing from the plan reads
        // as 0 minutes here.
        for (const std::string& name : order) {
            SCOPED_TRACE(name);
            // The plan's file rounds each night's moonlit minutes: half a minute a night.
            EXPECT_NEAR(plannedMinutes[name], rankedMinutes[name], 0.5 * 30);
        }

        // plan --best 5 with the same filters: the first five, in rank order.
        TemporaryDirectory second;
        const testing::ProgramRun top5 = RunProgram(
            "vesperin", Joined(Joined({"plan"}, run), Joined({"--best", "5", "--csv"}, kGalaxies)), second.path(), "");
        ASSERT_EQ(top5.exitStatus, 0) << top5.errors;
        std::vector<std::string> five;
        for (const auto& row : CsvRows(ReadWholeFile(second.path() / "PLAN-TARGETS.CSV"))) {
            // The header is skipped by its own text, "target", and the size check keeps row[1]
            // from being read in a shorter row.
            if (row.size() > 1 && row[1] != "target" && (five.empty() || five.back() != row[1])) five.push_back(row[1]);
        }
        EXPECT_EQ(five, std::vector<std::string>(order.begin(), order.begin() + 5));
    }
}

TEST(VesperinBest, EachMonthRankedOnItsOwnAndDoneObjectsLeftOut) {
    TemporaryDirectory folder;
    // One object is given by its catalogue number and one by its common name; Bode's Galaxy is M
    // 81.
    testing::WriteWholeFile(folder.path() / "done.txt", "M 106\nBode's Galaxy\n");
    // 2027 has 365 days, so the run ends with the night of December 31 and the last month is a
    // full one of 31 nights.
    const testing::ProgramRun run = RunProgram(
        "vesperin",
        {"best", "--lon", "13.4", "--lat", "52.5", "--tz", "Europe/Berlin", "--start", "2027-01-01", "--nights", "365",
         "--type", "galaxy", "--brighter-than", "10", "--per-month", "--top", "3", "--not-in", "done.txt"},
        folder.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    for (const char* month : {"\nJan 2027 (31 nights)\n", "\nJun 2027 (30 nights)\n", "\nDec 2027 (31 nights)\n"}) {
        EXPECT_NE(run.output.find(month), std::string::npos) << month;
    }
    EXPECT_EQ(run.output.find("M 106 "), std::string::npos);
    EXPECT_EQ(run.output.find("M 81 "), std::string::npos);
    // M 82 is not in the list and must stay, which shows that the filter removes the listed
    // objects and not the whole ranking.
    EXPECT_NE(run.output.find("M 82 "), std::string::npos);
    EXPECT_TRUE(fs::exists(folder.path() / "done.txt"));
    // With done.txt known to exist, a count of one means that best wrote no file of its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// Fewer objects with hours than asked for: the plan takes those, and says so.
TEST(VesperinBest, APlanOfFewerThanAskedSaysSo) {
    TemporaryDirectory folder;
    const testing::ProgramRun run = RunProgram(
        "vesperin", Joined(Joined({"plan"}, kRun), {"--best", "5", "--type", "planet", "--csv"}), folder.path(), "");
    // A shortfall is reported on the error stream but is no failure, so the status stays 0.
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    // In March 2027 Mars, Jupiter and Uranus stand 30 degrees high in Berlin's dark.
    EXPECT_EQ(run.errors, "vesperin plan: --best 5: 3 objects of the ranking have usable hours; the plan takes those\n");
    std::vector<std::string> planned;
    for (const auto& row : CsvRows(ReadWholeFile(folder.path() / "PLAN-TARGETS.CSV"))) {
        if (row.size() > 1 && row[1] != "target" && (planned.empty() || planned.back() != row[1])) planned.push_back(row[1]);
    }
    EXPECT_EQ(planned, (std::vector<std::string>{"Mars", "Jupiter", "Uranus"}));
}

TEST(VesperinBest, RefusesWhatItCannotTake) {
    const struct {
        std::vector<std::string> arguments;
        // Looked for as a part of the error text: "--top: " asks only that the option be named,
        // while the longer entries pin the wording too.
        const char* message;
    } cases[] = {
        {Joined(Joined({"best"}, kRun), {"--type", "galxy"}), "--type: 'galxy' is no kind of object; did you mean galaxy"},
        {Joined(Joined({"best"}, kRun), {"--fov", "120"}), "--fov: '120' is no field WxH in arcminutes"},
        {Joined(Joined({"best"}, kRun), {"--top", "0"}), "--top: "},
        {Joined(Joined({"best"}, kRun), {"--min-hours", "25"}), "--min-hours: "},
        {Joined(Joined({"plan"}, kRun), {"--type", "galaxy"}), "--type requires --best"},
        {Joined(Joined({"plan"}, kRun), {"--best", "5", "--target", "M31"}), "--target excludes --best"},
        {Joined(Joined({"plan"}, kRun), {"--best", "1001"}), "--best: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A new folder for each case, so that the emptiness check below speaks for that case
        // alone.
        TemporaryDirectory folder;
        const testing::ProgramRun run = RunProgram("vesperin", c.arguments, folder.path(), "");
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

}  // namespace
}  // namespace vesperin
