#pragma once
// Running the real programs under a time limit, a file-size limit or as an
// unprivileged user, for the robustness tests.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "testing/RunProgram.h"

namespace vesperin::testing::robust {

// The status `timeout` gives when the program had to be stopped: a hang.
inline constexpr int kTimedOut = 124;
inline constexpr int kTimeLimitSeconds = 20;

struct RunOptions {
    int fileSizeBlocks = -1;  // ulimit -f in the shell's 512-byte blocks; -1 for none
    bool asNobody = false;    // run as user and group 65534
    long memoryKilobytes = -1;  // ulimit -v; -1 for none
    bool noThreads = false;     // as nobody, allowed no task besides the program's own
};

struct Outcome {
    int status = -1;  // the program's own exit status
    std::string output;
    std::string errors;  // standard error
};

inline constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// Whether the programs can be run as nobody here (needs root and setpriv).
inline bool DroppedPrivilegesWork() {
    const std::string command = std::string(kAsNobody) + " test -x '" + ProgramPath("moonrise").string() +
                                "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline Outcome RunRobustly(const std::string& program, const std::filesystem::path& directory,
                           const std::string& input, const RunOptions& options = {},
                           const std::vector<std::string>& arguments = {}) {
    std::string prefix = "timeout " + std::to_string(kTimeLimitSeconds);
    if (options.memoryKilobytes >= 0) prefix = "ulimit -v " + std::to_string(options.memoryKilobytes) + "; " + prefix;
    if (options.asNobody || options.noThreads) prefix += std::string(" ") + kAsNobody;
    // RLIMIT_NPROC counts the user's threads too: no thread can be started.
    // The leak checker of a sanitized build needs a task of its own at the
    // end, so it is off there for such a run.
    if (options.noThreads) prefix += " prlimit --nproc=1:1 env ASAN_OPTIONS=detect_leaks=0";
    TemporaryDirectory scratch;
    const std::string statusFile = (scratch.path() / "status").string();
    if (options.fileSizeBlocks >= 0) {
        // Standard output may not grow under the limit either, so it goes
        // through a pipe to an unlimited cat; the status is kept in a file.
        // Standard error stays a file: a report fits in one block.
        prefix += " sh -c '{ (ulimit -f " + std::to_string(options.fileSizeBlocks) +
                  "; exec \"$0\" \"$@\"); echo $? > " + statusFile + "; } | cat'";
    }
    const ProgramRun run = RunProgram(program, directory, input, prefix, arguments);
    Outcome outcome{run.exitStatus, run.output, run.errors};
    if (options.fileSizeBlocks >= 0) {
        const std::string status = ReadWholeFile(statusFile);
        outcome.status = status.empty() ? kTimedOut : std::atoi(status.c_str());
    }
    return outcome;
}

inline bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

inline std::vector<std::string> FileLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    EXPECT_EQ(start, bytes.size()) << "bytes after the last line end";
    return lines;
}

// Every file and directory below a directory, with the bytes of each file.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& directory) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        const std::string name = fs::relative(entry.path(), directory).string();
        if (entry.is_symlink()) entries[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        else if (entry.is_fifo()) entries[name] = "<fifo>";
        else if (entry.is_directory()) entries[name] = "<directory>";
        else entries[name] = ReadWholeFile(entry.path());
    }
    return entries;
}

// The files of a good 14-day run: a typed site, not saved.
struct GoodRun {
    std::string initialFile;
    std::string moonFile;
    std::string sunFile;
};

inline const std::string kGoodDialog = "\n\nn\n-8\n-90.5\n45.5\nHome\n1,1,1990\n14\nn\n";

inline GoodRun MakeGoodRun() {
    TemporaryDirectory directory;
    EXPECT_EQ(RunRobustly("moonrise", directory.path(), kGoodDialog).status, 0);
    EXPECT_EQ(RunRobustly("sunrise", directory.path(), "").status, 0);
    return {ReadWholeFile(directory.path() / "INITAL.DAT"), ReadWholeFile(directory.path() / "MOON.DAT"),
            ReadWholeFile(directory.path() / "SUN.DAT")};
}

// A case's title as a test name: its words run together, each capitalised
// ("PLAN.SVG past 12 blocks" -> "PLANSVGPast12Blocks").
inline std::string TestNameOf(std::string_view title) {
    std::string name;
    bool upper = true;
    for (const char c : title) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

}  // namespace vesperin::testing::robust
