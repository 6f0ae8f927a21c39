#include "tools/CommandLine.h"

#include <iostream>

namespace vesperin {

std::string VersionText(const std::string& program) { return program + " (Vesperin) " VESPERIN_VERSION; }

void DescribeProgram(CLI::App& app, const std::string& summary, const std::string& files) {
    app.description(summary);
    app.set_version_flag("--version", VersionText(app.get_name()), "Show the program's name and version, and exit");
    app.set_help_flag("-h,--help", "Show this help, and exit");
    app.footer(files);
}

int RefuseCommandLine(const std::string& command, const std::string& message,
                      const std::vector<std::string>& shownLines) {
    std::cerr << command << ": " << ShownText(message) << "\n";
    for (const std::string& line : shownLines) std::cerr << "  " << line << "\n";
    std::cerr << "Usage: " << command << " [OPTIONS]; see " << command << " --help\n";
    return kUsageError;
}

int ParseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == int(CLI::ExitCodes::Success)) return app.exit(e, std::cout, std::cerr);
        // The program's name and the subcommand in use, for the hint.
        std::string command = app.get_name();
        for (const CLI::App* sub : app.get_subcommands()) command += " " + sub->get_name();
        return RefuseCommandLine(command, e.what());
    }
    return -1;
}

}  // namespace vesperin
