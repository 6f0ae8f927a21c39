#include "targets/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <tuple>

#include "files/NearestNames.h"
#include "files/SafeFile.h"

namespace vesperin {
namespace {

constexpr std::size_t kCells = 7;  // name, other names, common names, type, magnitude, RA, Dec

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
    std::vector<std::string> names;
    if (cell.empty()) return names;
    for (const std::string& part : Split(cell, ',')) names.push_back(Trimmed(part));
    return names;
}

bool Number(std::string_view text, double& value) {
    if (text.empty() || text.front() == '+') return false;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failed == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool Count(std::string_view text, std::size_t& value) {
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && failed == std::errc() && end == text.data() + text.size();
}

int MessierNumber(std::string_view name) {
    if (name.size() < 3 || name.substr(0, 2) != "M ") return 0;
    int number = 0;
    const auto [end, failed] = std::from_chars(name.data() + 2, name.data() + name.size(), number);
    return failed == std::errc() && end == name.data() + name.size() ? number : 0;
}

// What is wrong with a line of objects; empty when nothing is.
std::string ReadEntry(const std::string& line, CatalogueEntry& entry) {
    const std::vector<std::string> cells = Split(line, '\t');
    if (cells.size() != kCells) {
        return std::to_string(cells.size()) + " cells where " + std::to_string(kCells) + " belong";
    }
    entry.name = cells[0];
    entry.otherNames = Names(cells[1]);
    entry.commonNames = Names(cells[2]);
    entry.type = cells[3];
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
    if (!Number(cells[5], entry.rightAscensionDegrees) || entry.rightAscensionDegrees < 0 ||
        entry.rightAscensionDegrees >= 360) {
        return "no right ascension from 0 to 360 degrees";
    }
    if (!Number(cells[6], entry.declinationDegrees) || std::fabs(entry.declinationDegrees) > 90) {
        return "no declination from -90 to +90 degrees";
    }
    entry.messierNumber = MessierNumber(entry.name);
    return "";
}

// "# objects: 13960": the count the header gives, or false for another line.
bool HeaderCount(const std::string& line, const std::string& what, std::size_t& count) {
    const std::string start = "# " + what + ": ";
    return line.rfind(start, 0) == 0 && Count(std::string_view(line).substr(start.size()), count);
}

}  // namespace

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
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    Catalogue made;
    std::optional<std::size_t> objects, messier;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("#", 0) == 0) {
            std::size_t count = 0;
            if (HeaderCount(line, "objects", count)) objects = count;
            if (HeaderCount(line, "messier", count)) messier = count;
            continue;
        }
        CatalogueEntry entry;
        if (const std::string wrong = ReadEntry(line, entry); !wrong.empty()) return damaged(i + 1, wrong);
        made.entries_.push_back(std::move(entry));
    }
    // A file cut short or patched by hand shows in its counts.
    const std::size_t messierFound = std::size_t(std::count_if(
        made.entries_.begin(), made.entries_.end(), [](const CatalogueEntry& e) { return e.messierNumber > 0; }));
    if (!objects || !messier) return damaged(1, "a header without the counts of objects and Messier objects");
    if (made.entries_.size() != *objects || messierFound != *messier) {
        return damaged(lines.size(), std::to_string(made.entries_.size()) + " objects, " +
                                         std::to_string(messierFound) + " of them Messier's, where the header says " +
                                         std::to_string(*objects) + " and " + std::to_string(*messier));
    }

    std::stable_sort(made.entries_.begin(), made.entries_.end(), [](const CatalogueEntry& a, const CatalogueEntry& b) {
        const auto rank = [](const CatalogueEntry& e) {
            return std::tuple(e.messierNumber == 0, !e.magnitude, e.magnitude.value_or(0));
        };
        return rank(a) < rank(b);
    });
    for (std::size_t i = 0; i < made.entries_.size(); ++i) {
        if (!made.byKey_.emplace(NameKey(made.entries_[i].name), i).second) {
            error = {"Damaged catalogue (two objects named " + made.entries_[i].name + ")", path};
            return false;
        }
    }
    for (std::size_t i = 0; i < made.entries_.size(); ++i) {
        for (const auto* names : {&made.entries_[i].otherNames, &made.entries_[i].commonNames}) {
            for (const std::string& name : *names) made.byKey_.emplace(NameKey(name), i);
        }
    }
    catalogue = std::move(made);
    return true;
}

const CatalogueEntry* Catalogue::Find(std::string_view name) const {
    const auto found = byKey_.find(NameKey(name));
    return found == byKey_.end() ? nullptr : &entries_[found->second];
}

std::vector<const CatalogueEntry*> Catalogue::Matching(std::string_view query) const {
    const std::string key = NameKey(query);
    std::vector<const CatalogueEntry*> matching;
    for (const CatalogueEntry& entry : entries_) {
        bool holds = NameKey(entry.name).find(key) != std::string::npos;
        for (const auto* names : {&entry.otherNames, &entry.commonNames}) {
            for (const std::string& name : *names) holds = holds || NameKey(name).find(key) != std::string::npos;
        }
        if (holds) matching.push_back(&entry);
    }
    return matching;
}

std::vector<std::string> Catalogue::Nearest(std::string_view query, std::size_t most) const {
    // Each key once, with the name as the catalogue writes it.
    std::vector<std::string> keys, shown;
    std::unordered_map<std::string, std::size_t> seen;
    const auto add = [&](const std::string& name) {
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
    for (const std::string& key : NearestNames(NameKey(query), keys, most)) nearest.push_back(shown[seen.at(key)]);
    return nearest;
}

std::vector<std::string> CataloguePaths() { return {VESPERIN_CATALOGUE_INSTALLED, VESPERIN_CATALOGUE_SOURCE}; }

bool LoadCatalogue(const std::vector<std::string>& paths, Catalogue& catalogue, RunError& error) {
    std::string tried;
    for (const std::string& path : paths) {
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored)) return ReadCatalogue(path, catalogue, error);
        tried += (tried.empty() ? "" : " or ") + path;
    }
    error = {"File not found", tried};
    return false;
}

}  // namespace vesperin
