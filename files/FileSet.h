#pragma once
// The files of one run, replaced together. Each is written whole to a
// temporary file beside its target and flushed to the disk; only when every
// one is complete are they renamed over their targets, one after the other,
// while the run holds the lock of their folder, so that another run
// committing there waits and the folder holds the whole set of one run or
// the other, never a mix. A failed write leaves every target as it was and
// no temporary file; so do SIGINT, SIGTERM and SIGHUP while the files are
// written (the temporaries are removed, then the signal ends the program as
// it would have).

#include <string>
#include <vector>

#include "files/RunError.h"
#include "files/SafeFile.h"

namespace vesperin {

class FileSet {
public:
    void Add(OutputFile file) { files_.push_back(std::move(file)); }
    // A file of an earlier set that this one does not write, removed in the same commit.
    void Remove(std::string name) { removals_.push_back(std::move(name)); }
    const std::vector<OutputFile>& files() const { return files_; }
    // The set is made from a file read before: it is committed only while
    // that file still holds these bytes once the lock is taken, so that a run
    // that replaced it meanwhile is not followed by files for the old one.
    void MadeFrom(std::string name, std::string bytes) { sources_.push_back({std::move(name), std::move(bytes)}); }
    // False, with the file and the system's reason, when any file cannot be
    // written or renamed, or with "Replaced by another run" and the file
    // when a source has changed: then no target has changed, except when a
    // rename fails after others were done (a target that turned into a
    // directory is refused before any rename).
    bool Commit(RunError& error) const;

private:
    struct Source {
        std::string name;
        std::string bytes;
    };
    std::vector<OutputFile> files_;
    std::vector<std::string> removals_;
    std::vector<Source> sources_;
};

// The advisory lock (flock) of a folder, held while the object lives: the
// lock under which every FileSet there commits. A reader that takes it
// shared reads a set that no commit is changing. The folder that cannot be
// opened is not locked (nothing can be committed there either).
class FolderLock {
public:
    enum class Mode { Shared, Exclusive };
    FolderLock(const std::string& folder, Mode mode);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

}  // namespace vesperin
