// vesperin targets lists the catalogue's objects; vesperin plan takes
// targets by name, by place and from a file, and refuses what it cannot
// take with the nearest names, writing nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::RunProgram;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;

// The queries differ in case from the names they must find: "andromeda" has to list Andromeda
// Galaxy, and "NEBULA" has to match as well.
TEST(VesperinTargets, ListsTheMatchingObjects) {
    TemporaryDirectory folder;
    const testing::ProgramRun run = RunProgram("vesperin", {"targets", "andromeda"}, folder.path(), "");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // The committed file's M 31: 10.684792 41.269056, magnitude 4.36.
    EXPECT_TRUE(std::regex_search(
        run.output, std::regex("\nM 31 +Andromeda Galaxy +galaxy +4\\.36 +00:42:44 +\\+41:16:09\n")))
        << run.output;
    // Words of a name, as many as typed.
    const testing::ProgramRun orion = RunProgram("vesperin", {"targets", "orion", "NEBULA"}, folder.path(), "");
    EXPECT_EQ(orion.exitStatus, 0);
    // The newline before and the two spaces after tie the match to a whole designation at the
    // start of a line, so a longer number such as M 420 would not pass for M 42.
    EXPECT_NE(orion.output.find("\nM 42  "), std::string::npos) << orion.output;
    // Both listings ran in this folder, so this one check covers the two of them.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// Every line's right ascension starts in the same column, whatever the
// widths of the names before it.
TEST(VesperinTargets, ColumnsAreAligned) {
    TemporaryDirectory folder;
    const testing::ProgramRun run = RunProgram("vesperin", {"targets", "M 4"}, folder.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const std::vector<std::string> lines = Lines(run.output);
    // Stops the test here on a short listing, which also makes lines[0] below safe to read.
    ASSERT_GT(lines.size(), 10u);  // M 4, M 40 to M 49 and more
    // The heading sets the expected column. Were it to lack this title, find would give npos and
    // each row below would fail.
    const std::size_t column = lines[0].find("RA J2000");
    // Anchored at the line's end, so digits within a name cannot match. The match begins at the
    // right ascension, which makes its position the column to compare.
    const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2}  [+-][0-9]{2}:[0-9]{2}:[0-9]{2}$");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::smatch found;
        ASSERT_TRUE(std::regex_search(lines[i], found, time)) << lines[i];
        EXPECT_EQ(std::size_t(found.position(0)), column) << lines[i];
    }
}

// A well-formed query that finds nothing ends with status 1, while an empty or absent query is a
// usage error with status 2.
TEST(VesperinTargets, NoMatchIsStatusOne) {
    TemporaryDirectory folder;
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* errors;
    } cases[] = {
        {{"targets", "zzzz"}, 1, "vesperin targets: no object of the catalogue has 'zzzz' in its names\n"},
        {{"targets", "andromeda galxy"}, 1,
         "vesperin targets: no object of the catalogue has 'andromeda galxy' in its names; did you mean Andromeda "
         "Galaxy?\n"},
        // Outside text is shown, never sent to the terminal raw.
        {{"targets", "\x1b[2J"}, 1, "vesperin targets: no object of the catalogue has '^[[2J' in its names\n"},
        {{"targets", " "}, 2, "vesperin targets: an empty query\n"},
        {{"targets"}, 2, "vesperin targets: query is required\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const testing::ProgramRun run = RunProgram("vesperin", c.arguments, folder.path(), "");
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.output, "");
        // Compares only the beginning, so more text may follow. The newline ending each expected
        // text still fixes where the message itself stops.
        EXPECT_EQ(run.errors.substr(0, std::string(c.errors).size()), c.errors);
    }
}

// Begins with the subcommand, so whatever is appended is read as options of plan. There is no
// --dir, so the plan goes to the folder the program runs in.
const std::vector<std::string> kSite = {"plan", "--lon", "-100", "--lat", "40", "--zone", "-7", "--start",
                                        "1990-01-01", "--nights", "5"};

// Works on a copy, so one case's options never reach the next.
std::vector<std::string> Plan(const std::vector<std::string>& more) {
    std::vector<std::string> arguments = kSite;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(VesperinTargets, PlanTakesTargets) {
    TemporaryDirectory lists;
    // The list mixes a comment line, a blank line and a comment after coordinates, all of which
    // must be accepted.
    WriteWholeFile(lists.path() / "tonight.txt", "# tonight\nM 31\n\n05:35:17 -05:23:28  # the Trapezium\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--target", "M31", "--target", "Orion Nebula"},
        {"--target", "05:35:17 -05:23:28", "--target", "83.82 -5.39"},
        {"--ra", "05:35:17", "--dec", "-05:23:28", "--target-name", "Trapezium"},
        {"--dec=-05:23:28", "--ra=83.82"},
        {"--targets", (lists.path() / "tonight.txt").string(), "--max-airmass", "2"},
        {"--target", "ngc 7000", "--min-altitude", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[1]);
        // A new folder for each case, so the PLAN.TXT found below can only come from this run.
        TemporaryDirectory plan;
        const testing::ProgramRun run = RunProgram("vesperin", Plan(c), plan.path(), "");
        EXPECT_EQ(run.exitStatus, 0) << run.errors;
        EXPECT_TRUE(fs::exists(plan.path() / "PLAN.TXT"));
    }
}

// The targets of a plan as PLAN-TARGETS.CSV names them, each once, in order.
std::vector<std::string> PlannedTargets(const fs::path& folder) {
    std::vector<std::string> targets;
    const std::vector<std::string> rows = Lines(testing::ReadWholeFile(folder / "PLAN-TARGETS.CSV"));
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::size_t start = rows[i].find(',') + 1;
        const std::string target = rows[i].substr(start, rows[i].find(',', start) - start);
        if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
    }
    return targets;
}

// A word that one object's common names hold names it; whole words only.
TEST(VesperinTargets, PlanTakesAWordOfOneObjectsCommonNames) {
    const struct {
        const char* typed;
        const char* planned;  // the catalogue's name, and its common names in the committed file
    } cases[] = {
        {"Lagoon", "M 8"},        // Lagoon Nebula
        {"veil", "NGC 6960"},     // Veil Nebula
        {"WHIRLPOOL", "M 51"},    // Whirlpool Galaxy
        {"Ring", "M 57"},         // Ring Nebula
        {"Beehive", "M 44"},      // Beehive, Praesepe Cluster
        {"h Persei", "NGC 869"},  // h Persei Cluster
        {"Wild Duck", "M 11"},    // Amas de l'Ecu de Sobieski, Wild Duck Cluster
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TemporaryDirectory plan;
        const testing::ProgramRun run = RunProgram("vesperin", Plan({"--target", c.typed, "--csv"}), plan.path(), "");
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(PlannedTargets(plan.path()), std::vector<std::string>{c.planned});
    }
    // "Duck" is in "Wild Duck Cluster"; "Duc" is in no name as a word.
    TemporaryDirectory plan;
    const testing::ProgramRun part = RunProgram("vesperin", Plan({"--target", "Duc"}), plan.path(), "");
    EXPECT_EQ(part.exitStatus, 2);
}

// The same target twice, by another of its names, a place typed the same
// or a repeated line, is planned once and said on standard error.
TEST(VesperinTargets, TheSameTargetTwiceIsPlannedOnce) {
    TemporaryDirectory lists;
    WriteWholeFile(lists.path() / "list.txt", "M 31\nM 33\nM 31\n");
    const std::string list = (lists.path() / "list.txt").string();
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> planned;
        std::string errors;
    } cases[] = {
        {{"--target", "M42", "--target", "Orion Nebula"},
         {"M 42"},
         "vesperin plan: M 42 is named 2 times (--target M42, --target Orion Nebula): planned once\n"},
        {{"--target", "M31", "--target", "NGC 224", "--target", "Andromeda Galaxy", "--target", "M 33"},
         {"M 31", "M 33"},
         "vesperin plan: M 31 is named 3 times (--target M31, --target NGC 224, --target Andromeda Galaxy): planned "
         "once\n"},
        {{"--targets", list},
         {"M 31", "M 33"},
         "vesperin plan: M 31 is named 2 times (--targets " + list + " twice): planned once\n"},
        {{"--target", "83.82 -5.39", "--ra", "83.82", "--dec", "-5.39", "--target-name", "Trapezium"},
         {"83.82 -5.39"},
         "vesperin plan: 83.82 -5.39 is named 2 times (--target 83.82 -5.39, --ra 83.82 --dec -5.39): planned once\n"},
        // Bodies of the solar system by their own names.
        {{"--target", "Jupiter", "--target", "Saturn", "--target", "jupiter"},
         {"Jupiter", "Saturn"},
         "vesperin plan: Jupiter is named 2 times (--target Jupiter, --target jupiter): planned once\n"},
        {{"--target", "Moon", "--target", "Mars"}, {"Moon", "Mars"}, ""},
        // Places near each other are not one.
        {{"--target", "83.82 -5.39", "--target", "83.82 -5.38"}, {"83.82 -5.39", "83.82 -5.38"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[1]);
        TemporaryDirectory plan;
        std::vector<std::string> options = c.options;
        options.push_back("--csv");
        const testing::ProgramRun run = RunProgram("vesperin", Plan(options), plan.path(), "");
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(PlannedTargets(plan.path()), c.planned);
    }
}

TEST(VesperinTargets, PlanRefusesWhatItCannotTake) {
    TemporaryDirectory lists;
    WriteWholeFile(lists.path() / "list.txt", "M 31\nM311\n");
    const std::string list = (lists.path() / "list.txt").string();
    const struct {
        std::vector<std::string> options;
        int status;
        std::string errors;  // what standard error begins with
    } cases[] = {
        {{"--target", "M311"}, 2, "vesperin plan: --target: no object 'M311' in the catalogue; did you mean M 31, M 11?"},
        // Suggestions in the listing's order: the objects whose names hold the
        // text first, Messier objects among them first.
        {{"--target", "M 31", "--target", "Orion Nebul"}, 2,
         "vesperin plan: --target: no object 'Orion Nebul' in the catalogue; did you mean M 42 (Great Orion Nebula, "
         "Orion Nebula)?"},
        {{"--target", "lagoo"}, 2,
         "vesperin plan: --target: no object 'lagoo' in the catalogue; did you mean M 8 (Lagoon Nebula)?\n"},
        // A word several objects' common names hold: they are listed, Messier's first.
        {{"--target", "orion"}, 2,
         "vesperin plan: --target: 'orion' is in the common names of 2 objects: M 42 (Great Orion Nebula, Orion "
         "Nebula), IC 434 (Flame Nebula, Orion B); give the one meant by its name\n"},
        {{"--target", "Nebula"}, 2, "vesperin plan: --target: 'Nebula' is in the common names of 54 objects: M 42 "},
        // Names the catalogue lacks, with what it has instead.
        {{"--target", "Crab"}, 2, "vesperin plan: --target: no object 'Crab' in the catalogue; the Crab Nebula is M 1\n"},
        {{"--target", "Double Cluster"}, 2,
         "vesperin plan: --target: no object 'Double Cluster' in the catalogue; the Double Cluster is NGC 869 and NGC "
         "884\n"},
        {{"--target", "C 14"}, 2,
         "vesperin plan: --target: no object 'C 14' in the catalogue; it has no Caldwell numbers: give the object's "
         "NGC or IC number\n"},
        {{"--target", "M", "31"}, 2, "vesperin plan: The following argument was not expected: 31"},
        {{"--target", "24:00:00 +10"}, 2, "vesperin plan: --target: '24:00:00' is no right ascension"},
        {{"--min-altitude", "95"}, 2, "vesperin plan: --min-altitude: 95 is outside 0 to 90 degrees"},
        {{"--min-altitude", "20", "--max-airmass", "2"}, 2, "vesperin plan: --min-altitude excludes --max-airmass"},
        {{"--max-airmass", "0.5"}, 2, "vesperin plan: --max-airmass: 0.5 is outside 1 to 40"},
        {{"--ra", "05:35:17"}, 2, "vesperin plan: --ra requires --dec"},
        {{"--target-name", "Trapezium"}, 2, "vesperin plan: --target-name requires --ra"},
        {{"--ra", "05:35:17", "--dec", "-95"}, 2, "vesperin plan: --dec: '-95' is no declination"},
        // A file's lines are data: a refused one is a file error, with its line.
        {{"--targets", list}, 1,
         "vesperin plan: " + list + ":2: no object 'M311' in the catalogue; did you mean M 31, M 11?\n"},
        {{"--targets", "none.txt"}, 1, "vesperin plan: File not found: none.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + c.options[1]);
        TemporaryDirectory plan;
        const testing::ProgramRun run = RunProgram("vesperin", Plan(c.options), plan.path(), "");
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.errors.substr(0, c.errors.size()), c.errors) << run.errors;
        if (c.status == 2) {
            EXPECT_NE(run.errors.find("Usage: vesperin plan"), std::string::npos);
        }
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(fs::is_empty(plan.path()));
    }
}

// A file of targets is read as every input is: a byte-order mark before
// its first line is passed over, a FIFO without a writer reads as empty
// (no hang), a device or a directory gives the system's reason (no
// gigabyte read), a file that may not be read says so; more targets than a
// plan takes are refused as a usage error, with a way to fewer.
TEST(VesperinTargets, FileOfTargetsIsReadAsEveryInputIs) {
    TemporaryDirectory lists;
    fs::permissions(lists.path(), fs::perms::all);
    WriteWholeFile(lists.path() / "bom.txt", "\xEF\xBB\xBFM 31\r\nM 42\r\n");
    std::string many;
    for (int i = 0; i < 1001; ++i) many += "M 31\n";
    WriteWholeFile(lists.path() / "many.txt", many);
    WriteWholeFile(lists.path() / "most.txt", many.substr(5));
    ASSERT_EQ(::mkfifo((lists.path() / "fifo").c_str(), 0644), 0);
    fs::create_directory(lists.path() / "folder");
    WriteWholeFile(lists.path() / "secret.txt", "M 31\n");
    fs::permissions(lists.path() / "secret.txt", fs::perms::owner_read | fs::perms::owner_write);
    const std::string asNobody = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const auto in = [&](const char* name) { return (lists.path() / name).string(); };
    const struct {
        std::string file;
        bool nobody;
        int status;
        std::string errors;  // what standard error begins with
        const char* planHolds;
    } cases[] = {
        {in("bom.txt"), false, 0, "", "\r\nM 42: "},
        {in("most.txt"), false, 0, "", "\r\nM 31: "},
        {in("fifo"), false, 0, "", "\r\nDate "},
        {"/dev/zero", false, 1, "vesperin plan: File too large: /dev/zero\n", nullptr},
        {in("folder"), false, 1, "vesperin plan: Is a directory: " + in("folder") + "\n", nullptr},
        {in("secret.txt"), true, 1, "vesperin plan: Permission denied: " + in("secret.txt") + "\n", nullptr},
        {in("many.txt"), false, 2,
         "vesperin plan: --target, --targets: 1001 targets, more than the 1000 a plan takes; rank the catalogue with "
         "vesperin best and plan its first ones (vesperin plan --best N), or name the ones to plan (vesperin targets "
         "lists the catalogue's)\n",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.nobody && asNobody.empty()) continue;  // the file is the user's own: readable
        TemporaryDirectory plan;
        fs::permissions(plan.path(), fs::perms::all);
        const testing::ProgramRun run = RunProgram("vesperin", plan.path(), "",
                                                   "timeout 20 " + std::string(c.nobody ? asNobody : ""),
                                                   Plan({"--targets", c.file}));
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.errors.substr(0, c.errors.size()), c.errors) << run.errors;
        if (c.planHolds) {
            EXPECT_NE(testing::ReadWholeFile(plan.path() / "PLAN.TXT").find(c.planHolds), std::string::npos);
        } else {
            EXPECT_TRUE(fs::is_empty(plan.path()));
        }
    }
}

// A name of any length is looked up and refused in the time a short one
// takes: a text far longer than every name known has no near one, so it is
// compared with none (a megabyte line of a file of targets took minutes).
// The refusal echoes the text cut short.
TEST(VesperinTargets, ALongNameIsRefusedAndEchoedCutShort) {
    TemporaryDirectory folder;
    const std::string line(1 << 20, 'M');
    WriteWholeFile(folder.path() / "long.txt", line + "\n");
    const std::string typed(100000, 'q');  // within the system's limit on one argument
    const std::string echo = std::string(60, 'q') + "...'";
    const std::vector<std::string> site = {"plan", "--lon", "10", "--lat", "50", "--start", "2024-01-01",
                                           "--nights", "5"};
    const auto with = [&site](std::vector<std::string> more) {
        std::vector<std::string> arguments = site;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string errors;
    } cases[] = {
        {with({"--zone", "1", "--targets", "long.txt"}), 1,
         "vesperin plan: long.txt:1: no object '" + std::string(60, 'M') + "...' in the catalogue\n"},
        {with({"--zone", "1", "--target", typed}), 2,
         "vesperin plan: --target: no object '" + echo + " in the catalogue\n"},
        {with({"--tz", typed}), 2, "vesperin plan: --tz: no zone '" + echo + " in the tz database\n"},
        {{"plan", "--place", typed}, 2, "vesperin plan: --place: no place '" + echo + " in the gazetteer\n"},
        {{"places", typed}, 1, "vesperin places: no place '" + echo + " in the gazetteer\n"},
        {{"targets", typed}, 1, "vesperin targets: no object of the catalogue has '" + echo + " in its names\n"},
        {{"plan", "--" + typed}, 2, "vesperin plan: unknown option --" + std::string(58, 'q') + "...\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[c.arguments.size() - 2]);
        const testing::ProgramRun run = RunProgram("vesperin", c.arguments, folder.path(), "");
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(run.errors.substr(0, c.errors.size()), c.errors) << run.errors.substr(0, 300);
        EXPECT_LT(run.errors.size(), 400u);
    }
}

}  // namespace
}  // namespace vesperin
