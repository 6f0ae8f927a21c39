// sunrise: the sun's events for the run that moonrise set up in INITAL.DAT.

#include "console/TerminalConsole.h"
#include "tools/CommandLine.h"
#include "tools/SunriseProgram.h"

int main(int argc, char** argv) {
    CLI::App app{"", "sunrise"};
    vesperin::DescribeProgram(app,
                              "Computes sunrise and sunset for every date of the run that moonrise\n"
                              "set up. Asks nothing.",
                              "Reads, in the current folder: INITAL.DAT (written by moonrise).\n"
                              "Writes, in the current folder: SUN.DAT.");
    // Only a negative status lets the run continue; any other value is the exit status, returned
    // before a console exists.
    if (const int status = vesperin::ParseCommandLine(app, argc, argv); status >= 0) return status;

    // Destroyed when main returns, after RunSunrise has finished its screens and given the status.
    vesperin::TerminalConsole console;
    return vesperin::RunSunrise(console);
}
