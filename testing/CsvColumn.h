#pragma once
// A CSV file's column found by its heading, for tests that read the
// programs' spreadsheets (rows from testing::CsvRows).

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vesperin::testing {

// The index of the column headed `name`; a test failure and 0 when none is.
inline std::size_t Column(const std::vector<std::string>& headings, const std::string& name) {
    for (std::size_t i = 0; i < headings.size(); ++i) {
        if (headings[i] == name) return i;
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
}

}  // namespace vesperin::testing
