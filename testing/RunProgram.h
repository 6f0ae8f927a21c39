#pragma once
// Runs one of the real programs as a child process in a directory, with
// scripted standard input, for end-to-end tests.

#include <filesystem>
#include <string>
#include <vector>

namespace vesperin::testing {

struct ProgramRun {
    int exitStatus = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Path of a built program ("moonrise", "sunrise", ...), from VESPERIN_BIN_DIR.
std::filesystem::path ProgramPath(const std::string& program);

// Runs `program` with `input` on standard input and `directory` as the
// current directory. `shellPrefix` is put before the command in /bin/sh (for
// example "ulimit -f 1;"); `arguments` follow the program, each quoted.
ProgramRun RunProgram(const std::string& program, const std::filesystem::path& directory,
                      const std::string& input, const std::string& shellPrefix = "",
                      const std::vector<std::string>& arguments = {});
// The same with command-line arguments first, each passed as it stands.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory, const std::string& input);

// The same for a program file outside the build's folder of programs.
ProgramRun RunProgramFile(const std::filesystem::path& path, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, const std::string& input);

// A real program running beside the test, started in `directory` with
// `input` on standard input. Its standard output goes to a pipe that the
// test reads (the pipe holds 4096 bytes, so the program cannot run far
// ahead of the reading), or to /dev/null. Killed and waited for when the
// object goes, if it still runs.
class StartedProgram {
public:
    enum class Output { Pipe, Discarded, PipeWithErrors /* standard error into the same pipe */ };
    // `asUser`: the user and group id the program runs as (the test runs as
    // root), or -1 for the test's own.
    StartedProgram(const std::string& program, const std::filesystem::path& directory, const std::string& input,
                   Output output, const std::vector<std::string>& arguments = {}, int asUser = -1);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    int pid() const { return pid_; }
    // Reads the output until it holds `bytes` bytes or ends; false when it ended first.
    bool ReadUntilSize(std::size_t bytes);
    // Reads the output until `text` stands in it or it ends; false when it ended first.
    bool ReadUntil(const std::string& text);
    // Closes the test's end of the pipe: the program's next write meets SIGPIPE.
    void CloseOutput();
    void Signal(int signal);
    // Stops the program (SIGSTOP) and waits until it stands still; false when
    // it had ended before (its status is kept for Wait). Resume lets it go on.
    bool Pause();
    void Resume();
    // Reads the rest of the output (unless closed) and waits for the end: the
    // exit status, or 128 + the signal that ended it.
    int Wait();
    const std::string& output() const { return output_; }

private:
    int pid_ = -1;
    int endStatus_ = -1;  // when the program ended during Pause
    int outputFd_ = -1;
    std::string output_;
    std::filesystem::path inputFile_;
};

// A fresh empty directory under the system's temporary directory, removed
// when the object goes.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes a directory the current one for as long as the object lives.
class InsideDirectory {
public:
    explicit InsideDirectory(const std::filesystem::path& directory);
    ~InsideDirectory();
    InsideDirectory(const InsideDirectory&) = delete;
    InsideDirectory& operator=(const InsideDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

std::string ReadWholeFile(const std::filesystem::path& file);
// The lines of a text, each without its end (LF or CR LF); a last line
// without an end counts too.
std::vector<std::string> Lines(const std::string& text);
// The rows and fields of a CSV text as RFC 4180 writes it (quotes doubled
// inside quoted fields, lines ended by CR LF or LF).
std::vector<std::vector<std::string>> CsvRows(const std::string& text);
void WriteWholeFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace vesperin::testing
