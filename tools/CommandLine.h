#pragma once
// The command line every program shares: --help (usage, options and the
// files read and written) and --version, both to standard output with exit
// status 0, and for anything refused a message naming the option, the usage
// hint on standard error and exit status 2. CLI11 does the parsing.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "files/ShownText.h"  // every message that quotes outside text shows it through ShownText

namespace vesperin {

inline constexpr int kUsageError = 2;

// "moonrise (Vesperin) 1.1.0".
std::string VersionText(const std::string& program);

// An application named after its program, with --version, and `files`
// (what it reads and writes) shown after the options by --help.
void DescribeProgram(CLI::App& app, const std::string& summary, const std::string& files);

// Parses the command line. Gives -1 when the program should go on, or the
// exit status to end with at once: 0 after --help or --version, 2 after a
// refused option. Nothing has been read or written by then.
int ParseCommandLine(CLI::App& app, int argc, const char* const* argv);

// Refuses a command line: "<command>: <message>", `shownLines` (each
// already shown through ShownText: a table of candidates, say) and the usage
// hint on standard error. Gives the exit status, 2.
int RefuseCommandLine(const std::string& command, const std::string& message,
                      const std::vector<std::string>& shownLines = {});


}  // namespace vesperin
