/*
 * Runs a program either to its end through the shell, with files as its three streams, or beside
 * the test through fork and exec, with a pipe that is read on demand. StartedProgram gathers what
 * it reads in output_, which both ReadUntil calls and Wait extend. A positive pid_ means a child
 * not yet reaped; Wait and Pause reset it once they have taken the exit status. The directory
 * classes undo their work in their destructors, and the text helpers split what the programs
 * wrote.
 */
#include "testing/RunProgram.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vesperin::testing {
namespace fs = std::filesystem;

namespace {
// Single quotes keep everything literal but the quote itself, which closes the string, stands
// escaped and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

std::string QuotedArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += " " + ShellQuote(argument);
    return text;
}

// Runs a command line, its words quoted, in /bin/sh with its input and
// output in files.
ProgramRun RunCommand(const std::string& commandLine, const fs::path& directory, const std::string& input,
                      const std::string& shellPrefix) {
    // Beside the directory, not in it, so that the program and the test's listings don't meet the
    // stream files.
    const fs::path scratch = directory / ".." / (directory.filename().string() + ".io");
    fs::create_directories(scratch);
    WriteWholeFile(scratch / "stdin", input);
    // The prefix stays unquoted to act as shell text. The redirections are opened after the cd, so
    // `directory` must be absolute.
    const std::string command = "cd " + ShellQuote(directory.string()) + " && " + shellPrefix + " " +
                                commandLine + " < " + ShellQuote((scratch / "stdin").string()) + " > " +
                                ShellQuote((scratch / "stdout").string()) + " 2> " +
                                ShellQuote((scratch / "stderr").string());
    // Quoted a second time because system() hands its string to a shell of its own, which takes
    // off the outer layer.
    const int raw = std::system(("/bin/sh -c " + ShellQuote(command)).c_str());
    ProgramRun run;
    run.exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    run.output = ReadWholeFile(scratch / "stdout");
    run.errors = ReadWholeFile(scratch / "stderr");
    fs::remove_all(scratch);
    return run;
}

}  // namespace

fs::path ProgramPath(const std::string& program) {
    const char* dir = std::getenv("VESPERIN_BIN_DIR");
    if (dir == nullptr) throw std::runtime_error("VESPERIN_BIN_DIR is not set");
    return fs::path(dir) / program;
}

ProgramRun RunProgram(const std::string& program, const fs::path& directory, const std::string& input,
                      const std::string& shellPrefix, const std::vector<std::string>& arguments) {
    return RunCommand(ShellQuote(ProgramPath(program).string()) + QuotedArguments(arguments), directory, input,
                      shellPrefix);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const fs::path& directory, const std::string& input) {
    return RunCommand(ShellQuote(ProgramPath(program).string()) + QuotedArguments(arguments), directory, input, "");
}

ProgramRun RunProgramFile(const fs::path& path, const std::vector<std::string>& arguments, const fs::path& directory,
                          const std::string& input) {
    return RunCommand(ShellQuote(path.string()) + QuotedArguments(arguments), directory, input, "");
}

StartedProgram::StartedProgram(const std::string& program, const fs::path& directory, const std::string& input,
                               Output output, const std::vector<std::string>& arguments, int asUser) {
    // Process id and object address keep apart the input files of objects alive at the same time,
    // even for the same directory.
    inputFile_ = directory / ".." / (directory.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                     std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".stdin");
    WriteWholeFile(inputFile_, input);
    const std::string path = ProgramPath(program).string();
    // The pointers lead into `path` and `arguments`, which outlive the exec. The array is built
    // before the fork because the child must not allocate.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    const bool piped = output != Output::Discarded;
    if (piped) {
        // Close-on-exec keeps the read end out of the program; holding it, the program would never
        // meet SIGPIPE after CloseOutput. The dup2 copies don't inherit the flag.
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        ::fcntl(pipeFds[1], F_SETPIPE_SZ, 4096);
    }
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int in = ::open(inputFile_.c_str(), O_RDONLY);
        const int out = piped ? pipeFds[1] : ::open("/dev/null", O_WRONLY);
        const int err = output == Output::PipeWithErrors ? pipeFds[1] : ::open("/dev/null", O_WRONLY);
        // Groups go before the user id: once root is given up, setgroups and setgid would be
        // refused.
        if (asUser >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(asUser)) != 0 ||
                            ::setuid(uid_t(asUser)) != 0)) {
            ::_exit(127);
        }
        // The input was opened before this chdir, so its path may be relative to the test's
        // directory; a relative program path is looked up from `directory`.
        if (in < 0 || out < 0 || err < 0 || ::chdir(directory.c_str()) != 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // Ignored signals stay ignored across exec, so a test runner's settings would otherwise
        // reach the program.
        for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    pid_ = pid;
    // While the test held a write end too, reading would never come to an end of file.
    if (piped) {
        ::close(pipeFds[1]);
        outputFd_ = pipeFds[0];
    }
}

StartedProgram::~StartedProgram() {
    // SIGKILL also ends a paused program, so Wait cannot hang on one.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    CloseOutput();
    std::error_code ignored;
    fs::remove(inputFile_, ignored);
}

bool StartedProgram::ReadUntilSize(std::size_t bytes) {
    char buffer[512];
    while (output_.size() < bytes) {
        if (outputFd_ < 0) return false;
        // Never takes more than asked: with 100 bytes held and 700 wanted, the reads ask for at
        // most 512, then 88 if the first was full.
        const std::size_t wanted = std::min(sizeof buffer, bytes - output_.size());
        const ssize_t got = ::read(outputFd_, buffer, wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        output_.append(buffer, std::size_t(got));
    }
    return true;
}

// Goes byte by byte so that nothing after `text` is drained from the pipe. Output read earlier
// counts, so a text already seen returns at once.
bool StartedProgram::ReadUntil(const std::string& text) {
    while (output_.find(text) == std::string::npos) {
        if (!ReadUntilSize(output_.size() + 1)) return false;
    }
    return true;
}

void StartedProgram::CloseOutput() {
    if (outputFd_ >= 0) ::close(outputFd_);
    outputFd_ = -1;
}

void StartedProgram::Signal(int signal) {
    // The guard matters: kill with -1 would signal every process the test may reach.
    if (pid_ > 0) ::kill(pid_, signal);
}

bool StartedProgram::Pause() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGSTOP);
    int raw = 0;
    pid_t got;
    // WUNTRACED makes waitpid return for a stop as well as for an end.
    while ((got = ::waitpid(pid_, &raw, WUNTRACED)) < 0 && errno == EINTR) {
    }
    if (got == pid_ && WIFSTOPPED(raw)) return true;
    // waitpid has reaped the program here, so its status can't be fetched again.
    endStatus_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    pid_ = -1;
    return false;
}

void StartedProgram::Resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

// A paused program must be resumed first, or this blocks.
int StartedProgram::Wait() {
    if (pid_ <= 0) return endStatus_;
    // The rest of the output, so that the program is not left blocked on a full pipe.
    while (ReadUntilSize(output_.size() + 1)) {
    }
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

TemporaryDirectory::TemporaryDirectory() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("vesperin-test-" + std::to_string(random()));
        // False for a name already taken, so the destructor only removes a directory made here.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // A test may have taken away the owner's rights, without which the entries can't be deleted.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

// The current directory belongs to the whole process, so nested objects must go in reverse order.
InsideDirectory::InsideDirectory(const fs::path& directory) : previous_(fs::current_path()) {
    fs::current_path(directory);
}

InsideDirectory::~InsideDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

// A missing file reads as "", just like an empty one.
std::string ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteWholeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    // A row starts with one empty field, so a blank line gives one row holding "".
    std::vector<std::string> row(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Inside quotes a doubled quote adds one and skips its twin: "a,""b""" becomes the
            // single field a,"b".
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') row.back() += text[++i];
            else quoted = !quoted;
        } else if (quoted) {
            row.back() += c;
        } else if (c == ',') {
            row.emplace_back();
        } else if (c == '\n') {
            rows.push_back(row);
            row.assign(1, "");
        } else if (c != '\r') {
            row.back() += c;
        }
    }
    return rows;
}

}  // namespace vesperin::testing
