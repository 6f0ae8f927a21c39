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

// The files that a set of more than one file may hold: the run's data files
// and the plan's files. A record names nothing else (and their
// temporaries), so a record that names another file was not written by
// these programs; a new file of the plan's set is added here.
inline constexpr const char* kSetFileNames[] = {
    "INITAL.DAT", "MOON.DAT", "SUN.DAT",          //
    "PLAN.TXT",   "PLAN.SVG", "PLAN.CSV", "PLAN-TARGETS.CSV", "PLAN.ICS", "PLAN.PDF", "PLAN.JSON", "PLAN.HTML",
    "PLAN-SCHEDULE.CSV",
};
bool IsSetFileName(std::string_view name);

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
// "." + target + "." + digits + "-" + digits + ".tmp", within the system's
// longest name.
bool IsTemporaryOf(std::string_view temporary, std::string_view target);
// The run's process id that a temporary's name gives, and the file it
// stands for: ".PLAN.TXT.4242-7.tmp" gives 4242 and "PLAN.TXT" (-1 for a
// number past any process id). False for a name of no temporary's form.
bool TemporaryOwner(std::string_view temporary, long& processId, std::string& target);

// The record's bytes: fields each ended by a NUL byte (no file name holds
// one), a heading first and an end mark last.
std::string CommitRecordText(const CommitRecord& record);

enum class RecordReading {
    Whole,     // to be carried out
    CutShort,  // not whole (cut short, garbled): to be discarded with its temporaries
    Foreign,   // names what no commit of these programs names: to be left alone
};
// Reads a record. CutShort: `record` holds the renames read before the
// fault, whose temporaries may go. Foreign, with that name in `foreign`:
// the record names a file that is none of the set's (kSetFileNames), a
// temporary not of its target's form, a name beyond the system's longest.
RecordReading ParseCommitRecord(std::string_view text, CommitRecord& record, std::string& foreign);

}  // namespace vesperin
