/*
 * Picks suggestions for a mistyped name: each candidate gets a case-blind edit distance to the
 * typed text, and those tied for the smallest distance within a limit are returned.
 */
#include "files/NearestNames.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace vesperin {

std::size_t EditDistance(std::string_view a, std::string_view b) {
    const auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    // One row of the distance table is enough: row[j] holds the edits from the first i bytes of a
    // to the first j of b, starting with j inserts.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t(0));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, as the next column needs it as its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::vector<std::string> NearestNames(std::string_view typed, const std::vector<std::string>& candidates,
                                      std::size_t most) {
    // Whole division: 5 typed bytes allow 2 edits, 12 allow 4.
    const std::size_t near = std::max<std::size_t>(2, typed.size() / 3);
    std::vector<std::pair<std::size_t, std::size_t>> found;  // distance, candidate
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::size_t distance = EditDistance(typed, candidates[i]);
        if (distance <= near) found.push_back({distance, i});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> names;
    // The nearest alone: "europe/berlin" is Europe/Berlin, not Europe/Dublin too.
    for (std::size_t k = 0; k < found.size() && k < most && found[k].first == found[0].first; ++k) {
        names.push_back(candidates[found[k].second]);
    }
    return names;
}

}  // namespace vesperin
