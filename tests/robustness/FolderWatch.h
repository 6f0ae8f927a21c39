#pragma once
// Watching a folder while a real program commits its files there: the
// folder's lock held as another run would hold it, the temporaries and the
// commit record as they come and go.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/robustness/ProgramRuns.h"
#include "testing/RunProgram.h"

namespace vesperin::testing::robust {

// Whether a process waits for a lock (a "->" line of /proc/locks names it).
inline bool WaitsForALock(int pid) {
    const std::string locks = ReadWholeFile("/proc/locks");
    const std::string id = " " + std::to_string(pid) + " ";
    std::size_t start = 0;
    for (std::size_t end; (end = locks.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = locks.substr(start, end - start);
        if (line.find("->") != std::string::npos && line.find(id) != std::string::npos) return true;
    }
    return false;
}

// The folder's lock, as another run committing there holds it (LOCK_EX),
// or as a reader holds it (LOCK_SH): moonrise and sunrise take it shared
// at their start (sunrise to read INITAL.DAT), so they go past a reader
// and wait for it only at their commit.
class HeldFolderLock {
public:
    explicit HeldFolderLock(const std::filesystem::path& directory, int operation = LOCK_EX)
        : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, operation), 0);
    }
    ~HeldFolderLock() { Release(); }
    HeldFolderLock(const HeldFolderLock&) = delete;
    HeldFolderLock& operator=(const HeldFolderLock&) = delete;
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// The hidden ".….tmp" entries of a folder, sorted: the temporaries of the
// files and of the commit record.
inline std::vector<std::string> Temporaries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.' && EndsWith(name, ".tmp")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Waits (up to 20 seconds) until `count` temporaries stand in the folder:
// the run has written its files and waits for the lock.
inline bool AwaitTemporaries(const std::filesystem::path& directory, std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (Temporaries(directory).size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Whether a child has ended (it is left to be waited for).
inline bool HasEnded(int pid) {
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

}  // namespace vesperin::testing::robust
