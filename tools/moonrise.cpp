// moonrise: the set-up dialog, then the moon's events for every date of the run.

#include "console/DirectoryListing.h"
#include "console/TerminalConsole.h"
#include "tools/CommandLine.h"
#include "tools/MoonriseProgram.h"

int main(int argc, char** argv) {
    CLI::App app{"", "moonrise"};
    vesperin::DescribeProgram(
        app,
        "Asks for the observing site (typed in, or loaded from a NAME.loc file), the\n"
        "date BEFORE the first night and the number of days (5 to 399), then computes\n"
        "moonrise and moonset for every date of the run.",
        "Reads, in the current folder: NAME.loc, when a saved site is loaded.\n"
        "Writes, in the current folder: NAME.loc, when a typed site is saved;\n"
        "INITAL.DAT and MOON.DAT together, once every date is computed.\n"
        "Run sunrise next, then nightplan; or let vesperin plan do all three\n"
        "without questions.");
    // A negative status means go on; 0 or more is already the exit status. The parse comes before
    // the console is made, so a command line that ends here never opens the terminal screen.
    if (const int status = vesperin::ParseCommandLine(app, argc, argv); status >= 0) return status;

    vesperin::FileSystemLister lister;
    // Local to main, so its destructor runs on return, after RunMoonrise has given the status.
    vesperin::TerminalConsole console;
    return vesperin::RunMoonrise(console, lister);
}
