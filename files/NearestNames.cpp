/*
 * Finds the candidate names separated by the fewest byte edits from a typed text, and words the
 * suggestion and the echo for a refusal. NearestNames puts each candidate through EditsWithin,
 * which runs the costlier EditDistance only when the lengths are close enough; DidYouMean joins
 * names so found into a phrase. EchoedText works apart from these, and no state is kept between
 * calls.
 */
#include "files/NearestNames.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "files/Items.h"

namespace vesperin {

std::size_t EditDistance(std::string_view a, std::string_view b) {
    const auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    // After i rounds row[j] is the distance from the first i bytes of a to the first j of b; it
    // starts as j, the inserts that build b from nothing.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t(0));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before the overwrite: the next column needs the previous round's value as its
            // diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::optional<std::size_t> EditsWithin(std::string_view a, std::string_view b, std::size_t most) {
    // Each edit changes the length by one at most: the difference is a bound.
    const std::size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (apart > most) return std::nullopt;
    const std::size_t distance = EditDistance(a, b);
    if (distance > most) return std::nullopt;
    return distance;
}

std::vector<std::string> NearestNames(std::string_view typed, const std::vector<std::string>& candidates,
                                      std::size_t most) {
    // 8 typed bytes allow 2 edits, 12 allow 4.
    const std::size_t near = std::max<std::size_t>(2, typed.size() / 3);
    std::vector<std::pair<std::size_t, std::size_t>> found;  // distance, candidate
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (const std::optional<std::size_t> distance = EditsWithin(typed, candidates[i], near)) {
            found.push_back({*distance, i});
        }
    }
    // Brings the smallest distance to found[0], which the loop below compares with; stable, so
    // ties keep the candidates' order.
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> names;
    // The nearest alone: "europe/berlin" is Europe/Berlin, not Europe/Dublin too.
    for (std::size_t k = 0; k < found.size() && k < most && found[k].first == found[0].first; ++k) {
        names.push_back(candidates[found[k].second]);
    }
    return names;
}

std::string DidYouMean(const std::vector<std::string>& near) {
    if (near.empty()) return "";
    std::string text = "; did you mean ";
    for (std::size_t i = 0; i < near.size(); ++i) text += (i == 0 ? "" : ", ") + near[i];
    return text + "?";
}

std::string EchoedText(std::string_view typed) {
    // A character takes 4 bytes at most: the first characters lie in this much.
    const std::string head =
        FirstCharacters(std::string(typed.substr(0, std::size_t(kLongestEcho) * 4)), kLongestEcho);
    // The head is a prefix, so equal byte sizes mean nothing was cut.
    return head.size() == typed.size() ? head : head + "...";
}

}  // namespace vesperin
