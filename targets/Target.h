#pragma once
// The targets of a plan from their texts: a planet or the Moon ("Jupiter",
// "moon", in any case), a name of the catalogue ("M 31", "Orion Nebula") or
// a J2000 place ("05:35:17 -05:23:28", "83.82 -5.39";
// see Position.h), one at a time or from a file of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/RunError.h"
#include "targets/Catalogue.h"
#include "targets/TargetPlace.h"

namespace vesperin {

enum class TargetOutcome {
    Found,       // the place is filled
    Refused,     // the text is no place and names no object: the refusal says why
    Unreadable,  // the catalogue cannot be read: the error says why
};

// Reads the catalogue's text from the first of its paths that is there, at
// the first name it is asked for (places alone need no catalogue), and
// looks each name up in it; the whole catalogue is parsed only for the
// names near one it does not have.
class TargetFinder {
public:
    explicit TargetFinder(std::vector<std::string> cataloguePaths);

    // A text that looks like a place (LooksLikePosition) is read as one,
    // labelled `label`, or the text itself when that is empty; any other
    // text is a name, labelled with the catalogue's name of the object
    // ("M 42" for "orion nebula"). Refused: "no object 'M 311' in the
    // catalogue; did you mean M 31, M 11?", or what is wrong with the place.
    TargetOutcome Find(std::string_view text, const std::string& label, TargetPlace& place, std::string& refusal,
                       RunError& error);

    // The targets of a file, one a line, a name or a place, appended to
    // `places` in its order; a leading byte-order mark, blanks around them,
    // blank lines and everything from a # on are passed over. The file is
    // read as OpenInputFile reads any input (a FIFO without a writer reads
    // as empty, past 64 MiB it is refused). False with the error: the file
    // (OpenInputFile's reason) or the catalogue cannot be read, or a line is
    // refused ("list.txt:3: no object 'M 311' in the catalogue; ...", no
    // subject); nothing is appended.
    bool ReadFile(const std::string& path, std::vector<TargetPlace>& places, RunError& error);

private:
    std::vector<std::string> cataloguePaths_;
    std::optional<CatalogueText> text_;
    std::optional<Catalogue> catalogue_;
};

}  // namespace vesperin
