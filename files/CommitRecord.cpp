/*
 * Turns a commit's renames and removals into NUL-ended fields and back. Writer and parser share
 * the same marker words and field order, so a change to one must be made in the other. The parser
 * checks each name before it stores the entry, so even a record that proves broken further on
 * yields only renames whose temporary belongs to its target. The end mark separates a whole record
 * from one cut off exactly between two entries.
 */
#include "files/CommitRecord.h"

#include <charconv>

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
    // The fields handed out are views into this text, which must outlive them.
    explicit Fields(std::string_view text) : text_(text) {}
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
    // The record's own names are refused so that no entry can replace or remove the record that
    // lists it.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos && name != kCommitRecordName &&
           name != kCommitRecordTemporaryName;
}

bool IsTemporaryOf(std::string_view temporary, std::string_view target) {
    // The two extra characters are the dots around the target; this length keeps the index and the
    // substr below in range.
    if (!IsFileOfTheFolder(target) || temporary.size() < target.size() + 2) return false;
    if (temporary[0] != '.' || temporary.substr(1, target.size()) != target || temporary[target.size() + 1] != '.') {
        return false;
    }
    // For target MOON.DAT and temporary .MOON.DAT.123-0.tmp this is 123-0.tmp, which leaves 123
    // and 0 around the dash.
    std::string_view rest = temporary.substr(target.size() + 2);  // <pid>-<n>.tmp
    constexpr std::string_view kEnding = ".tmp";
    if (rest.size() < kEnding.size() || rest.substr(rest.size() - kEnding.size()) != kEnding) return false;
    rest.remove_suffix(kEnding.size());
    const std::size_t dash = rest.find('-');
    // A second dash ends up in the last part and fails the digit test.
    return dash != std::string_view::npos && AllDigits(rest.substr(0, dash)) && AllDigits(rest.substr(dash + 1));
}

std::string CommitRecordText(const CommitRecord& record) {
    std::string text;
    // A value must not hold a NUL itself, or it would be read back as two fields.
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

bool ParseCommitRecord(std::string_view text, CommitRecord& record) {
    record = {};
    Fields fields(text);
    std::string_view field;
    if (!fields.Next(field) || field != kHeading) return false;
    while (fields.Next(field)) {
        // Bytes after the end mark make the record invalid too.
        if (field == kEnd) return fields.AtEnd();
        if (field == kRename) {
            std::string_view temporary, inode, target;
            if (!fields.Next(temporary) || !fields.Next(inode) || !fields.Next(target)) return false;
            std::uint64_t number = 0;
            if (!AllDigits(inode) || !IsTemporaryOf(temporary, target)) return false;
            // The digits are checked already, so what fails here is a number too large for 64
            // bits.
            if (std::from_chars(inode.data(), inode.data() + inode.size(), number).ec != std::errc()) return false;
            // Stored only once all three fields have passed, since a caller may use these entries
            // after a false return.
            record.renames.push_back({std::string(temporary), number, std::string(target)});
        } else if (field == kRemove) {
            std::string_view target;
            if (!fields.Next(target) || !IsFileOfTheFolder(target)) return false;
            record.removals.emplace_back(target);
        } else {
            return false;
        }
    }
    return false;  // no end mark: cut short
}

}  // namespace vesperin
