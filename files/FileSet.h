#pragma once
// The files of one run, replaced together. Each is written whole to a
// temporary file beside its target and flushed to the disk; only when every
// one is complete does the run take the lock of their folder, write a
// commit record there (files/CommitRecord.h) naming each temporary and its
// target, and rename them over their targets one after the other (a single
// file needs no record: its one rename is whole). A run
// that another one holds the lock from waits, so the folder holds the whole
// set of one run or the other, never a mix; a run cut short between two
// renames (SIGKILL, a power cut) leaves the record, and the next run that
// takes the folder's lock finishes the renames first. A failed write leaves
// every target as it was and no temporary file; so do SIGINT, SIGTERM and
// SIGHUP while the files are written (the temporaries are removed, then the
// signal ends the program as it would have). From the record to the last
// rename these signals are held back.

#include <string>
#include <vector>

#include "files/RunError.h"
#include "files/SafeFile.h"

namespace vesperin {

// A file's name within a folder, as reports show it: the name alone in ".".
std::string NameInFolder(const std::string& folder, const std::string& name);

class FileSet {
public:
    // The names given to the set are those of files in `folder`, and its
    // reports name them so ("plans/PLAN.TXT"); nothing changes the program's
    // current folder.
    explicit FileSet(std::string folder = ".") : folder_(std::move(folder)) {}
    void Add(OutputFile file) {
        file.PlaceIn(folder_);
        files_.push_back(std::move(file));
    }
    // A file of an earlier set that this one does not write (an export that
    // this plan was not asked for): it goes in the same commit.
    void Remove(const std::string& name) { removals_.push_back(NameInFolder(folder_, name)); }
    const std::vector<OutputFile>& files() const { return files_; }
    // The set is made from a file read before: it is committed only while
    // that file still holds these bytes once the lock is taken, so that a run
    // that replaced it meanwhile is not followed by files for the old one.
    void MadeFrom(const std::string& name, std::string bytes) {
        sources_.push_back({NameInFolder(folder_, name), std::move(bytes)});
    }
    // A set of more than one file (or with a removal) holds only files of
    // kSetFileNames (CommitRecord.h); one file alone may be any.
    // False, with the file and the system's reason, when any file cannot be
    // written, renamed or removed, with "Replaced by another run" and the
    // file when a source has changed, with "Staged file removed before the
    // commit" (or "replaced", or "Cannot check the staged file: <reason>")
    // and the temporary when one is not as it was written once the lock is
    // taken, or with FolderLock's error: then no
    // target has changed, except when a rename fails after others were done
    // (a target that turned into a directory is refused before any rename);
    // the record then stays, and the next run to take the lock tries again.
    bool Commit(RunError& error) const;

private:
    struct Source {
        std::string name;
        std::string bytes;
    };
    std::string folder_;
    std::vector<OutputFile> files_;
    std::vector<std::string> removals_;
    std::vector<Source> sources_;
};

// The advisory lock (flock) of a folder, held while the object lives: the
// lock under which every FileSet there commits. A reader that takes it
// shared reads a set that no commit is changing.
class FolderLock {
public:
    enum class Mode { Shared, Exclusive };
    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Takes the lock, waiting while another run holds it, and first
    // finishes a commit that a run cut short there (a record that is not
    // whole is discarded with its temporaries); then removes the
    // temporaries that runs which no longer run left there (their names give
    // their process). False, and nothing held, with "Cannot lock the
    // folder: <reason>" and the folder when it cannot be opened or locked (a
    // missing folder, one that may not be read), with "Cannot finish an
    // interrupted commit: <reason>" and the file, or with "Commit record not
    // of this program (<why>), left as it is" and the record: another
    // user's, or one naming a file outside the set (CommitRecord.h).
    bool Take(const std::string& folder, Mode mode, RunError& error);
    int fd() const { return fd_; }

private:
    void Release();
    int fd_ = -1;
};

}  // namespace vesperin
