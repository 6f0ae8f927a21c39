#include "testing/RunProgram.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vesperin::testing {
namespace fs = std::filesystem;

namespace {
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
    const fs::path scratch = directory / ".." / (directory.filename().string() + ".io");
    fs::create_directories(scratch);
    WriteWholeFile(scratch / "stdin", input);
    const std::string command = "cd " + ShellQuote(directory.string()) + " && " + shellPrefix + " " +
                                commandLine + " < " + ShellQuote((scratch / "stdin").string()) + " > " +
                                ShellQuote((scratch / "stdout").string()) + " 2> " +
                                ShellQuote((scratch / "stderr").string());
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

TemporaryDirectory::TemporaryDirectory() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("vesperin-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

InsideDirectory::InsideDirectory(const fs::path& directory) : previous_(fs::current_path()) {
    fs::current_path(directory);
}

InsideDirectory::~InsideDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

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

}  // namespace vesperin::testing
