#include "files/FileSet.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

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

// One file of the set on its way: its temporary, once written.
struct Staged {
    const OutputFile* file = nullptr;
    std::string temporary;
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
    ok = ok && WriteAll(fd, staged.file->content()) && ::fsync(fd) == 0;
    int reason = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    errno = reason;
    return ok;
}

}  // namespace

FolderLock::FolderLock(const std::string& folder, Mode mode) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, mode == Mode::Shared ? LOCK_SH : LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool FileSet::Commit(RunError& error) const {
    // Past a file size limit a write should fail with a reason to report,
    // not end the program by the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const OutputFile& file : files_) {
        // The system sees a name only up to its first NUL byte, so such a
        // name would reach another file; it is refused as the system refuses
        // a bad name.
        if (file.name().find('\0') != std::string::npos) {
            error = {SystemReason(EINVAL), file.name()};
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
    // A rename over a directory fails; checked before the first rename, so
    // that the set is not left half replaced.
    for (const OutputFile& file : files_) {
        struct stat target {};
        if (::lstat(file.name().c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
            RemoveTemporaries(staged);
            error = {SystemReason(EISDIR), file.name()};
            return false;
        }
    }

    std::vector<std::string> folders;
    for (const OutputFile& file : files_) folders.push_back(FolderOf(file.name()));
    std::sort(folders.begin(), folders.end());  // one order for every run: no deadlock
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::vector<std::unique_ptr<FolderLock>> locks;
    for (const std::string& folder : folders) locks.push_back(std::make_unique<FolderLock>(folder, FolderLock::Mode::Exclusive));

    for (const Source& source : sources_) {
        InputFile now("", "");
        RunError ignored;
        if (!OpenInputFile(source.name, now, ignored) || now.bytes() != source.bytes) {
            error = {"Replaced by another run", source.name};
            return false;
        }
    }

    bool ok = true;
    {
        SignalsHeld held;
        for (Staged& s : staged) {
            if (std::rename(s.temporary.c_str(), s.file->name().c_str()) != 0) {
                error = {SystemReason(errno), s.file->name()};
                ok = false;
                break;
            }
            ForgetTemporary(s.slot);
            s.temporary.clear();
        }
        if (ok) {
            for (const std::string& name : removals_) ::unlink(name.c_str());
        }
        RemoveTemporaries(staged);
        // Makes the renames themselves durable; the files are complete either way.
        for (const auto& lock : locks) {
            if (lock->fd() >= 0) ::fsync(lock->fd());
        }
    }
    return ok;
}

}  // namespace vesperin
