#pragma once
// What must hold for any input at the programs' outside edges: the item
// reader, the file readers, the keyboard answer parser, the plan's reader of
// a run, the printouts of a site name, vesperin plan's command line and the
// zone names. Each check takes arbitrary bytes, runs the real routine (and,
// where the rules are plain enough, a second reading of them beside it) and
// gives an empty text when everything holds, otherwise what went wrong. The
// libFuzzer targets abort on a non-empty result; the normal test suite runs
// the same checks on generated inputs.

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

// The bytes as a horizon profile "fuzz.hrz" in the current directory: read
// beside a plain reading of its rules (the same points, or a refusal of the
// same line), its limits between its points' extremes at any azimuth, and
// the open sky of a target's night against it within the spans given.
std::string CheckHorizonFile(std::string_view bytes);

// The bytes as INITAL.DAT in the current directory.
std::string CheckInitialFile(std::string_view bytes);

// The bytes (up to the first line feed) as a typed answer line: to a text
// question, a one-number question and a three-number question.
std::string CheckKeyboardLine(std::string_view bytes);

// The bytes past the first as MOON.DAT (or SUN.DAT, by the first byte's low
// bit) in the current directory, read for as many lines as it holds, or one
// less or one more (by the first byte's next two bits).
std::string CheckEventFile(std::string_view bytes);

// The bytes as INITAL.DAT, MOON.DAT and SUN.DAT in the current directory, cut
// at the first two record separators (0x1E); a file the bytes do not reach
// is not there. The plan read from them solved and as filed, and printed.
std::string CheckNightPlan(std::string_view bytes);

// The bytes past the first two as the site name of a plan of two nights,
// through every printout; the bytes also through CalendarText, FoldedLine,
// XmlEscape, and WrapText to at most (first byte % 4) lines of at most
// 1 + (second byte) characters.
std::string CheckPlanExports(std::string_view bytes);

// The bytes cut at NUL bytes as the arguments after "vesperin", parsed as
// vesperin parses them; a command line it takes made into a plan job (never
// run) in the current directory, which the check gives a site file home.loc.
std::string CheckPlanCommandLine(std::string_view bytes);

// The bytes past the first as a commit record left in a folder ("in") of
// the set's files, their temporaries and files of no set, beside another
// folder ("out"); the first byte's low bit gives the record to another user
// (when the check runs as root), its next bit puts it at the record's
// temporary name. The folder's lock taken: a record these programs cannot
// have written (another user's, one naming any file but the set's) is
// refused and nothing changes; any other is carried out or discarded, and
// only the set's files in the folder change, into bytes the folder held.
std::string CheckCommitRecord(std::string_view bytes);

// The bytes as a zone name: found, with the nearest names, and refused when
// it climbs out of the tz database (a ".." part, an absolute path).
std::string CheckZoneName(std::string_view bytes);

// The keyboard item rules read plainly: the text an answer line gives, or the
// `count` numbers; nullopt when the line does not fit.
std::optional<std::string> TextAnswerByRules(std::string_view line);
std::optional<std::vector<float>> NumberAnswerByRules(std::string_view line, std::size_t count);

}  // namespace vesperin::fuzzing
