#include "tools/CommandLine.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "files/NearestNames.h"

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

namespace {

// The long options of the command in use ("--nights"), its own and its
// program's.
std::vector<std::string> LongOptions(const CLI::App& app) {
    std::vector<std::string> names;
    const auto add = [&names](const CLI::App& from) {
        for (const CLI::Option* option : from.get_options()) {
            for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
        }
    };
    add(app);
    for (const CLI::App* sub : app.get_subcommands()) add(*sub);
    return names;
}

// The first argument that looks like an option and that the command does not
// know, with the nearest it does; empty when there is none.
std::string UnknownOption(const CLI::App& app, int argc, const char* const* argv) {
    const std::vector<std::string> known = LongOptions(app);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") break;
        if (argument.rfind("--", 0) != 0) continue;
        const std::string name = argument.substr(0, argument.find('='));
        if (std::find(known.begin(), known.end(), name) != known.end()) continue;
        return "unknown option " + EchoedText(name) + DidYouMean(NearestNames(name, known, 1));
    }
    return "";
}

// A first word that names no command of a program made of commands
// (vesperin plna), with the nearest command; empty when there is none.
std::string UnknownCommand(const CLI::App& app, int argc, const char* const* argv) {
    std::vector<std::string> commands;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        commands.push_back(sub->get_name());
    }
    if (commands.empty() || !app.get_subcommands().empty() || argc < 2) return "";
    const std::string word = argv[1];
    if (word.empty() || word[0] == '-') return "";
    return "unknown command " + EchoedText(word) + DidYouMean(NearestNames(word, commands, 1));
}

// The words of a refusal: the program's own where CLI11's would puzzle.
std::string RefusalText(const CLI::App& app, const CLI::ParseError& e, int argc, const char* const* argv) {
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
        const std::string unknown = UnknownCommand(app, argc, argv);
        if (!unknown.empty()) return unknown;
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        const std::string unknown = UnknownOption(app, argc, argv);
        if (!unknown.empty()) return unknown;
        return e.what();
    }
    const std::string what = e.what();
    // "--lon: At Most 1 required but received 2": the option given twice.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && what.find("At Most 1 required") != std::string::npos) {
        return what.substr(0, what.find(':')) + " is given more than once; give it once";
    }
    return what;
}

}  // namespace

int ParseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == int(CLI::ExitCodes::Success)) return app.exit(e, std::cout, std::cerr);
        // The program's name and the subcommand in use, for the hint.
        std::string command = app.get_name();
        for (const CLI::App* sub : app.get_subcommands()) command += " " + sub->get_name();
        return RefuseCommandLine(command, RefusalText(app, e, argc, argv));
    }
    return -1;
}

}  // namespace vesperin
