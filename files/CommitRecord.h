#pragma once
// The record a commit leaves in its folder while it renames: which
// temporary goes over which file and which files go, so that a commit cut
// short between two renames (SIGKILL, a power cut) is finished by the next
// run that takes the folder's lock, and the folder holds one whole set.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesperin {

// The record and the temporary it is written to before it is renamed in.
inline constexpr const char* kCommitRecordName = ".vesperin-commit";
inline constexpr const char* kCommitRecordTemporaryName = ".vesperin-commit.tmp";

struct CommitRecord {
    struct Rename {
        std::string temporary;   // .NAME.<pid>-<n>.tmp
        std::uint64_t inode = 0;  // the temporary's, so that a later run's file of that name is never taken for it
        std::string target;      // NAME
    };
    std::vector<Rename> renames;
    std::vector<std::string> removals;  // files of an earlier set that this one does not hold
};

// A name that stands for a file of the folder itself: not empty, no slash,
// not "." or "..", not one of the record's own names.
bool IsFileOfTheFolder(std::string_view name);
// Whether `temporary` is a temporary of the target, as a commit names it:
// "." + target + "." + digits + "-" + digits + ".tmp".
bool IsTemporaryOf(std::string_view temporary, std::string_view target);

// The record's bytes: fields each ended by a NUL byte (no file name holds
// one), a heading first and an end mark last.
std::string CommitRecordText(const CommitRecord& record);
// Reads a record. False when the text is not a whole record (cut short or
// garbled) or names anything but files of the folder and their own
// temporaries; `record` then holds the renames read before the fault, whose
// temporaries may go.
bool ParseCommitRecord(std::string_view text, CommitRecord& record);

}  // namespace vesperin
