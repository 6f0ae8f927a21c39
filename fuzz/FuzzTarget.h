#pragma once
// The body shared by the libFuzzer targets: run one check, stop on a failure.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace vesperin::fuzzing {

inline int RunCheck(std::string (*check)(std::string_view), const std::uint8_t* data, std::size_t size) {
    const std::string failure = check(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}

// The file readers work in the current directory: a fresh one for each
// input, entered for the check only (so that the corpus folders and crash
// files named on the command line keep their meaning) and removed after it.
inline int RunCheckInScratchDirectory(std::string (*check)(std::string_view), const std::uint8_t* data,
                                      std::size_t size) {
    std::string name = (std::filesystem::temp_directory_path() / "vesperin-fuzz-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(name);
    const std::string failure = check(std::string_view(reinterpret_cast<const char*>(data), size));
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(name, ignored);
    if (!failure.empty()) {
        std::fprintf(stderr, "check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace vesperin::fuzzing
