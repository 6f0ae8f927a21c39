#pragma once
// The names nearest to a mistyped one, for "did you mean" in a refusal.

#include <string>
#include <string_view>
#include <vector>

namespace vesperin {

// Edits (insert, delete, replace a byte) from one text to the other, letters
// compared without regard to case.
std::size_t EditDistance(std::string_view a, std::string_view b);

// Up to `most` of the candidates nearest to `typed`, all equally near (in the
// candidates' order); only those a few edits away (a third of the typed
// length, at least two) count as near.
std::vector<std::string> NearestNames(std::string_view typed, const std::vector<std::string>& candidates,
                                      std::size_t most);

}  // namespace vesperin
