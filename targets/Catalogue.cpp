/*
 * Turns a tab-separated list of sky objects into entries, either all at once with full checks or
 * one at a time by name. ReadCatalogue parses the lines with ReadEntry and checks order, duplicate
 * names and header counts before handing the result over; Matching and Nearest then search those
 * entries. ReadCatalogueText keeps the raw bytes, and CatalogueText::Find scans them and parses
 * just the line it settles on, so damage in other lines goes unreported there. Both ways fold
 * names alike, so NameKey and NameIsKey must change together.
 */
#include "targets/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "files/NearestNames.h"
#include "files/SafeFile.h"

namespace vesperin {
namespace {

constexpr std::size_t kCells = 10;  // name, other names, common names, type, magnitude, RA, Dec, size (3)

// Keeps empty parts, so cell positions stay fixed: "a,,b" gives three parts, "a," gives "a" and an
// empty one, and empty text gives a single empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A comma-separated list; an empty cell is an empty list.
std::vector<std::string> Names(std::string_view cell) {
    // Splitting an empty cell would give one empty name, which ReadEntry refuses, hence the early
    // return. An empty piece inside a list, as in "A,,B", is kept so that ReadEntry can report it.
    std::vector<std::string> names;
    if (cell.empty()) return names;
    for (const std::string& part : Split(cell, ',')) names.push_back(Trimmed(part));
    return names;
}

// The whole text must be the number: "1.5x" fails because parsing stops before the end. The finite
// check is needed because from_chars also accepts "inf" and "nan". On failure value may already
// have been overwritten.
bool Number(std::string_view text, double& value) {
    if (text.empty() || text.front() == '+') return false;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failed == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Being unsigned, the target makes from_chars refuse a minus sign, and a count too large for
// size_t fails as well.
bool Count(std::string_view text, std::size_t& value) {
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && failed == std::errc() && end == text.data() + text.size();
}

// The blank after the M is required and nothing may follow the digits: "M 31" gives 31, while
// "M31" and "M 31a" give 0, which stands for no Messier number.
int MessierNumber(std::string_view name) {
    if (name.size() < 3 || name.substr(0, 2) != "M ") return 0;
    int number = 0;
    const auto [end, failed] = std::from_chars(name.data() + 2, name.data() + name.size(), number);
    return failed == std::errc() && end == name.data() + name.size() ? number : 0;
}

// What is wrong with a line of objects; empty when nothing is.
std::string ReadEntry(const std::string& line, CatalogueEntry& entry) {
    // Fields are filled as the cells are read, so a refused line leaves the entry partly written.
    // An empty magnitude or size cell leaves its field as it was passed in, so callers should
    // start from a fresh entry.
    const std::vector<std::string> cells = Split(line, '\t');
    if (cells.size() != kCells) {
        return std::to_string(cells.size()) + " cells where " + std::to_string(kCells) + " belong";
    }
    entry.name = cells[0];
    entry.otherNames = Names(cells[1]);
    entry.commonNames = Names(cells[2]);
    entry.type = cells[3];
    // A cell of nothing but blanks isn't empty text, yet its key is; such a name could never be
    // looked up.
    if (entry.name.empty() || NameKey(entry.name).empty()) return "no name";
    if (entry.type.empty()) return "no type";
    for (const auto* names : {&entry.otherNames, &entry.commonNames}) {
        for (const std::string& name : *names) {
            if (NameKey(name).empty()) return "an empty name in a list";
        }
    }
    if (!cells[4].empty()) {
        double magnitude = 0;
        if (!Number(cells[4], magnitude)) return "a magnitude that is no number";
        entry.magnitude = magnitude;
    }
    // Number runs first, so the range is tested on a parsed value. 360 is refused because the same
    // direction is written as 0.
    if (!Number(cells[5], entry.rightAscensionDegrees) || entry.rightAscensionDegrees < 0 ||
        entry.rightAscensionDegrees >= 360) {
        return "no right ascension from 0 to 360 degrees";
    }
    if (!Number(cells[6], entry.declinationDegrees) || std::fabs(entry.declinationDegrees) > 90) {
        return "no declination from -90 to +90 degrees";
    }
    // The size: major and minor axis, position angle; each may be missing.
    std::optional<double>* sizes[] = {&entry.majorAxisArcmin, &entry.minorAxisArcmin, &entry.positionAngleDegrees};
    for (std::size_t i = 0; i < 3; ++i) {
        // Cells 7, 8 and 9 go to the three optionals in the order of the array; an empty cell
        // leaves its optional untouched.
        if (cells[7 + i].empty()) continue;
        double value = 0;
        if (!Number(cells[7 + i], value) || value < 0 || value > 360) return "a size that is no number from 0 to 360";
        *sizes[i] = value;
    }
    entry.messierNumber = MessierNumber(entry.name);
    return "";
}

// Whether a name, blanks and case aside, is the key (NameKey) itself:
// compared where it stands, nothing copied.
bool NameIsKey(std::string_view name, std::string_view key) {
    // k counts the key characters matched so far. With key "m31", the name "M 31" matches M, skips
    // the blank, then matches 3 and 1. The key must already be folded, since just the name is
    // lowered here.
    std::size_t k = 0;
    for (const char c : name) {
        if (c == ' ' || c == '\t') continue;
        const char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        // Testing for the end of the key first keeps key[k] in range and refuses a name longer
        // than the key.
        if (k == key.size() || key[k] != lower) return false;
        ++k;
    }
    // A name that ran out early, such as "M 3" against "m31", stops with k at 2 and is no match.
    return k == key.size();
}

// Whether a comma-separated list holds the key as one of its names.
bool ListHoldsKey(std::string_view list, std::string_view key) {
    // With <= an empty list is still examined as one empty piece, which equals an empty key; Find
    // turns empty keys away beforehand. After the last piece start is size + 1, which ends the
    // loop.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (NameIsKey(list.substr(start, end - start), key)) return true;
        start = end + 1;
    }
    return false;
}

// The listing's order of an entry: Messier objects first, then by magnitude.
std::tuple<bool, bool, double> Rank(const CatalogueEntry& e) {
    // Tuples compare left to right and false sorts before true. A non-Messier object of magnitude
    // 9.5 gives (true, false, 9.5) and one without a magnitude (true, true, 0), so missing
    // magnitudes come last in their group instead of counting as 0.
    return std::tuple(e.messierNumber == 0, !e.magnitude, e.magnitude.value_or(0));
}

// "# objects: 13960": the count the header gives, or false for another line.
bool HeaderCount(const std::string& line, const std::string& what, std::size_t& count) {
    // The match is exact, down to the single blank after the colon; "# objects:13960" or a
    // trailing blank after the digits is not taken as a count.
    const std::string start = "# " + what + ": ";
    return line.rfind(start, 0) == 0 && Count(std::string_view(line).substr(start.size()), count);
}

}  // namespace

// "NGC 224" and "ngc224" both become "ngc224". Just the ASCII letters A to Z are lowered; other
// bytes pass unchanged.
std::string NameKey(std::string_view name) {
    std::string key;
    for (const char c : name) {
        if (c == ' ' || c == '\t') continue;
        key += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return key;
}

bool ReadCatalogue(const std::string& path, Catalogue& catalogue, RunError& error) {
    // Read as every input is: whole, of a bounded size; a FIFO without a
    // writer reads as empty, a directory or an unreadable file gives the
    // system's reason.
    InputFile bytes("", "");
    if (!OpenInputFile(path, bytes, error)) return false;
    const auto damaged = [&](std::size_t line, const std::string& what) {
        error = {"Damaged catalogue in line " + std::to_string(line) + " (" + what + ")", path};
        return false;
    };
    std::vector<std::string> lines = Split(bytes.bytes(), '\n');
    // A final newline makes Split return one empty part too many. An empty line elsewhere stays
    // and is refused for its cell count.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Everything is collected here and moved out at the end, so a failed read leaves the caller's
    // catalogue as it was.
    Catalogue made;
    std::optional<std::size_t> objects, messier;
    std::unordered_set<std::string> keys;  // of the entries' own names
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines starting with # are accepted anywhere in the file; if a count is given twice, the
        // later one holds.
        if (line.rfind("#", 0) == 0) {
            std::size_t count = 0;
            if (HeaderCount(line, "objects", count)) objects = count;
            if (HeaderCount(line, "messier", count)) messier = count;
            continue;
        }
        CatalogueEntry entry;
        if (const std::string wrong = ReadEntry(line, entry); !wrong.empty()) return damaged(i + 1, wrong);
        // Find takes the first holder of a shared name in this order.
        if (!made.entries_.empty() && Rank(entry) < Rank(made.entries_.back())) {
            return damaged(i + 1, "out of the order of Messier objects first, then by magnitude");
        }
        // Keys are compared, so "M 31" and "m31" collide. Other and common names aren't entered
        // here and may be shared between objects.
        if (!keys.insert(NameKey(entry.name)).second) {
            error = {"Damaged catalogue (two objects named " + entry.name + ")", path};
            return false;
        }
        made.entries_.push_back(std::move(entry));
    }
    // A file cut short or patched by hand shows in its counts.
    const std::size_t messierFound = std::size_t(std::count_if(
        made.entries_.begin(), made.entries_.end(), [](const CatalogueEntry& e) { return e.messierNumber > 0; }));
    // An empty file ends here too, since neither count was ever set.
    if (!objects || !messier) return damaged(1, "a header without the counts of objects and Messier objects");
    if (made.entries_.size() != *objects || messierFound != *messier) {
        return damaged(lines.size(), std::to_string(made.entries_.size()) + " objects, " +
                                         std::to_string(messierFound) + " of them Messier's, where the header says " +
                                         std::to_string(*objects) + " and " + std::to_string(*messier));
    }
    catalogue = std::move(made);
    return true;
}

bool ReadCatalogueText(const std::string& path, CatalogueText& text, RunError& error) {
    // Read as every input is (see ReadCatalogue).
    InputFile bytes("", "");
    if (!OpenInputFile(path, bytes, error)) return false;
    text.path_ = path;
    // The bytes are stored without any parsing or count check; a malformed line comes to light
    // when Find selects it.
    text.bytes_ = bytes.bytes();
    return true;
}

CatalogueText::Outcome CatalogueText::Find(std::string_view name, CatalogueEntry& entry, RunError& error) const {
    const std::string key = NameKey(name);
    // An empty key would equal any empty list cell and so pick an unrelated object.
    if (key.empty()) return Outcome::NotFound;
    const std::string_view text = bytes_;
    // The line of the first entry holding the name among its other names,
    // kept while a line of its own name may follow.
    std::string_view held;
    std::size_t heldNumber = 0;
    std::string_view found;
    std::size_t foundNumber = 0;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size() && found.empty();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Header and empty lines are counted too, so the number in an error is the line's place in
        // the file.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t first = line.find('\t');
        // An own name ends the scan at once and wins over a line held earlier for one of its other
        // names. Without a tab, first is npos and the whole line is compared.
        if (NameIsKey(line.substr(0, first), key)) {
            found = line;
            foundNumber = number;
        } else if (held.empty() && first != std::string_view::npos) {
            const std::size_t second = line.find('\t', first + 1);
            // A line may end before its third tab. The npos then carries through, and substr clips
            // the oversized count to what is left of the line.
            const std::size_t third = second == std::string_view::npos ? second : line.find('\t', second + 1);
            const std::string_view others = line.substr(first + 1, second - std::min(second, first + 1));
            const std::string_view common =
                second == std::string_view::npos ? std::string_view() : line.substr(second + 1, third - second - 1);
            if (ListHoldsKey(others, key) || ListHoldsKey(common, key)) {
                held = line;
                heldNumber = number;
            }
        }
    }
    if (found.empty()) {
        found = held;
        foundNumber = heldNumber;
    }
    if (found.empty()) return Outcome::NotFound;
    std::string line(found);
    // A carriage return left on the line would end up in the last cell and make a position angle
    // fail as a number.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const std::string wrong = ReadEntry(line, entry); !wrong.empty()) {
        error = {"Damaged catalogue in line " + std::to_string(foundNumber) + " (" + wrong + ")", path_};
        return Outcome::Damaged;
    }
    return Outcome::Found;
}

std::vector<const CatalogueEntry*> Catalogue::Matching(std::string_view query) const {
    const std::string key = NameKey(query);
    std::vector<const CatalogueEntry*> matching;
    for (const CatalogueEntry& entry : entries_) {
        // Any part of a name will do: "31" finds both "M 31" and "NGC 3115". An empty query key is
        // found in every name and so returns the whole catalogue, in its own order.
        bool holds = NameKey(entry.name).find(key) != std::string::npos;
        for (const auto* names : {&entry.otherNames, &entry.commonNames}) {
            for (const std::string& name : *names) holds = holds || NameKey(name).find(key) != std::string::npos;
        }
        // The pointers refer into entries_ and hold only as long as those entries stay in place.
        if (holds) matching.push_back(&entry);
    }
    return matching;
}

std::vector<std::string> Catalogue::Nearest(std::string_view query, std::size_t most) const {
    // Each key once, with the name as the catalogue writes it.
    std::vector<std::string> keys, shown;
    std::unordered_map<std::string, std::size_t> seen;
    const auto add = [&](const std::string& name) {
        // The index is taken before the two push_backs, so it is the position the new key and its
        // spelling get in keys and shown. For a repeated key the first spelling stays.
        if (seen.emplace(NameKey(name), keys.size()).second) {
            keys.push_back(NameKey(name));
            shown.push_back(name);
        }
    };
    for (const CatalogueEntry& entry : entries_) {
        add(entry.name);
        for (const std::string& name : entry.otherNames) add(name);
        for (const std::string& name : entry.commonNames) add(name);
    }
    std::vector<std::string> nearest;
    // The lookup with at relies on NearestNames returning keys out of the list it was given; any
    // other string would throw.
    for (const std::string& key : NearestNames(NameKey(query), keys, most)) nearest.push_back(shown[seen.at(key)]);
    return nearest;
}

// The order is the preference, as LoadFirst stops at the first path that exists.
std::vector<std::string> CataloguePaths() { return {VESPERIN_CATALOGUE_INSTALLED, VESPERIN_CATALOGUE_SOURCE}; }

namespace {

// The first of `paths` that is there, read by `read`.
template <class Read>
bool LoadFirst(const std::vector<std::string>& paths, RunError& error, const Read& read) {
    std::string tried;
    for (const std::string& path : paths) {
        std::error_code ignored;
        // With an error_code, exists reports a failed query as false instead of throwing, and the
        // next path is tried. A file that exists but can't be read or is damaged ends the search
        // with the reader's own error.
        if (std::filesystem::exists(path, ignored)) return read(path);
        tried += (tried.empty() ? "" : " or ") + path;
    }
    error = {"File not found", tried};
    return false;
}

}  // namespace

bool LoadCatalogue(const std::vector<std::string>& paths, Catalogue& catalogue, RunError& error) {
    return LoadFirst(paths, error, [&](const std::string& path) { return ReadCatalogue(path, catalogue, error); });
}

bool LoadCatalogueText(const std::vector<std::string>& paths, CatalogueText& text, RunError& error) {
    return LoadFirst(paths, error, [&](const std::string& path) { return ReadCatalogueText(path, text, error); });
}

}  // namespace vesperin
