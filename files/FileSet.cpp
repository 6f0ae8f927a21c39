#include "files/FileSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>

#include "files/CommitRecord.h"

namespace vesperin {
namespace {

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler cannot be handed any state, so the temporary files that a
// signal must remove are kept here, in fixed storage that the handler reads
// without allocating (a slot is filled before it is marked used), with the
// handlers the commit stands in front of.
constexpr std::size_t kMostTemporaries = 32;
constexpr std::size_t kLongestTemporaryPath = 4096;  // bytes, with the NUL
struct TemporaryRegistry {
    char paths[kMostTemporaries][kLongestTemporaryPath];
    volatile std::sig_atomic_t used[kMostTemporaries];
    struct sigaction previous[std::size(kCleanedSignals)];
};
TemporaryRegistry temporaries;

// Removes the temporaries, then lets the signal go on as it would have: to
// the handler that was there before (the console writes out its held
// screen), or to the default action, which ends the program.
extern "C" void RemoveTemporariesAndRaise(int signal) {
    for (std::size_t i = 0; i < kMostTemporaries; ++i) {
        if (temporaries.used[i]) ::unlink(temporaries.paths[i]);
    }
    for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i) {
        if (kCleanedSignals[i] != signal) continue;
        const struct sigaction& previous = temporaries.previous[i];
        sigaction(signal, &previous, nullptr);
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
            previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            return;
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // ends the program once the handler returns
}

// The slot of a registered temporary, or -1 when it did not fit (it is then
// removed on every failure but not on a signal).
int RegisterTemporary(const std::string& path) {
    if (path.size() >= kLongestTemporaryPath) return -1;
    for (std::size_t i = 0; i < kMostTemporaries; ++i) {
        if (temporaries.used[i]) continue;
        std::memcpy(temporaries.paths[i], path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        temporaries.used[i] = 1;
        return int(i);
    }
    return -1;
}

void ForgetTemporary(int slot) {
    if (slot >= 0) temporaries.used[slot] = 0;
}

// Handlers that remove the temporaries, for as long as the object lives. A
// signal the program ignores (nohup) stays ignored.
class TemporariesRemovedOnSignals {
public:
    TemporariesRemovedOnSignals() {
        struct sigaction removing {};
        removing.sa_handler = RemoveTemporariesAndRaise;
        sigemptyset(&removing.sa_mask);
        for (int signal : kCleanedSignals) sigaddset(&removing.sa_mask, signal);
        for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i) {
            struct sigaction& previous = temporaries.previous[i];
            installed_[i] = sigaction(kCleanedSignals[i], nullptr, &previous) == 0 &&
                            ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_IGN) &&
                            sigaction(kCleanedSignals[i], &removing, nullptr) == 0;
        }
    }
    ~TemporariesRemovedOnSignals() {
        for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i) {
            if (installed_[i]) sigaction(kCleanedSignals[i], &temporaries.previous[i], nullptr);
        }
    }
    TemporariesRemovedOnSignals(const TemporariesRemovedOnSignals&) = delete;
    TemporariesRemovedOnSignals& operator=(const TemporariesRemovedOnSignals&) = delete;

private:
    bool installed_[std::size(kCleanedSignals)] = {};
};

// The cleaned signals held back while the renames run, so that a signal
// cannot end the run between two of them; it arrives once they are done.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kCleanedSignals) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

std::string SystemReason(int errorNumber) { return std::strerror(errorNumber); }

// The whole text, over as many calls as the system takes.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(std::size_t(written));
    }
    return true;
}

std::string FolderOf(const std::string& name) {
    const std::string folder = std::filesystem::path(name).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string BaseName(const std::string& name) { return std::filesystem::path(name).filename().string(); }


// Makes the folder's entries (renames, removals) durable. A file system that
// cannot sync a folder says EINVAL; there is nothing more to do then.
bool SyncFolder(int folderFd) { return ::fsync(folderFd) == 0 || errno == EINVAL; }

// One file of the set on its way: its temporary, once written.
struct Staged {
    const OutputFile* file = nullptr;
    std::string temporary;
    std::uint64_t inode = 0;
    int slot = -1;
};

void RemoveTemporaries(std::vector<Staged>& staged) {
    for (Staged& s : staged) {
        if (s.temporary.empty()) continue;
        ::unlink(s.temporary.c_str());
        ForgetTemporary(s.slot);
        s.temporary.clear();
    }
}

// The temporaries handed to the commit records: neither a signal nor the
// end of the commit removes them any more.
void ForgetTemporaries(std::vector<Staged>& staged) {
    for (Staged& s : staged) {
        ForgetTemporary(s.slot);
        s.temporary.clear();
    }
}

// Removes what is left of the temporaries however the commit ends, an
// exception (no memory for an error text) included.
class TemporariesRemovedAtEnd {
public:
    explicit TemporariesRemovedAtEnd(std::vector<Staged>& staged) : staged_(staged) {}
    ~TemporariesRemovedAtEnd() { RemoveTemporaries(staged_); }
    TemporariesRemovedAtEnd(const TemporariesRemovedAtEnd&) = delete;
    TemporariesRemovedAtEnd& operator=(const TemporariesRemovedAtEnd&) = delete;

private:
    std::vector<Staged>& staged_;
};

// The number of a temporary's name after the process id: 0 first, then one
// no other process can foresee, so that names made ready beforehand (by
// another user of a shared folder, or left by a run of the same process id)
// do not stop the run.
unsigned TemporaryNumber(int attempt) {
    unsigned number = 0;
    if (attempt == 0 || ::getrandom(&number, sizeof number, GRND_NONBLOCK) != ssize_t(sizeof number)) {
        number = unsigned(attempt);
    }
    return number;
}

// Writes the file's content to a new temporary beside it and flushes it;
// errno tells why when it fails. The temporary takes the permission bits of
// the file it is to replace, so that a replaced file keeps its mode; a new
// file gets the mode the umask leaves.
bool WriteTemporary(Staged& staged) {
    const std::string& name = staged.file->name();
    const std::filesystem::path target(name);
    const std::string base = target.filename().string();
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string candidate =
            (target.parent_path() /
             ("." + base + "." + std::to_string(getpid()) + "-" + std::to_string(TemporaryNumber(attempt)) + ".tmp"))
                .string();
        // Created and registered with the signals held, so that a signal
        // neither leaves it behind nor removes a file of that name that
        // was there before.
        int reason = 0;
        {
            SignalsHeld held;
            fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            reason = errno;
            if (fd >= 0) {
                staged.temporary = candidate;
                staged.slot = RegisterTemporary(candidate);
            }
        }
        errno = reason;
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return false;

    struct stat replaced {};
    bool ok = true;
    if (::lstat(name.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
        ok = ::fchmod(fd, replaced.st_mode & 0777) == 0;
    }
    struct stat written {};
    ok = ok && ::fstat(fd, &written) == 0 && WriteAll(fd, staged.file->content()) && ::fsync(fd) == 0;
    staged.inode = written.st_ino;
    int reason = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    errno = reason;
    return ok;
}

// What stands at the name of a temporary that a record names.
enum class Staging {
    Stands,    // the same file: not one of a later run that happens to have its name (a process id used again after a power cut)
    Gone,      // nothing (ENOENT)
    Replaced,  // another file, or no regular file
    Failed,    // it cannot be looked at: errno says why
};

Staging StagedState(int folderFd, const CommitRecord::Rename& rename) {
    struct stat status {};
    if (::fstatat(folderFd, rename.temporary.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Staging::Gone : Staging::Failed;
    }
    return S_ISREG(status.st_mode) && std::uint64_t(status.st_ino) == rename.inode ? Staging::Stands
                                                                                    : Staging::Replaced;
}

// Writes the record through its own temporary and renames it in, both
// flushed with the folder, so that it stands whole before the first rename
// it names; errno tells why when it fails.
bool WriteCommitRecord(int folderFd, const CommitRecord& record) {
    const int fd = ::openat(folderFd, kCommitRecordTemporaryName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, CommitRecordText(record)) && ::fsync(fd) == 0;
    int reason = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && ::renameat(folderFd, kCommitRecordTemporaryName, folderFd, kCommitRecordName) == 0) {
        if (SyncFolder(folderFd)) return true;
        reason = errno;
        ::unlinkat(folderFd, kCommitRecordName, 0);
    } else if (ok) {
        reason = errno;
    }
    ::unlinkat(folderFd, kCommitRecordTemporaryName, 0);
    errno = reason;
    return false;
}

// Does what a record says, then removes the record. False with errno and
// the name that failed; the record then stays for the next run. In the
// commit of the run that wrote the record every temporary is renamed (they
// were checked under the lock); a run that finishes the commit of one cut
// short (`resumed`) passes over a rename done before, one whose temporary
// is gone (or another file has its name) with its target in place.
bool CarryOut(int folderFd, const CommitRecord& record, bool resumed, std::string& failed) {
    for (const CommitRecord::Rename& rename : record.renames) {
        if (resumed) {
            const Staging staging = StagedState(folderFd, rename);
            if (staging == Staging::Failed) {
                failed = rename.temporary;
                return false;
            }
            if (staging != Staging::Stands) {
                struct stat target {};
                if (::fstatat(folderFd, rename.target.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) continue;
                failed = rename.temporary;  // neither the temporary nor its target: the set cannot be made whole
                errno = ENOENT;
                return false;
            }
        }
        if (::renameat(folderFd, rename.temporary.c_str(), folderFd, rename.target.c_str()) != 0) {
            failed = rename.target;
            return false;
        }
    }
    for (const std::string& removal : record.removals) {
        if (::unlinkat(folderFd, removal.c_str(), 0) != 0 && errno != ENOENT) {
            failed = removal;
            return false;
        }
    }
    // The renames are on the disk before the record that would redo them goes.
    failed = kCommitRecordName;
    if (!SyncFolder(folderFd)) return false;
    if (::unlinkat(folderFd, kCommitRecordName, 0) != 0) return false;
    SyncFolder(folderFd);  // a record that comes back after a power cut finds its work done
    return true;
}

enum class RecordRead { None, Whole, NoRecord, OtherUser, Failed };

// Reads a record of the folder: NoRecord for what cannot be one (not a
// regular file, or far larger than any), OtherUser for one that another
// user owns (in a folder that others may write, a record planted there),
// Failed with errno when it cannot be read.
RecordRead ReadRecord(int folderFd, const char* name, std::string& text) {
    constexpr std::size_t kLargestRecord = std::size_t(1) << 20;  // bytes
    struct stat status {};
    if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? RecordRead::None : RecordRead::Failed;
    }
    if (status.st_uid != ::geteuid()) return RecordRead::OtherUser;
    if (!S_ISREG(status.st_mode) || std::size_t(status.st_size) > kLargestRecord) return RecordRead::NoRecord;
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return RecordRead::Failed;
    text.assign(std::size_t(status.st_size), '\0');
    std::size_t filled = 0;
    ssize_t got = 1;
    while (filled < text.size() && got != 0) {
        got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        filled += std::size_t(got);
    }
    const int reason = errno;
    ::close(fd);
    text.resize(filled);  // shorter if it shrank meanwhile: then cut short
    errno = reason;
    return got < 0 ? RecordRead::Failed : RecordRead::Whole;
}

// Removes a record that is not whole, and the temporaries it names that
// still stand; nothing it names beyond them is touched.
bool Discard(int folderFd, const char* name, const CommitRecord& partial) {
    for (const CommitRecord::Rename& rename : partial.renames) {
        if (StagedState(folderFd, rename) == Staging::Stands) ::unlinkat(folderFd, rename.temporary.c_str(), 0);
    }
    if (::unlinkat(folderFd, name, 0) != 0 && errno != ENOENT) return false;
    SyncFolder(folderFd);
    return true;
}

// A name of a record's in a report: the first characters of a long one.
std::string NameInReport(const std::string& name) {
    constexpr std::size_t kLongestShown = 60;  // bytes
    return name.size() <= kLongestShown ? name : name.substr(0, kLongestShown) + "...";
}

// Finishes the commit that a run cut short in the folder, with its lock
// held exclusively: a whole record is carried out; one cut short or
// garbled is discarded with its temporaries, and so is the record's own
// temporary (its commit had renamed nothing). A record that these programs
// cannot have written (another user's, or one naming any other file) is
// refused: nothing it names is touched, and the record stays.
bool FinishInterruptedCommit(int folderFd, const std::string& folder, RunError& error) {
    const SignalsHeld held;
    const auto failed = [&](const std::string& name) {
        error = {"Cannot finish an interrupted commit: " + SystemReason(errno), NameInFolder(folder, name)};
        return false;
    };
    const auto refused = [&](const std::string& name, const std::string& why) {
        error = {"Commit record not of this program (" + why + "), left as it is", NameInFolder(folder, name)};
        return false;
    };
    for (const char* name : {kCommitRecordTemporaryName, kCommitRecordName}) {
        std::string text;
        const RecordRead read = ReadRecord(folderFd, name, text);
        if (read == RecordRead::None) continue;
        if (read == RecordRead::Failed) return failed(name);
        if (read == RecordRead::OtherUser) return refused(name, "another user's");
        CommitRecord record;
        std::string foreign;
        const RecordReading reading =
            read == RecordRead::Whole ? ParseCommitRecord(text, record, foreign) : RecordReading::CutShort;
        if (reading == RecordReading::Foreign) return refused(name, "it names " + NameInReport(foreign));
        if (name == std::string(kCommitRecordName) && reading == RecordReading::Whole) {
            std::string where;
            if (!CarryOut(folderFd, record, true, where)) return failed(where);
        } else if (!Discard(folderFd, name, record)) {
            return failed(name);
        }
    }
    return true;
}

// Removes the temporaries that runs which have ended left without a commit
// (killed, or cut short by a power cut): a temporary's name gives the
// process of its run, and one that no longer runs holds none. Only the
// user's own regular files named as the temporaries of a set's file or of a
// location file (NAME.loc) go; a run that still lives keeps its own.
void RemoveOrphanedTemporaries(int folderFd) {
    const int listed = ::dup(folderFd);
    if (listed < 0) return;
    DIR* folder = ::fdopendir(listed);
    if (folder == nullptr) {
        ::close(listed);
        return;
    }
    // The whole listing first: removing while listing may skip entries.
    std::vector<std::string> orphans;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        long processId = 0;
        std::string target;
        if (!TemporaryOwner(name, processId, target)) continue;
        const bool located = target.size() > 4 && target.compare(target.size() - 4, 4, ".loc") == 0;
        if (!IsSetFileName(target) && !located) continue;
        if (processId <= 0 || processId == long(::getpid()) || pid_t(processId) != processId) continue;
        if (::kill(pid_t(processId), 0) == 0 || errno != ESRCH) continue;  // EPERM: another user's, running
        orphans.push_back(name);
    }
    ::closedir(folder);
    for (const std::string& name : orphans) {
        struct stat status {};
        if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid()) {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
    }
}

bool RecordStands(int folderFd) {
    struct stat status {};
    return ::fstatat(folderFd, kCommitRecordName, &status, AT_SYMLINK_NOFOLLOW) == 0 ||
           ::fstatat(folderFd, kCommitRecordTemporaryName, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool Flock(int fd, int operation) {
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

std::string NameInFolder(const std::string& folder, const std::string& name) {
    return folder == "." ? name : (std::filesystem::path(folder) / name).string();
}

bool FolderLock::Take(const std::string& folder, Mode mode, RunError& error) {
    Release();
    const auto cannotLock = [&] {
        error = {"Cannot lock the folder: " + SystemReason(errno), folder};
        Release();
        return false;
    };
    if (folder.find('\0') != std::string::npos) {
        errno = EINVAL;
        return cannotLock();
    }
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return cannotLock();
    for (;;) {
        if (!Flock(fd_, mode == Mode::Shared ? LOCK_SH : LOCK_EX)) return cannotLock();
        if (!RecordStands(fd_)) {
            // No commit runs beside a holder of the lock, and none of an
            // ended run is left to finish.
            RemoveOrphanedTemporaries(fd_);
            return true;
        }
        // Only an exclusive holder finishes it. A shared one then takes its
        // lock again and looks once more: another commit may have come in
        // between (flock changes a lock by releasing it first).
        if (mode == Mode::Shared && !Flock(fd_, LOCK_EX)) return cannotLock();
        if (!FinishInterruptedCommit(fd_, folder, error)) {
            Release();
            return false;
        }
    }
}

void FolderLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
    fd_ = -1;
}

bool FileSet::Commit(RunError& error) const {
    // Past a file size limit a write should fail with a reason to report,
    // not end the program by the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> removals;  // a file the set writes is replaced, not removed
    for (const std::string& name : removals_) {
        const auto same = [&name](const OutputFile& file) { return file.name() == name; };
        if (std::none_of(files_.begin(), files_.end(), same)) removals.push_back(name);
    }
    std::vector<std::string> names;
    for (const OutputFile& file : files_) names.push_back(file.name());
    names.insert(names.end(), removals.begin(), removals.end());
    for (const std::string& name : names) {
        // The system sees a name only up to its first NUL byte, so such a
        // name would reach another file; it is refused as the system refuses
        // a bad name, and so is one that names no file in a folder ("..").
        if (name.find('\0') != std::string::npos || !IsFileOfTheFolder(BaseName(name))) {
            error = {SystemReason(EINVAL), name};
            return false;
        }
    }
    // A set of more than one change goes in through a commit record, which
    // names the files of a set only (a record naming any other file is
    // refused as one these programs never write).
    const bool recorded = names.size() > 1;
    for (const std::string& name : names) {
        if (recorded && !IsSetFileName(BaseName(name))) {
            error = {"Not a file of a run's set", name};
            return false;
        }
    }

    TemporariesRemovedOnSignals removedOnSignals;
    std::vector<Staged> staged(files_.size());
    const TemporariesRemovedAtEnd removedAtEnd(staged);
    for (std::size_t i = 0; i < files_.size(); ++i) {
        staged[i].file = &files_[i];
        if (!WriteTemporary(staged[i])) {
            const int reason = errno;
            RemoveTemporaries(staged);
            error = {SystemReason(reason), files_[i].name()};
            return false;
        }
    }
    // A rename over a directory fails, and so does a directory's removal;
    // checked before the first rename, so that the set is not left half
    // replaced.
    for (const std::string& name : names) {
        struct stat target {};
        if (::lstat(name.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
            RemoveTemporaries(staged);
            error = {SystemReason(EISDIR), name};
            return false;
        }
    }

    // A record for each folder, the folders locked in one order for every
    // run (no deadlock).
    struct FolderCommit {
        CommitRecord record;
        FolderLock lock;
        bool recorded = false;
    };
    std::map<std::string, FolderCommit> folders;
    for (const Staged& s : staged) {
        const std::string& name = s.file->name();
        folders[FolderOf(name)].record.renames.push_back({BaseName(s.temporary), s.inode, BaseName(name)});
    }
    for (const std::string& name : removals) folders[FolderOf(name)].record.removals.push_back(BaseName(name));
    for (auto& [name, folder] : folders) {
        if (!folder.lock.Take(name, FolderLock::Mode::Exclusive, error)) return false;
    }

    for (const Source& source : sources_) {
        InputFile now("", "");
        RunError ignored;
        if (!OpenInputFile(source.name, now, ignored) || now.bytes() != source.bytes) {
            error = {"Replaced by another run", source.name};
            return false;
        }
    }
    // Each temporary is still the one written (a clean-up of the folder may
    // have removed it while the run waited for the lock), or nothing is
    // renamed.
    for (Staged& s : staged) {
        const std::string folder = FolderOf(s.file->name());
        const CommitRecord::Rename rename{BaseName(s.temporary), s.inode, BaseName(s.file->name())};
        const Staging staging = StagedState(folders.at(folder).lock.fd(), rename);
        if (staging == Staging::Stands) continue;
        const int reason = errno;
        const std::string temporary = NameInFolder(folder, rename.temporary);
        if (staging == Staging::Failed) {
            error = {"Cannot check the staged file: " + SystemReason(reason), temporary};
        } else {
            // Not this run's file any more: it is not removed either.
            ForgetTemporary(s.slot);
            s.temporary.clear();
            error = {staging == Staging::Gone ? "Staged file removed before the commit"
                                              : "Staged file replaced before the commit",
                     temporary};
        }
        return false;
    }

    // From the first record to the last rename no signal ends the run.
    const SignalsHeld held;
    if (!recorded) {
        // One rename or removal alone changes the folder whole.
        if (folders.empty()) return true;
        auto& [name, folder] = *folders.begin();
        std::string failed;
        ForgetTemporaries(staged);
        const CommitRecord& change = folder.record;
        const bool done =
            change.renames.empty()
                ? ::unlinkat(folder.lock.fd(), change.removals.front().c_str(), 0) == 0 || errno == ENOENT
                : ::renameat(folder.lock.fd(), change.renames.front().temporary.c_str(), folder.lock.fd(),
                             change.renames.front().target.c_str()) == 0;
        if (!done) {
            const int reason = errno;
            const std::string target =
                change.renames.empty() ? change.removals.front() : change.renames.front().target;
            if (!change.renames.empty()) ::unlinkat(folder.lock.fd(), change.renames.front().temporary.c_str(), 0);
            error = {SystemReason(reason), NameInFolder(name, target)};
            return false;
        }
        return SyncFolder(folder.lock.fd()) || (error = {SystemReason(errno), name}, false);
    }
    // Every folder's record stands before the first rename, so that a run
    // cut short after that leaves work that the next run there finishes.
    for (auto& [name, folder] : folders) {
        if (WriteCommitRecord(folder.lock.fd(), folder.record)) {
            folder.recorded = true;
            continue;
        }
        error = {SystemReason(errno), NameInFolder(name, kCommitRecordName)};
        for (auto& [other, written] : folders) {
            if (!written.recorded) continue;
            ::unlinkat(written.lock.fd(), kCommitRecordName, 0);
            SyncFolder(written.lock.fd());
        }
        return false;
    }
    // The records hold the temporaries now: after a failed rename they stay
    // for the next run that takes the folder's lock.
    ForgetTemporaries(staged);
    for (auto& [name, folder] : folders) {
        std::string failed;
        if (!CarryOut(folder.lock.fd(), folder.record, false, failed)) {
            error = {SystemReason(errno), NameInFolder(name, failed)};
            return false;
        }
    }
    return true;
}

}  // namespace vesperin
