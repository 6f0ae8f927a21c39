// The catalogue as committed: all 110 Messier objects, at the places the
// source gives them; names matched case and blanks aside; the nearest names
// of a mistyped one; missing and damaged files refused with the line named.

#include "targets/Catalogue.h"
#include "targets/CatalogueListing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;

const std::string kCommitted = VESPERIN_SOURCE_DIR "/targets/data/catalogue.tsv";
// Debian's kstars-data, the source of the committed file; not needed to build.
const char* const kSource = "/usr/share/kstars/OpenNGC.kscat";
const char* const kSqlite = "/usr/bin/sqlite3";

// The committed file is read once, by the first test that asks, and shared by the later ones;
// pointers to its entries therefore stay good until the program ends. EXPECT_TRUE is used because
// ASSERT_TRUE returns without a value, which this lambda, returning a Catalogue, does not allow.
const Catalogue& Committed() {
    static const Catalogue catalogue = [] {
        Catalogue read;
        RunError error;
        EXPECT_TRUE(ReadCatalogue(kCommitted, read, error)) << error.message << ": " << error.subject;
        return read;
    }();
    return catalogue;
}

// A name looked up in a catalogue file's text.
std::optional<CatalogueEntry> FindIn(const std::string& path, std::string_view name) {
    CatalogueText text;
    RunError error;
    EXPECT_TRUE(ReadCatalogueText(path, text, error)) << error.message;
    CatalogueEntry entry;
    const CatalogueText::Outcome outcome = text.Find(name, entry, error);
    EXPECT_NE(outcome, CatalogueText::Outcome::Damaged) << error.message;
    if (outcome != CatalogueText::Outcome::Found) return std::nullopt;
    return entry;
}

std::optional<CatalogueEntry> FindCommitted(std::string_view name) {
    static const CatalogueText text = [] {
        CatalogueText read;
        RunError error;
        EXPECT_TRUE(ReadCatalogueText(kCommitted, read, error)) << error.message;
        return read;
    }();
    CatalogueEntry entry;
    RunError error;
    const CatalogueText::Outcome outcome = text.Find(name, entry, error);
    EXPECT_NE(outcome, CatalogueText::Outcome::Damaged) << error.message;
    if (outcome != CatalogueText::Outcome::Found) return std::nullopt;
    return entry;
}

// The count of Messier objects that the file's header records.
int HeaderMessierCount() {
    // Only the leading lines that begin with # are searched. "# messier: " is 11 characters long,
    // so "# messier: 110" leaves "110" for stoi. Without such a line the result is -1, which no
    // real count can equal.
    std::ifstream file(kCommitted);
    std::string line;
    while (std::getline(file, line) && line.rfind("#", 0) == 0) {
        if (line.rfind("# messier: ", 0) == 0) return std::stoi(line.substr(11));
    }
    return -1;
}

// The angle between two places by the spherical law of cosines, from degrees to arcseconds.
double SeparationArcseconds(double ra1, double dec1, double ra2, double dec2) {
    const double d = kDegreesToRadians;
    const double cosine =
        std::sin(dec1 * d) * std::sin(dec2 * d) + std::cos(dec1 * d) * std::cos(dec2 * d) * std::cos((ra1 - ra2) * d);
    // For two equal places rounding can lift the cosine just over 1, where acos gives NaN and the
    // comparison in the test would fail. Near 1 the cosine is coarse: one step of 1.1e-16 below it
    // is already about 0.003 arcseconds, so a bound much tighter than the 0.01 used below would
    // measure rounding.
    return std::acos(std::min(1.0, cosine)) / d * 3600;
}

TEST(Catalogue, HoldsAllMessierObjects) {
    EXPECT_EQ(HeaderMessierCount(), 110);
    int messier = 0;
    for (const CatalogueEntry& entry : Committed().entries()) messier += entry.messierNumber > 0;
    EXPECT_EQ(messier, 110);
    for (int n = 1; n <= 110; ++n) {
        const std::string name = "M " + std::to_string(n);
        const std::optional<CatalogueEntry> entry = FindCommitted(name);
        ASSERT_TRUE(entry) << name;
        EXPECT_EQ(entry->name, name);
        EXPECT_EQ(entry->messierNumber, n);
    }
    // The source gives M 102 only among NGC 5866's cross identifiers.
    const std::optional<CatalogueEntry> m102 = FindCommitted("NGC 5866");
    ASSERT_TRUE(m102);
    EXPECT_EQ(m102->name, "M 102");
    EXPECT_EQ(FindCommitted("NGC5866")->name, "M 102");
}

// The sizes as OpenNGC's table cat gives them (major_axis, minor_axis,
// position_angle of kstars-data's OpenNGC.kscat, read with sqlite3): each
// part may be missing.
TEST(Catalogue, SizesAreTheSourceOnes) {
    const struct {
        const char* name;
        std::optional<double> major, minor, angle;
    } cases[] = {
        {"M 31", 177.83, 69.66, 35.0},
        {"M 102", 6.31, 2.72, 126.0},
        {"M 42", 90.0, 60.0, std::nullopt},
        {"M 45", 110.0, std::nullopt, std::nullopt},
        {"IC 1", std::nullopt, std::nullopt, std::nullopt},  // a double star
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CatalogueEntry> entry = FindCommitted(c.name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->majorAxisArcmin, c.major);
        EXPECT_EQ(entry->minorAxisArcmin, c.minor);
        EXPECT_EQ(entry->positionAngleDegrees, c.angle);
    }
    std::size_t sized = 0;
    for (const CatalogueEntry& entry : Committed().entries()) sized += entry.majorAxisArcmin.has_value();
    EXPECT_EQ(sized, 11941u);  // SELECT count(major_axis) FROM cat
}

// Each Messier object where the source puts it, when Debian's kstars-data
// and sqlite3 are there to read it.
TEST(Catalogue, MessierPlacesAreTheSourceOnes) {
    if (!fs::exists(kSource) || !fs::exists(kSqlite)) {
        GTEST_SKIP() << "needs " << kSource << " (kstars-data) and " << kSqlite << " (sqlite3)";
    }
    testing::TemporaryDirectory folder;
    const testing::ProgramRun run = testing::RunProgramFile(
        kSqlite,
        {"-readonly", "-separator", "\t", kSource,
         "SELECT name, long_name, ra, dec FROM cat WHERE name GLOB 'M [0-9]*' OR long_name GLOB '*M 102*'"},
        folder.path(), "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    std::istringstream lines(run.output);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 4u) << line;
        const std::string name = cells[0].rfind("M ", 0) == 0 ? cells[0] : "M 102";
        SCOPED_TRACE(line);
        const std::optional<CatalogueEntry> entry = FindCommitted(name);
        ASSERT_TRUE(entry);
        EXPECT_LT(SeparationArcseconds(entry->rightAscensionDegrees, entry->declinationDegrees, std::stod(cells[2]),
                                       std::stod(cells[3])),
                  0.01);
        ++rows;
    }
    EXPECT_EQ(rows, 110);
}

TEST(Catalogue, FindsNamesWithoutRegardToCaseOrBlanks) {
    const struct {
        const char* typed;
        const char* found;  // the entry's name; null for none
    } cases[] = {
        // The lines of the committed file, as the source gives them.
        {"M31", "M 31"},
        {"m 31", "M 31"},
        {"  M   31 ", "M 31"},
        {"NGC7000", "NGC 7000"},
        {"ngc 7000", "NGC 7000"},
        {"IC 434", "IC 434"},
        {"ic434", "IC 434"},
        {"Andromeda Galaxy", "M 31"},
        {"andromedagalaxy", "M 31"},
        {"orion nebula", "M 42"},
        {"Great Orion Nebula", "M 42"},
        // Cross identifiers.
        {"NGC 224", "M 31"},
        {"PGC 2557", "M 31"},
        {"ngc 1976", "M 42"},
        {"M102", "M 102"},
        // "Eagle Nebula" is M 16's and IC 4703's: the Messier object goes first.
        {"eagle nebula", "M 16"},
        {"M 111", nullptr},
        {"M 0", nullptr},
        {"Andromeda", nullptr},
        {"NGC 224 A", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<CatalogueEntry> entry = FindCommitted(c.typed);
        if (c.found == nullptr) {
            EXPECT_FALSE(entry) << entry->name;
        } else {
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->name, c.found);
        }
    }
}

TEST(Catalogue, MatchingListsMessierObjectsFirstThenByMagnitude) {
    const std::vector<const CatalogueEntry*> andromeda = Committed().Matching("andromeda");
    ASSERT_FALSE(andromeda.empty());
    EXPECT_EQ(andromeda.front()->name, "M 31");
    EXPECT_TRUE(Committed().Matching("zzzz").empty());

    const std::vector<const CatalogueEntry*> nebulae = Committed().Matching("NEBULA");
    // The order is checked pair by pair, so the list must be long enough for the loop to mean
    // something.
    ASSERT_GT(nebulae.size(), 20u);
    for (std::size_t i = 1; i < nebulae.size(); ++i) {
        const CatalogueEntry& a = *nebulae[i - 1];
        const CatalogueEntry& b = *nebulae[i];
        SCOPED_TRACE(a.name + " before " + b.name);
        // Neighbours are enough: if a Messier object came anywhere after another object, some
        // neighbouring pair would show that step.
        EXPECT_FALSE(a.messierNumber == 0 && b.messierNumber > 0);
        if ((a.messierNumber > 0) == (b.messierNumber > 0)) {
            // Within each of the two groups, entries without a magnitude come after those that
            // have one.
            EXPECT_FALSE(!a.magnitude && b.magnitude);
            if (a.magnitude && b.magnitude) {
                // Equal magnitudes may stand in either order.
                EXPECT_LE(*a.magnitude, *b.magnitude);
            }
        }
    }
    // Blanks aside: "m 1" holds in M 1, M 10 to M 19 and M 100 to M 110, not in M 2.
    const std::vector<const CatalogueEntry*> m1 = Committed().Matching("m 1");
    // Compares the text of the name, not the pointer, with each entry found.
    const auto holds = [&](const char* name) {
        return std::any_of(m1.begin(), m1.end(), [&](const CatalogueEntry* e) { return e->name == name; });
    };
    EXPECT_TRUE(holds("M 1") && holds("M 13") && holds("M 110"));
    EXPECT_FALSE(holds("M 2"));
}

// vesperin targets lists the planets and the Moon whose names hold the
// query, before the catalogue's matches; they have no fixed place.
TEST(Catalogue, ListingHoldsTheBodiesOfTheQuery) {
    const struct {
        const char* query;
        std::vector<std::string> bodies;
    } cases[] = {
        {"jup", {"Jupiter"}},
        {"JUPITER", {"Jupiter"}},
        {"n", {"Venus", "Saturn", "Uranus", "Neptune", "Moon"}},
        {"m o", {"Moon"}},
        {"andromeda", {}},
        {" ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SolarSystemMatching(c.query), c.bodies) << c.query;
    const std::vector<std::string> lines = ListingLines({"Jupiter", "Moon"}, Committed().Matching("M 31"));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(0, 7), "Jupiter");
    EXPECT_NE(lines[1].find("planet"), std::string::npos);
    EXPECT_NE(lines[1].find("moves"), std::string::npos);
    EXPECT_NE(lines[2].find("moon"), std::string::npos);
    EXPECT_EQ(lines[3].substr(0, 4), "M 31");
}

TEST(Catalogue, NearestNamesOfAMistypedOne) {
    // Up to 3 names are asked for, but fewer may come: "M 311" gets two and "zzzzzzzzzz" none, so
    // distant names are not used to fill the list. A mistyped common name is answered with that
    // common name, not with "M 31".
    const struct {
        const char* typed;
        std::vector<std::string> nearest;
    } cases[] = {
        // One edit from each, the brighter first.
        {"M 311", {"M 31", "M 11"}},
        {"M311", {"M 31", "M 11"}},
        {"Andromeda Galxy", {"Andromeda Galaxy"}},
        {"orion nebul", {"Orion Nebula"}},
        {"zzzzzzzzzz", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Committed().Nearest(c.typed, 3), c.nearest) << c.typed;
}

// The lookup in the text against the parsed catalogue, at every 25th
// entry: its own name finds it, and each of its other names the first
// entry holding that name, unless one has it as its own.
TEST(Catalogue, LookupAgreesWithTheParsedCatalogue) {
    const std::vector<CatalogueEntry>& entries = Committed().entries();
    std::map<std::string, std::string> own;
    std::map<std::string, std::string> firstHolder;
    for (const CatalogueEntry& entry : entries) {
        own.emplace(NameKey(entry.name), entry.name);
        for (const auto* names : {&entry.otherNames, &entry.commonNames}) {
            for (const std::string& name : *names) firstHolder.emplace(NameKey(name), entry.name);
        }
    }
    int looked = 0;
    for (std::size_t i = 0; i < entries.size(); i += 25) {
        const CatalogueEntry& entry = entries[i];
        const std::optional<CatalogueEntry> found = FindCommitted(entry.name);
        ASSERT_TRUE(found) << entry.name;
        EXPECT_EQ(found->name, entry.name);
        EXPECT_EQ(found->rightAscensionDegrees, entry.rightAscensionDegrees);
        EXPECT_EQ(found->otherNames, entry.otherNames);
        for (const auto* names : {&entry.otherNames, &entry.commonNames}) {
            for (const std::string& name : *names) {
                const std::string key = NameKey(name);
                const std::string& expected = own.count(key) ? own.at(key) : firstHolder.at(key);
                EXPECT_EQ(FindCommitted(name)->name, expected) << name;
                ++looked;
            }
        }
    }
    EXPECT_GT(looked, 500);
}

TEST(Catalogue, MissingAndDamagedFilesAreRefused) {
    const std::string header = "# objects: 2\n# messier: 1\n";
    const std::string good = "M 1\tNGC 1952\t\tsupernova remnant\t8.4\t83.633208\t22.014472\t\t\t\n"
                             "NGC 7000\t\tNorth America Nebula\tnebula\t4.0\t314.821417\t44.528778\t\t\t\n";
    const struct {
        std::string content;
        const char* message;
    } cases[] = {
        {good, "Damaged catalogue in line 1 (a header without the counts"},
        {"# objects: 3\n# messier: 1\n" + good, "Damaged catalogue in line 4 (2 objects, 1 of them Messier's, "
                                                "where the header says 3 and 1)"},
        {header + "M 1\tNGC 1952\tsupernova remnant\t8.4\t83.633208\t22.014472\t\t\t\n" + good,
         "Damaged catalogue in line 3 (9 cells where 10 belong)"},
        {header + "M 1\t\t\tsupernova remnant\t8.4\t360\t22\t\t\t\n", "in line 3 (no right ascension from 0 to 360"},
        {header + "M 1\t\t\tsupernova remnant\t8.4\t83.6\t-90.5\t\t\t\n", "in line 3 (no declination from -90 to +90"},
        {header + "M 1\t\t\tsupernova remnant\tbright\t83.6\t22\t\t\t\n", "in line 3 (a magnitude that is no number)"},
        {header + "M 1\t\t\tsupernova remnant\t8.4\t83.6\t\t\t\t\n", "in line 3 (no declination"},
        {header + " \t\t\tnebula\t\t83.6\t22\t\t\t\n", "in line 3 (no name)"},
        {header + "M 1\tNGC 1952, \t\tnebula\t\t83.6\t22\t\t\t\n", "in line 3 (an empty name in a list)"},
        {header + "M 1\t\t\tnebula\t\t83.6\t22\t\t\t\n\n", "in line 4 (1 cells where 10 belong)"},
        {header + "M 1\t\t\tnebula\t\t83.6\t22\t-1\t\t\n", "in line 3 (a size that is no number from 0 to 360)"},
        {header + "M 1\t\t\tnebula\t\t83.6\t22\t5\t3\twide\n", "in line 3 (a size that is no number"},
        {header + "M 1\t\t\tnebula\t\t83.6\t22\t\t\t\nm1\t\t\tnebula\t\t83.6\t22\t\t\t\n",
         "Damaged catalogue (two objects named m1)"},
        // The lookup takes the first holder of a shared name: the order is the file's.
        {header + "NGC 7000\t\tNorth America Nebula\tnebula\t4.0\t314.821417\t44.528778\t\t\t\n"
                  "M 1\tNGC 1952\t\tsupernova remnant\t8.4\t83.633208\t22.014472\t\t\t\n",
         "in line 4 (out of the order of Messier objects first"},
        {header + "NGC 1\t\t\tgalaxy\t\t1\t1\t\t\t\nNGC 2\t\t\tgalaxy\t9.5\t1\t1\t\t\t\n",
         "in line 4 (out of the order"},
    };
    testing::TemporaryDirectory folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const fs::path path = folder.path() / "catalogue.tsv";
        testing::WriteWholeFile(path, c.content);
        Catalogue catalogue;
        RunError error;
        EXPECT_FALSE(ReadCatalogue(path.string(), catalogue, error));
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
        EXPECT_EQ(error.subject, path.string());
    }
    // A good file, with line ends of either kind.
    for (const std::string& content : {header + good, std::regex_replace(header + good, std::regex("\n"), "\r\n")}) {
        testing::WriteWholeFile(folder.path() / "good.tsv", content);
        Catalogue catalogue;
        RunError error;
        ASSERT_TRUE(ReadCatalogue((folder.path() / "good.tsv").string(), catalogue, error)) << error.message;
        ASSERT_EQ(catalogue.entries().size(), 2u);
        const std::string path = (folder.path() / "good.tsv").string();
        EXPECT_EQ(FindIn(path, "north america nebula")->name, "NGC 7000");
        EXPECT_EQ(FindIn(path, "NGC 1952")->name, "M 1");
        EXPECT_EQ(FindIn(path, "NGC 7000")->magnitude, 4.0);
        EXPECT_FALSE(FindIn(path, "NGC 7000")->majorAxisArcmin);
    }

    // The lookup parses the line it finds alone: a damaged one is named.
    testing::WriteWholeFile(folder.path() / "one-bad.tsv", header + good + "IC 1\t\t\tnebula\tdim\t1\t1\t\t\t\n");
    CatalogueText text;
    RunError textError;
    ASSERT_TRUE(ReadCatalogueText((folder.path() / "one-bad.tsv").string(), text, textError));
    CatalogueEntry entry;
    EXPECT_EQ(text.Find("M 1", entry, textError), CatalogueText::Outcome::Found);
    EXPECT_EQ(text.Find("ic1", entry, textError), CatalogueText::Outcome::Damaged);
    EXPECT_EQ(textError.message, "Damaged catalogue in line 5 (a magnitude that is no number)");
    EXPECT_EQ(text.Find("IC 2", entry, textError), CatalogueText::Outcome::NotFound);
    EXPECT_FALSE(ReadCatalogueText((folder.path() / "missing.tsv").string(), text, textError));
    EXPECT_EQ(textError.message, "File not found");

    // The first path that is there is read; none there names them all.
    const std::string missing = (folder.path() / "missing.tsv").string();
    const std::string alsoMissing = (folder.path() / "also-missing.tsv").string();
    Catalogue catalogue;
    RunError error;
    EXPECT_FALSE(LoadCatalogue({missing, alsoMissing}, catalogue, error));
    EXPECT_EQ(error.message, "File not found");
    EXPECT_EQ(error.subject, missing + " or " + alsoMissing);
    EXPECT_TRUE(LoadCatalogue({missing, (folder.path() / "good.tsv").string()}, catalogue, error)) << error.message;
    EXPECT_EQ(catalogue.entries().size(), 2u);
}

// The catalogue is read as every input is: a directory or a FIFO in its
// place ends the read at once with what it is (a FIFO without a writer
// reads as empty: no counts).
TEST(Catalogue, PathOfAnyKindIsReadAsEveryInputIs) {
    testing::TemporaryDirectory folder;
    fs::create_directory(folder.path() / "folder.tsv");
    ASSERT_EQ(::mkfifo((folder.path() / "fifo.tsv").c_str(), 0644), 0);
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"folder.tsv", "Is a directory"},
        {"fifo.tsv", "Damaged catalogue in line 1 (a header without the counts of objects and Messier objects)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.path() / c.name).string();
        Catalogue catalogue;
        RunError error;
        EXPECT_FALSE(LoadCatalogue({path}, catalogue, error));
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.subject, path);
    }
}

}  // namespace
}  // namespace vesperin
