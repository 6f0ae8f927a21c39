// nightplan: the night-by-night plan from the files of moonrise and sunrise.

#include <CLI/CLI.hpp>

#include "console/TerminalConsole.h"
#include "tools/Programs.h"

int main(int argc, char** argv) {
    CLI::App app{"nightplan: the moon-free dark hours of each night of a run, from INITAL.DAT, MOON.DAT and SUN.DAT"};
    vesperin::NightPlanOptions options;
    app.add_flag("--as-filed", options.asFiled,
                 "the events as MOON.DAT and SUN.DAT hold them, with astronomical twilight (the classic printout)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is a normal exit; a usage error gets its hint and status 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    vesperin::TerminalConsole console;
    return vesperin::RunNightplan(console, options);
}
