#pragma once
// What must hold for any input at the programs' outside edges: the item
// reader, the two file readers and the keyboard answer parser. Each check
// takes arbitrary bytes, runs the real routine and a plain second reading of
// the same rules beside it, and gives an empty text when everything holds,
// otherwise what went wrong. The libFuzzer targets abort on a non-empty
// result; the normal test suite runs the same checks on generated inputs.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesperin::fuzzing {

// The bytes as a file read item by item; the first byte chooses, bit by bit,
// whether each item is read as a number or as a text.
std::string CheckItemStream(std::string_view bytes);

// The bytes as a location file "fuzz.loc" in the current directory.
std::string CheckLocationFile(std::string_view bytes);

// The bytes as INITAL.DAT in the current directory.
std::string CheckInitialFile(std::string_view bytes);

// The bytes (up to the first line feed) as a typed answer line: to a text
// question, a one-number question and a three-number question.
std::string CheckKeyboardLine(std::string_view bytes);

// The keyboard item rules read plainly: the text an answer line gives, or the
// `count` numbers; nullopt when the line does not fit.
std::optional<std::string> TextAnswerByRules(std::string_view line);
std::optional<std::vector<float>> NumberAnswerByRules(std::string_view line, std::size_t count);

}  // namespace vesperin::fuzzing
