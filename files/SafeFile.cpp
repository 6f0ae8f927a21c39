#include "files/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vesperin {
namespace {

constexpr const char* kFileNotFound = "File not found";
constexpr std::size_t kLargestInputFile = std::size_t(64) << 20;  // bytes

std::string SystemReason(int errorNumber) { return std::strerror(errorNumber); }

// The system sees a name only up to its first NUL byte, so such a name would
// reach another file; it is refused as the system refuses a bad name.
bool RefusesName(const std::string& name, RunError& error) {
    if (name.find('\0') == std::string::npos) return false;
    error = {SystemReason(EINVAL), name};
    return true;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(written);
    }
    return true;
}

}  // namespace

bool OutputFile::Commit(RunError& error) const {
    // Past a file size limit a write should fail with a reason to report,
    // not end the program by the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    if (RefusesName(name_, error)) return false;

    const std::filesystem::path target(name_);
    const std::filesystem::path directory = target.parent_path();
    const std::string base = target.filename().string();
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string candidate =
            (directory / ("." + base + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp"))
                .string();
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) temporary = candidate;
        else if (errno != EEXIST) break;
    }
    if (fd < 0) {
        error = {SystemReason(errno), name_};
        return false;
    }

    bool ok = WriteAll(fd, content_) && ::fsync(fd) == 0;
    int reason = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && std::rename(temporary.c_str(), name_.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = {SystemReason(reason), name_};
        return false;
    }
    // Makes the rename itself durable; the file is complete either way.
    const int directoryFd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        ::fsync(directoryFd);
        ::close(directoryFd);
    }
    return true;
}

bool OpenInputFile(const std::string& name, InputFile& file, RunError& error) {
    if (RefusesName(name, error)) return false;
    // Not blocking in the open itself: a FIFO without a writer then reads as
    // an empty file instead of waiting for one forever.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = {errno == ENOENT ? kFileNotFound : SystemReason(errno), name};
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        // Far more than any file of the programs; a device such as
        // /dev/zero would otherwise fill the memory.
        if (bytes.size() > kLargestInputFile) {
            error = {SystemReason(EFBIG), name};
            ::close(fd);
            return false;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = {SystemReason(errno), name};
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, std::size_t(got));
    }
    ::close(fd);
    file = InputFile(name, std::move(bytes));
    return true;
}

}  // namespace vesperin
