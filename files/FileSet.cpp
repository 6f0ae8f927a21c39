#include "files/FileSet.h"

#include <fcntl.h>
#include <sys/file.h>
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
            (target.parent_path() / ("." + base + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp"))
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

// Whether the temporary a record names still stands: the same file, not
// one of a later run that happens to have its name (a process id used
// again after a power cut).
bool StillStaged(int folderFd, const CommitRecord::Rename& rename) {
    struct stat status {};
    return ::fstatat(folderFd, rename.temporary.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode) && std::uint64_t(status.st_ino) == rename.inode;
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

// Does what a record says, as far as it is not done yet (a temporary that
// is gone was renamed before), then removes the record. False with errno
// and the name that failed; the record then stays for the next run.
bool CarryOut(int folderFd, const CommitRecord& record, std::string& failed) {
    for (const CommitRecord::Rename& rename : record.renames) {
        if (!StillStaged(folderFd, rename)) continue;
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

enum class RecordRead { None, Whole, NoRecord, Failed };

// Reads a record of the folder: NoRecord for what cannot be one (not a
// regular file, or far larger than any), Failed with errno when it cannot
// be read.
RecordRead ReadRecord(int folderFd, const char* name, std::string& text) {
    constexpr std::size_t kLargestRecord = std::size_t(1) << 20;  // bytes
    struct stat status {};
    if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? RecordRead::None : RecordRead::Failed;
    }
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
bool Discard(int folderFd, const char* name, const std::string& text) {
    CommitRecord partial;
    ParseCommitRecord(text, partial);
    for (const CommitRecord::Rename& rename : partial.renames) {
        if (StillStaged(folderFd, rename)) ::unlinkat(folderFd, rename.temporary.c_str(), 0);
    }
    if (::unlinkat(folderFd, name, 0) != 0 && errno != ENOENT) return false;
    SyncFolder(folderFd);
    return true;
}

// Finishes the commit that a run cut short in the folder, with its lock
// held exclusively: a whole record is carried out; one cut short or
// garbled is discarded with its temporaries, and so is the record's own
// temporary (its commit had renamed nothing).
bool FinishInterruptedCommit(int folderFd, const std::string& folder, RunError& error) {
    const SignalsHeld held;
    const auto failed = [&](const std::string& name) {
        error = {"Cannot finish an interrupted commit: " + SystemReason(errno), NameInFolder(folder, name)};
        return false;
    };
    for (const char* name : {kCommitRecordTemporaryName, kCommitRecordName}) {
        std::string text;
        const RecordRead read = ReadRecord(folderFd, name, text);
        if (read == RecordRead::None) continue;
        if (read == RecordRead::Failed) return failed(name);
        CommitRecord record;
        if (name == std::string(kCommitRecordName) && read == RecordRead::Whole && ParseCommitRecord(text, record)) {
            std::string where;
            if (!CarryOut(folderFd, record, where)) return failed(where);
        } else if (!Discard(folderFd, name, text)) {
            return failed(name);
        }
    }
    return true;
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
        if (!RecordStands(fd_)) return true;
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

    // From the first record to the last rename no signal ends the run.
    const SignalsHeld held;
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
        if (!CarryOut(folder.lock.fd(), folder.record, failed)) {
            error = {SystemReason(errno), NameInFolder(name, failed)};
            return false;
        }
    }
    return true;
}

}  // namespace vesperin
