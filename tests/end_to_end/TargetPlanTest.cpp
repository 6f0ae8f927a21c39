// A target's table in PLAN.TXT against its rows of PLAN-TARGETS.CSV, through
// the real program: the title's words agree with the nights' figures (far
// from 2000 too, where the apparent place has moved degrees from the J2000
// one), no span is shorter than a minute, and the sky at the target is the
// same figure in both.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

using testing::RunProgram;
using testing::TemporaryDirectory;

struct TargetRun {
    std::vector<std::string> text;                    // PLAN.TXT's lines
    std::vector<std::map<std::string, std::string>> rows;  // PLAN-TARGETS.CSV by heading
};

TargetRun PlanTargets(const std::vector<std::string>& options, int nights = 5) {
    TemporaryDirectory folder;
    std::vector<std::string> arguments = {"plan", "--lon", "0", "--zone", "0", "--nights", std::to_string(nights), "--csv"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const testing::ProgramRun run = RunProgram("vesperin", arguments, folder.path(), "");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    TargetRun result;
    std::istringstream text(testing::ReadWholeFile(folder.path() / "PLAN.TXT"));
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.text.push_back(line);
    }
    const auto rows = testing::CsvRows(testing::ReadWholeFile(folder.path() / "PLAN-TARGETS.CSV"));
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < rows[0].size() && c < rows[r].size(); ++c) row[rows[0][c]] = rows[r][c];
        result.rows.push_back(row);
    }
    return result;
}

// The title line of a target and its table's lines.
std::vector<std::string> TargetTable(const TargetRun& run, const std::string& label, std::string& title) {
    std::vector<std::string> table;
    for (std::size_t i = 0; i + 1 < run.text.size(); ++i) {
        if (!run.text[i].empty() || run.text[i + 1].rfind(label + ": ", 0) != 0) continue;
        title = run.text[i + 1];
        // Past the notes on the columns (with a horizon profile) and the heading.
        std::size_t heading = i + 2;
        while (heading < run.text.size() && heading < i + 5 && run.text[heading].rfind("Date ", 0) != 0) ++heading;
        if (heading >= run.text.size() || run.text[heading].rfind("Date ", 0) != 0) break;
        for (std::size_t j = heading + 1; j < run.text.size() && std::isdigit(static_cast<unsigned char>(run.text[j][0]));
             ++j) {
            table.push_back(run.text[j]);
        }
        break;
    }
    return table;
}

TEST(TargetPlan, TitleAgreesWithTheNights) {
    // Trees 60 degrees high all round: what stands at or above 30 degrees
    // in the dark but never above 60 is hidden on every night.
    testing::TemporaryDirectory profiles;
    const std::string trees = (profiles.path() / "trees.hrz").string();
    testing::WriteWholeFile(trees, "0 60\n");
    const struct {
        std::vector<std::string> options;
        const char* title;
        bool table;
    } cases[] = {
        // Titled "never reaches 30 degrees" with no table, while the
        // spreadsheet had 116 minutes a night.
        {{"--lat", "52.5", "--start", "2500-09-20", "--target", "00:00:00 -09:00:00"},
         "00:00:00 -09:00:00: at or above 30 degrees in the dark", true},
        {{"--lat", "40", "--start", "2075-09-20", "--target", "0.5 -20.2"}, "0.5 -20.2: at or above 30 degrees in the dark",
         true},
        // Titled "above 30 degrees all day and night" at a lowest of 29.7.
        {{"--lat", "40", "--start", "2075-09-20", "--target", "180 80.1"}, "180 80.1: at or above 30 degrees in the dark",
         true},
        {{"--lat", "52.5", "--start", "1620-03-01", "--target", "0 -7.2"}, "0 -7.2: never reaches 30 degrees at this site",
         false},
        {{"--lat", "40", "--start", "2480-12-01", "--target", "0 78.9"},
         "0 78.9: above 30 degrees all day and night (circumpolar)", true},
        // Titled "at or above 30 degrees" with 00:00 high on every night,
        // the profile hiding it: its table still says how long.
        {{"--lat", "52.5", "--start", "2024-03-01", "--horizon", trees, "--target", "150 20"},
         "150 20: never reaches 30 degrees in the open sky of the horizon in the dark of these nights", true},
        {{"--lat", "52.5", "--start", "2024-03-01", "--horizon", trees, "--target", "Jupiter"},
         "Jupiter: never at or above 30 degrees in the open sky of the horizon with the sun 6 degrees or more below "
         "the horizon in these nights",
         true},
        // Above the trees near its transit: the title as before.
        {{"--lat", "52.5", "--start", "2024-03-01", "--horizon", trees, "--target", "150 50"},
         "150 50: at or above 30 degrees in the dark", true},
        // Midsummer at 69.6 degrees north: titled "at or above 30 degrees in
        // the dark" over a table of none, and a planet "never above the
        // horizon", while the sun never set.
        {{"--lat", "69.6", "--start", "2024-06-10", "--target", "250 36"}, "250 36: no dark time in these nights", true},
        {{"--lat", "69.6", "--start", "2024-06-10", "--target", "60 80"},
         "60 80: above 30 degrees all day and night (circumpolar), but no dark time in these nights", true},
        {{"--lat", "69.6", "--start", "2024-06-10", "--target", "Jupiter"},
         "Jupiter: the sun never 6 degrees or more below the horizon in these nights", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const TargetRun run = PlanTargets(c.options);
        std::string title;
        const std::vector<std::string> table = TargetTable(run, c.options.back(), title);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(table.size(), c.table ? run.rows.size() : 0u);
        int highMinutes = 0;
        for (const auto& row : run.rows) highMinutes += std::stoi(row.at("high_dark_minutes"));
        // A target titled as never reaching the limit is high on no night;
        // one hidden by the profile is so for some of its dark time.
        const bool never = std::string(c.title).find("never") != std::string::npos ||
                           std::string(c.title).find("no dark time") != std::string::npos;
        if (never) {
            EXPECT_EQ(highMinutes, 0);
        } else {
            EXPECT_GT(highMinutes, 0);
        }
        if (std::string(c.title).find("open sky") != std::string::npos) {
            int hiddenMinutes = 0;
            for (const auto& row : run.rows) hiddenMinutes += std::stoi(row.at("hidden_minutes"));
            EXPECT_GT(hiddenMinutes, 0);
            EXPECT_EQ(run.rows.at(0).at("reach"), "never reaches the limit in the open sky of the horizon");
        }
    }
}

// Targets at every two hours of right ascension at three declinations, a
// month at 52.5 N: a span's ends differ, the time above the limit covers
// the longest free span, and the table's Sky is the spreadsheet's.
TEST(TargetPlan, NoSliversAndOneSky) {
    std::vector<std::string> options = {"--lat", "52.5", "--start", "2024-03-01"};
    for (int ra = 0; ra < 360; ra += 30) {
        for (int dec : {-10, 20, 50}) {
            options.insert(options.end(), {"--target", std::to_string(ra) + " " + std::to_string(dec)});
        }
    }
    const TargetRun run = PlanTargets(options, 30);
    ASSERT_EQ(run.rows.size(), 30u * 36u);
    int skies = 0;
    for (const auto& row : run.rows) {
        SCOPED_TRACE(row.at("date") + " " + row.at("target"));
        const std::string& start = row.at("longest_moon_free_start");
        const std::string& end = row.at("longest_moon_free_end");
        if (!start.empty()) {
            EXPECT_NE(start, end);
        }
        const int high = std::stoi(row.at("high_dark_minutes"));
        const int free = std::stoi(row.at("moon_free_minutes"));
        EXPECT_LE(free, high);
        EXPECT_EQ(row.at("moon_separation").empty(), high == 0);
        EXPECT_EQ(row.at("sky_brightness_at_target").empty(), high == 0);
        if (high > 0) {
            // The moonless sky at 30 degrees or more is within 0.6 mag of the
            // zenith's 21.6; the moon only brightens it.
            const double sky = std::stod(row.at("sky_brightness_at_target"));
            EXPECT_LE(sky, 21.6);
            if (free == high) {
                EXPECT_GE(sky, 21.0);
            }
            ++skies;
        }
    }
    EXPECT_GT(skies, 300);
    // The table's Sky column (the last) is the spreadsheet's, to a tenth.
    std::string title;
    const std::vector<std::string> table = TargetTable(run, "0 50", title);
    ASSERT_EQ(table.size(), 30u);
    std::vector<const std::map<std::string, std::string>*> rows;
    for (const auto& row : run.rows) {
        if (row.at("target") == "0 50") rows.push_back(&row);
    }
    ASSERT_EQ(rows.size(), 30u);
    for (std::size_t k = 0; k < table.size(); ++k) {
        const std::string shown = table[k].substr(table[k].find_last_of(' ') + 1);
        const std::string& cell = rows[k]->at("sky_brightness_at_target");
        if (cell.empty()) {
            EXPECT_EQ(shown, "--");
        } else {
            EXPECT_NEAR(std::stod(shown), std::stod(cell), 0.051) << table[k];
        }
    }
}

}  // namespace
}  // namespace vesperin
