#pragma once
// The deep-sky catalogue: every object of OpenNGC, as make_catalogue.py
// writes it into data/catalogue.tsv, with its names, type, magnitude,
// J2000 place and size. Names are matched without regard to case and blanks
// ("m31", "NGC7000", "orion nebula").

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/RunError.h"

namespace vesperin {

struct CatalogueEntry {
    std::string name;                      // "M 31", "NGC 7000", "IC 434"
    std::vector<std::string> otherNames;   // cross identifiers: "NGC 224", "PGC 2557", "UGC 454"
    std::vector<std::string> commonNames;  // "Andromeda Galaxy"
    std::string type;                      // "galaxy", "open cluster", "nebula", ... "other"
    std::optional<double> magnitude;       // as the source gives it; none for many faint objects
    double rightAscensionDegrees = 0;      // J2000
    double declinationDegrees = 0;
    // Its size as the source gives it, where it does: the major and minor
    // axis, arcminutes, and the major axis's position angle, degrees from
    // north through east.
    std::optional<double> majorAxisArcmin;
    std::optional<double> minorAxisArcmin;
    std::optional<double> positionAngleDegrees;
    int messierNumber = 0;                 // 31 for M 31; 0 for an object of no Messier number
};

// The catalogue file's text, read once; a name is looked up in it line by
// line, its names compared where they stand, and only the entry found is
// parsed (a plan's targets need a few of its 14,000 entries).
class CatalogueText {
public:
    enum class Outcome { Found, NotFound, Damaged };

    // The entry of a name, a cross identifier or a common name ("M31",
    // "ngc 224", "Andromeda Galaxy"), compared without regard to case and
    // blanks; a name of an entry's own goes before another's cross
    // identifier, and of two entries with the same cross identifier or
    // common name the first in the file's order. Damaged: the entry's line
    // cannot be read (the error names it).
    Outcome Find(std::string_view name, CatalogueEntry& entry, RunError& error) const;

    // Reads the file. False with the reason: "File not found", or it cannot be read.
    friend bool ReadCatalogueText(const std::string& path, CatalogueText& text, RunError& error);

private:
    std::string path_;
    std::string bytes_;
};

bool ReadCatalogueText(const std::string& path, CatalogueText& text, RunError& error);

// The first of `paths` that is there, read as text; "File not found" naming
// them all when none is.
bool LoadCatalogueText(const std::vector<std::string>& paths, CatalogueText& text, RunError& error);

// The whole catalogue, every entry parsed and checked: for the listing of
// vesperin targets and the names near one not found.
class Catalogue {
public:
    // Every entry in the file's order: Messier objects first, then by
    // magnitude (brightest first, none last), then by name, as
    // make_catalogue.py writes them.
    const std::vector<CatalogueEntry>& entries() const { return entries_; }

    // Every entry with a name, cross identifier or common name that holds the
    // query (case and blanks aside), in the order of entries().
    std::vector<const CatalogueEntry*> Matching(std::string_view query) const;

    // Up to `most` names nearest to a query that Find does not know, equally
    // near, in the order of entries(): "M 31" and "M 11" for "M 311".
    std::vector<std::string> Nearest(std::string_view query, std::size_t most) const;

    // Reads a catalogue file, as OpenInputFile reads any input. False with
    // the reason: "File not found", the system's (a directory, a file that
    // may not be read, one past 64 MiB), or a damaged file with the line
    // named (a line out of the listing's order too).
    friend bool ReadCatalogue(const std::string& path, Catalogue& catalogue, RunError& error);

private:
    std::vector<CatalogueEntry> entries_;
};

bool ReadCatalogue(const std::string& path, Catalogue& catalogue, RunError& error);

// Where the programs look for the catalogue: where it is installed, then
// the source tree's data/catalogue.tsv, for a program run from its build tree.
std::vector<std::string> CataloguePaths();

// The first of `paths` that is there, read; "File not found" naming them
// all when none is.
bool LoadCatalogue(const std::vector<std::string>& paths, Catalogue& catalogue, RunError& error);

// A name as Find compares it: without blanks, ASCII letters in lower case.
std::string NameKey(std::string_view name);

}  // namespace vesperin
