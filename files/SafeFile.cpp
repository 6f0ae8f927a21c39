#include "files/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/FileSet.h"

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

}  // namespace

void OutputFile::PlaceIn(const std::string& folder) { name_ = NameInFolder(folder, name_); }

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
    // Read straight into the text, sized by the file where the system says
    // its size (a device or a pipe says none and grows it as it reads).
    std::string bytes;
    struct stat status {};
    const std::size_t expected =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 ? std::size_t(status.st_size) : 0;
    bytes.resize(std::max(std::min(expected, kLargestInputFile) + 1, std::size_t(4096)));
    std::size_t filled = 0;
    for (;;) {
        // Far more than any file of the programs; a device such as
        // /dev/zero would otherwise fill the memory.
        if (filled > kLargestInputFile) {
            error = {SystemReason(EFBIG), name};
            ::close(fd);
            return false;
        }
        if (filled == bytes.size()) bytes.resize(std::min(bytes.size() * 2, kLargestInputFile + 2));
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = {SystemReason(errno), name};
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        filled += std::size_t(got);
    }
    bytes.resize(filled);
    ::close(fd);
    file = InputFile(name, std::move(bytes));
    return true;
}

}  // namespace vesperin
