// Targets from their texts: names and places, the catalogue read only for a
// name, and files of targets with their refusals naming the line.

#include "targets/Target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/Angles.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

// Drives TargetFinder through its two entries: Find turns one text into a TargetPlace, and
// ReadFile does so for a file of lines, adding to the caller's vector. Find answers Found, Refused
// or Unreadable; a refusal's reason comes back in a string, an unreadable catalogue in the
// RunError. ReadFile answers with a bool and puts its reasons, those for a bad line too, in the
// RunError. Each test makes its own finders over the committed catalogue or over a path that does
// not exist, so no test leans on what another has loaded.
const std::vector<std::string> kCommitted = {VESPERIN_SOURCE_DIR "/targets/data/catalogue.tsv"};

TEST(Target, NamesAndPlaces) {
    const struct {
        const char* text;
        // Only a typed place takes this label; when it is empty, the place is labelled with its
        // own text.
        const char* label;  // given beside it (--target-name)
        const char* shown;  // the place's label
        // The last row by hand: 05:35:17 is (5 + 35/60 + 17/3600) * 15 = 83.820833 degrees, and
        // -05:23:28 is -(5 + 23/60 + 28/3600) = -5.391111.
        double rightAscensionDegrees, declinationDegrees;  // the committed file's, or as typed
    } cases[] = {
        {"M31", "", "M 31", 10.684792, 41.269056},
        {"Orion Nebula", "", "M 42", 83.818667, -5.389667},
        {" ngc 7000 ", "", "NGC 7000", 314.821417, 44.528778},
        // A name's label is the catalogue's, whatever is given beside it.
        {"M 45", "Seven Sisters", "M 45", 56.85, 24.116667},
        {"10.6847 41.2687", "", "10.6847 41.2687", 10.6847, 41.2687},
        {"05:35:17 -05:23:28", "Trapezium", "Trapezium", 83.820833, -5.391111},
    };
    // One finder serves all the rows, while the place and texts are fresh in each, so nothing left
    // from the row before can pass a check.
    TargetFinder finder(kCommitted);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TargetPlace place;
        std::string refusal;
        RunError error;
        // An assertion, because the checks below read the place, which is filled only when the
        // target is found.
        ASSERT_EQ(finder.Find(c.text, c.label, place, refusal, error), TargetOutcome::Found) << refusal;
        EXPECT_EQ(place.label, c.shown);
        // The place is in radians and the table in degrees. The tolerance covers the table's six
        // decimals: 83.820833 stands for 83.8208333..., 0.0000003 away.
        EXPECT_NEAR(place.rightAscensionRadians / kDegreesToRadians, c.rightAscensionDegrees, 1e-6);
        EXPECT_NEAR(place.declinationRadians / kDegreesToRadians, c.declinationDegrees, 1e-6);
    }
}

// The planets and the Moon by name in any case, before the catalogue (which
// holds no object of those names) and without reading it; a part of a
// name is no body ("jup" is looked up in the catalogue).
TEST(Target, PlanetsAndTheMoon) {
    const struct {
        const char* text;
        const char* shown;
        TargetKind kind;
        // The Moon's rows hold Mercury only because the field needs a value; it is the default of
        // TargetPlace and is not compared.
        Planet planet;
    } cases[] = {
        {"Jupiter", "Jupiter", TargetKind::Planet, Planet::Jupiter},
        {"mercury", "Mercury", TargetKind::Planet, Planet::Mercury},
        {" NEPTUNE ", "Neptune", TargetKind::Planet, Planet::Neptune},
        {"sAtUrN", "Saturn", TargetKind::Planet, Planet::Saturn},
        {"moon", "Moon", TargetKind::Moon, Planet::Mercury},
        {"MOON", "Moon", TargetKind::Moon, Planet::Mercury},
    };
    // With no file at this path, a lookup that got as far as the catalogue would be Unreadable, so
    // Found shows that the bodies are matched first.
    TargetFinder finder({"/nonexistent/catalogue.tsv"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TargetPlace place;
        std::string refusal;
        RunError error;
        ASSERT_EQ(finder.Find(c.text, "", place, refusal, error), TargetOutcome::Found) << refusal << error.message;
        EXPECT_EQ(place.label, c.shown);
        EXPECT_EQ(place.kind, c.kind);
        if (c.kind == TargetKind::Planet) {
            EXPECT_EQ(place.planet, c.planet);
        }
        EXPECT_TRUE(place.SolarSystem());
    }
    // The committed catalogue is needed here: "jup" has to be looked up and missed to be Refused,
    // where the finder above would give Unreadable.
    TargetFinder catalogue(kCommitted);
    TargetPlace place;
    std::string refusal;
    RunError error;
    EXPECT_EQ(catalogue.Find("jup", "", place, refusal, error), TargetOutcome::Refused);
    ASSERT_EQ(catalogue.Find("M 31", "", place, refusal, error), TargetOutcome::Found);
    EXPECT_FALSE(place.SolarSystem());
}

TEST(Target, RefusedTexts) {
    const struct {
        const char* text;
        // The whole text, compared exactly. "M 311" is one edit from both M 31 and M 11, hence the
        // two suggestions; with no near name the question is left out.
        const char* refusal;
    } cases[] = {
        {"M 311", "no object 'M 311' in the catalogue; did you mean M 31, M 11?"},
        {"zzzzzzzzzz", "no object 'zzzzzzzzzz' in the catalogue"},
        {"  ", "an empty target names no object"},
        {"25:00:00 +10:00:00",
         "'25:00:00' is no right ascension (HH:MM:SS, hours 0 to 23, or decimal degrees, 0 to 360)"},
        {"10 95", "'95' is no declination (+DD:MM:SS or decimal degrees, -90 to +90)"},
    };
    TargetFinder finder(kCommitted);
    for (const auto& c : cases) {
        TargetPlace place;
        std::string refusal;
        RunError error;
        EXPECT_EQ(finder.Find(c.text, "", place, refusal, error), TargetOutcome::Refused) << c.text;
        EXPECT_EQ(refusal, c.refusal);
    }
}

// A place needs no catalogue; a name cannot do without it.
TEST(Target, OnlyNamesReadTheCatalogue) {
    // The same finder takes both texts: the place succeeds though the path is missing, and only
    // the name after it brings the error up.
    TargetFinder finder({"/no/such/catalogue.tsv"});
    TargetPlace place;
    std::string refusal;
    RunError error;
    EXPECT_EQ(finder.Find("05:35:17 -05:23:28", "", place, refusal, error), TargetOutcome::Found);
    EXPECT_EQ(finder.Find("M 31", "", place, refusal, error), TargetOutcome::Unreadable);
    EXPECT_EQ(error.message, "File not found");
    EXPECT_EQ(error.subject, "/no/such/catalogue.tsv");
}

TEST(Target, FileOfTargets) {
    testing::TemporaryDirectory folder;
    const std::string path = (folder.path() / "tonight.txt").string();
    // Six lines give three targets: the comment line, the empty one and the one with only a tab
    // add none, and the third target loses its blanks, its comment and the carriage return.
    testing::WriteWholeFile(path,
                            "# tonight\n"
                            "M 31\n"
                            "\n"
                            "   orion nebula   # low in the east\r\n"
                            "05:35:17 -05:23:28\n"
                            "\t\n");
    TargetFinder finder(kCommitted);
    // One entry is there beforehand to show that ReadFile appends: 1 + 3 = 4, with the file's
    // first target at index 1.
    std::vector<TargetPlace> places = {{"already there", 0, 0}};
    RunError error;
    ASSERT_TRUE(finder.ReadFile(path, places, error)) << error.message;
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[1].label, "M 31");
    EXPECT_EQ(places[2].label, "M 42");
    EXPECT_EQ(places[3].label, "05:35:17 -05:23:28");
}

// What a line asks for the schedule, after its name or place.
TEST(Target, FileOfTargetsTakesTheScheduleWishes) {
    testing::TemporaryDirectory folder;
    const std::string path = (folder.path() / "season.txt").string();
    testing::WriteWholeFile(path,
                            "M 42 priority=7 filters=narrowband  # the nebula\n"
                            "05:35:17 -05:23:28 hours=10.5 min-altitude=40\n"
                            "Jupiter filters=broadband\n"
                            "NGC 7000\n");
    TargetFinder finder(kCommitted);
    std::vector<TargetPlace> places;
    RunError error;
    ASSERT_TRUE(finder.ReadFile(path, places, error)) << error.message;
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].label, "M 42");
    EXPECT_EQ(places[0].wishes.priority, 7);
    EXPECT_TRUE(places[0].wishes.narrowband);
    EXPECT_FALSE(places[0].wishes.goalHours);
    // The label is the place alone, without the wishes that follow it on the line.
    EXPECT_EQ(places[1].label, "05:35:17 -05:23:28");
    // Comparing an optional with a number holds only when it has a value, so this also checks that
    // the goal was set.
    EXPECT_EQ(places[1].wishes.goalHours, 10.5);
    EXPECT_EQ(places[1].wishes.minAltitudeDegrees, 40);
    EXPECT_EQ(places[1].wishes.priority, 5);
    EXPECT_EQ(places[2].kind, TargetKind::Planet);
    // Broadband leaves the flag at its default; the check is that the key is accepted and does not
    // turn narrowband on.
    EXPECT_FALSE(places[2].wishes.narrowband);
    EXPECT_EQ(places[3].wishes.priority, 5);
    EXPECT_FALSE(places[3].wishes.minAltitudeDegrees);
}

TEST(Target, FileOfTargetsTakesTheBodies) {
    testing::TemporaryDirectory folder;
    const std::string path = (folder.path() / "planets.txt").string();
    testing::WriteWholeFile(path, "jupiter\nMoon  # first quarter\nM 13\nVENUS\n");
    TargetFinder finder(kCommitted);
    std::vector<TargetPlace> places;
    RunError error;
    ASSERT_TRUE(finder.ReadFile(path, places, error)) << error.message;
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].kind, TargetKind::Planet);
    EXPECT_EQ(places[0].label, "Jupiter");
    EXPECT_EQ(places[1].kind, TargetKind::Moon);
    // A fixed place between bodies, so that a kind carried over from the line before would show.
    EXPECT_EQ(places[2].kind, TargetKind::FixedPlace);
    EXPECT_EQ(places[3].planet, Planet::Venus);
}

TEST(Target, FileOfTargetsRefusals) {
    testing::TemporaryDirectory folder;
    const std::string path = (folder.path() / "list.txt").string();
    const struct {
        const char* content;
        std::string message;
    } cases[] = {
        {"M 31\n# next\nM 311\n", path + ":3: no object 'M 311' in the catalogue; did you mean M 31, M 11?"},
        {"M 31\n24:00:00 +10\n", path + ":2: '24:00:00' is no right ascension (HH:MM:SS, hours 0 to 23, or decimal "
                                        "degrees, 0 to 360)"},
        {"M 31\nM 42 colour=red\n", path + ":2: unknown key 'colour' (priority, hours, filters, min-altitude)"},
        {"M 42 priority=11\n", path + ":1: priority=11 is not a whole number from 1 to 10"},
        {"M 42 priority=2.5\n", path + ":1: priority=2.5 is not a whole number from 1 to 10"},
        {"M 42 hours=0\n", path + ":1: hours=0 is not a number of hours above 0"},
        {"M 42 filters=ha\n", path + ":1: filters=ha is neither broadband nor narrowband"},
        {"M 42 min-altitude=95\n", path + ":1: min-altitude=95 is outside 0 to 90 degrees"},
        {"priority=3\n", path + ":1: no name or place before priority=3"},
    };
    for (const auto& c : cases) {
        testing::WriteWholeFile(path, c.content);
        TargetFinder finder(kCommitted);
        std::vector<TargetPlace> places;
        RunError error;
        EXPECT_FALSE(finder.ReadFile(path, places, error));
        EXPECT_EQ(error.message, c.message);
        // The message already names the file and line, so the subject stays empty, unlike for a
        // file that cannot be read, below.
        EXPECT_EQ(error.subject, "");
        // Several cases have a good "M 31" before the bad line; it must not be handed over when
        // the file is refused.
        EXPECT_TRUE(places.empty());
    }
    TargetFinder finder(kCommitted);
    std::vector<TargetPlace> places;
    RunError error;
    EXPECT_FALSE(finder.ReadFile((folder.path() / "none.txt").string(), places, error));
    EXPECT_EQ(error.message, "File not found");
    EXPECT_EQ(error.subject, (folder.path() / "none.txt").string());
    // A folder gives the system's reason, as any input does.
    EXPECT_FALSE(finder.ReadFile(folder.path().string(), places, error));
    EXPECT_EQ(error.message, "Is a directory");
    EXPECT_EQ(error.subject, folder.path().string());
}

}  // namespace
}  // namespace vesperin
