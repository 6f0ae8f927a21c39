/*
 * Cuts each kept line at its commas with getline, so "a,,b" gives three fields with an empty
 * middle one, while "a,b," gives two, nothing following the last comma.
 */
#include "testing/ReferenceRows.h"

#include <fstream>
#include <sstream>

namespace vesperin::testing {

std::vector<std::vector<std::string>> ReferenceRows(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string>& fields = rows.emplace_back();
        std::stringstream stream(line);
        for (std::string cell; std::getline(stream, cell, ',');) fields.push_back(cell);
    }
    return rows;
}

}  // namespace vesperin::testing
