// nightplan: the night-by-night plan from the files of moonrise and sunrise.

#include <chrono>
#include <string>

#include "console/TerminalConsole.h"
#include "tools/CommandLine.h"
#include "tools/NightplanProgram.h"
#include "tools/PlanCommandLine.h"

// Binds the command line into records, checks them and hands them to RunNightplan together with
// the console and one reading of the clock. Flags land directly in the options and exports during
// the parse, while the other values stay as typed until CheckPlanOptions has gone over them, so
// the run must not start before that call. The exit status is made from the run's own status and
// what finishing the screen output gives.
int main(int argc, char** argv) {
    CLI::App app{"", "nightplan"};
    vesperin::DescribeProgram(app,
                              "Prints one line per night, noon to noon: sunset, twilight, moonrise and\n"
                              "moonset, sunrise, the moon's illumination and the moon-free dark time.",
                              "Reads, in the current folder: INITAL.DAT, MOON.DAT (moonrise), SUN.DAT (sunrise).\n"
                              "Writes, in the current folder: PLAN.TXT and PLAN.SVG; PLAN.CSV with --csv,\n"
                              "PLAN.ICS with --ics, PLAN.PDF with --pdf, PLAN.JSON with --json,\n"
                              "PLAN.HTML with --html.");
    vesperin::PlanOptions options;
    vesperin::PlanExports exports;
    vesperin::TypedPlanOptions typed;
    CLI::Option* filed = app.add_flag(
        "--as-filed", options.asFiled,
        "The events as MOON.DAT and SUN.DAT hold them, with astronomical twilight (the classic printout)");
    vesperin::AddPlanOptions(app, exports, typed);
    std::optional<std::string> horizon;
    vesperin::AddHorizonOption(app, horizon);
    // get_option throws for a name not yet added, so this has to follow AddPlanOptions. The
    // exclusion holds both ways: --as-filed with --tz is refused by the parse in either order.
    filed->excludes(app.get_option("--tz"))->excludes(app.get_option("--twilight"));
    if (const int status = vesperin::ParseCommandLine(app, argc, argv); status >= 0) return status;
    if (std::string refusal; !vesperin::CheckPlanOptions(typed, options, exports, refusal)) {
        return vesperin::RefuseCommandLine("nightplan", refusal);
    }

    const double now = vesperin::DayNumberOfInstant(std::chrono::system_clock::now());
    vesperin::TerminalConsole console;
    const int status = vesperin::RunNightplan(console, options, exports, now, horizon);
    return vesperin::CheckScreenText(status, console.FinishOutput(), "nightplan");
}
