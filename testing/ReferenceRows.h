#pragma once
// Reading the reference fixtures that the scripts beside the unit tests
// write (comma-separated, no quoting).

#include <filesystem>
#include <string>
#include <vector>

namespace vesperin::testing {

// The fields of each line of `file`; empty lines and lines starting with '#'
// are left out. A missing file gives no rows.
std::vector<std::vector<std::string>> ReferenceRows(const std::filesystem::path& file);

}  // namespace vesperin::testing
