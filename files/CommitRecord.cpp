/*
 * Turns a CommitRecord into a run of NUL-ended fields and reads such bytes back, judging on the
 * way which names a record may hold. CommitRecordText writes the heading, four fields for a
 * rename, two for a removal and the end mark; ParseCommitRecord walks the same layout, so the two
 * must change together. TemporaryOwner takes a temporary's name apart, and the parser combines it
 * with IsSetFileName, so that a record read as Whole names nothing but files of the set and their
 * own temporaries. The functions work on text alone; looking at the disk and acting on a record is
 * left to the caller.
 */
#include "files/CommitRecord.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace vesperin {
namespace {

constexpr std::string_view kHeading = "vesperin commit 1";
constexpr std::string_view kRename = "rename";
constexpr std::string_view kRemove = "remove";
constexpr std::string_view kEnd = "end";

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The fields of a record in order; false past the last one, or when the
// text does not end with a field's NUL.
class Fields {
public:
    explicit Fields(std::string_view text) : text_(text) {}
    // The field is a view into the text given to the constructor, which must outlive it. On false
    // neither the field nor the reading position changes.
    bool Next(std::string_view& field) {
        const std::size_t end = text_.find('\0');
        if (end == std::string_view::npos) return false;
        field = text_.substr(0, end);
        text_.remove_prefix(end + 1);
        return true;
    }
    bool AtEnd() const { return text_.empty(); }

private:
    std::string_view text_;
};

}  // namespace

bool IsFileOfTheFolder(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name != kCommitRecordName &&
           name != kCommitRecordTemporaryName;
}

bool IsSetFileName(std::string_view name) {
    // Compares whole names, case included: "plan.txt" is not "PLAN.TXT".
    return std::find(std::begin(kSetFileNames), std::end(kSetFileNames), name) != std::end(kSetFileNames);
}

bool TemporaryOwner(std::string_view temporary, long& processId, std::string& target) {
    constexpr std::string_view kEnding = ".tmp";
    // The lengths are tested first because the index and the subtraction below rely on them. At
    // least five characters are needed, so ".tmp" alone, whose one dot would serve as both start
    // and ending, is refused.
    if (temporary.size() > NAME_MAX || temporary.size() < 1 + kEnding.size() || temporary[0] != '.' ||
        temporary.substr(temporary.size() - kEnding.size()) != kEnding) {
        return false;
    }
    std::string_view rest = temporary.substr(1, temporary.size() - 1 - kEnding.size());  // NAME.<pid>-<n>
    // The last dot, since the name may hold dots itself: "PLAN.TXT.4242-7" splits into "PLAN.TXT"
    // and "4242-7".
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view numbers = rest.substr(dot + 1);
    // A second dash lands in the part after the first and fails the digits test, as does an empty
    // number on either side.
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || !AllDigits(numbers.substr(0, dash)) || !AllDigits(numbers.substr(dash + 1))) {
        return false;
    }
    const std::string_view name = rest.substr(0, dot);
    if (!IsFileOfTheFolder(name)) return false;
    long id = 0;
    // On overflow from_chars reports an error, and the name still counts as a temporary's, with -1
    // for the process. RemoveOrphanedTemporaries passes over such an id.
    processId = std::from_chars(numbers.data(), numbers.data() + dash, id).ec == std::errc() ? id : -1;
    target = std::string(name);
    return true;
}

bool IsTemporaryOf(std::string_view temporary, std::string_view target) {
    long ignored = 0;
    std::string of;
    return TemporaryOwner(temporary, ignored, of) && of == target;
}

std::string CommitRecordText(const CommitRecord& record) {
    std::string text;
    const auto field = [&text](std::string_view value) {
        text += value;
        text += '\0';
    };
    field(kHeading);
    for (const CommitRecord::Rename& rename : record.renames) {
        field(kRename);
        field(rename.temporary);
        field(std::to_string(rename.inode));
        field(rename.target);
    }
    for (const std::string& removal : record.removals) {
        field(kRemove);
        field(removal);
    }
    field(kEnd);
    return text;
}

RecordReading ParseCommitRecord(std::string_view text, CommitRecord& record, std::string& foreign) {
    // Emptied first, because after CutShort the caller removes the temporaries listed here; none
    // may be left from an earlier reading.
    record = {};
    const auto outside = [&foreign](std::string_view name) {
        foreign = std::string(name);
        return RecordReading::Foreign;
    };
    Fields fields(text);
    std::string_view field;
    if (!fields.Next(field) || field != kHeading) return RecordReading::CutShort;
    while (fields.Next(field)) {
        // Bytes after the end mark make the record garbled, even though each rename before it was
        // read in full.
        if (field == kEnd) return fields.AtEnd() ? RecordReading::Whole : RecordReading::CutShort;
        if (field == kRename) {
            std::string_view temporary, inode, target;
            if (!fields.Next(temporary)) return RecordReading::CutShort;
            if (!fields.Next(inode) || !fields.Next(target)) {
                // Cut short: the temporary read so far is of the set's form,
                // or the record names what it should not.
                long ignored = 0;
                std::string of;
                if (!TemporaryOwner(temporary, ignored, of) || !IsSetFileName(of)) return outside(temporary);
                // The half-read rename stays out of the record: without its inode and target the
                // caller could not check that the file is still the one meant.
                return RecordReading::CutShort;
            }
            if (!IsSetFileName(target)) return outside(target);
            // The form alone is not enough: ".SUN.DAT.12-0.tmp" paired with MOON.DAT is foreign.
            if (!IsTemporaryOf(temporary, target)) return outside(temporary);
            std::uint64_t number = 0;
            // from_chars stops quietly at the first character that is no digit, so "12x" would
            // pass as 12 without the digits test. A number beyond 64 bits is refused by its error
            // code.
            if (!AllDigits(inode) ||
                std::from_chars(inode.data(), inode.data() + inode.size(), number).ec != std::errc()) {
                return RecordReading::CutShort;
            }
            record.renames.push_back({std::string(temporary), number, std::string(target)});
        } else if (field == kRemove) {
            std::string_view target;
            if (!fields.Next(target)) return RecordReading::CutShort;
            if (!IsSetFileName(target)) return outside(target);
            record.removals.emplace_back(target);
        } else {
            return RecordReading::CutShort;
        }
    }
    return RecordReading::CutShort;  // no end mark
}

}  // namespace vesperin
