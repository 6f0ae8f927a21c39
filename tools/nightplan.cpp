// nightplan: the night-by-night plan from the files of moonrise and sunrise.

#include "console/TerminalConsole.h"
#include "tools/CommandLine.h"
#include "tools/Programs.h"

int main(int argc, char** argv) {
    CLI::App app{"", "nightplan"};
    vesperin::DescribeProgram(app,
                              "Prints one line per night, noon to noon: sunset, twilight, moonrise and\n"
                              "moonset, sunrise, the moon's illumination and the moon-free dark time.",
                              "Reads, in the current folder: INITAL.DAT, MOON.DAT (moonrise), SUN.DAT (sunrise).\n"
                              "Writes, in the current folder: PLAN.TXT and PLAN.SVG.");
    vesperin::NightPlanOptions options;
    app.add_flag("--as-filed", options.asFiled,
                 "The events as MOON.DAT and SUN.DAT hold them, with astronomical twilight (the classic printout)");
    if (const int status = vesperin::ParseCommandLine(app, argc, argv); status >= 0) return status;

    vesperin::TerminalConsole console;
    return vesperin::RunNightplan(console, options);
}
