#pragma once
// The names nearest to a mistyped one, for "did you mean" in a refusal, and
// the mistyped text as the refusal echoes it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesperin {

// Edits (insert, delete, replace a byte) from one text to the other, letters
// compared without regard to case.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The edit distance when it is at most `most`, else nothing. Texts whose
// lengths differ by more than `most` are not compared at all, so a text far
// longer than every name costs nothing however long it is.
std::optional<std::size_t> EditsWithin(std::string_view a, std::string_view b, std::size_t most);

// Up to `most` of the candidates nearest to `typed`, all equally near (in the
// candidates' order); only those a few edits away (a third of the typed
// length, at least two) count as near.
std::vector<std::string> NearestNames(std::string_view typed, const std::vector<std::string>& candidates,
                                      std::size_t most);

// "; did you mean M 31, M 11?", or nothing when no name is near.
std::string DidYouMean(const std::vector<std::string>& near);

// The characters of a typed text that a refusal echoes.
inline constexpr int kLongestEcho = 60;
// A typed text as a refusal quotes it: its first kLongestEcho characters,
// and "..." after them when it is longer.
std::string EchoedText(std::string_view typed);

}  // namespace vesperin
