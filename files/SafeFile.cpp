#include "files/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/FileSet.h"

namespace vesperin {

void OutputFile::Append(std::string&& text) {
    if (content_.empty()) {
        content_ = std::move(text);
    } else {
        content_.append(text);
    }
}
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

}  // namespace

bool OutputFile::Commit(RunError& error) const {
    FileSet set;
    set.Add(*this);
    return set.Commit(error);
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
