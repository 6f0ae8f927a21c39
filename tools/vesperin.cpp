// vesperin: the whole job from the command line. `vesperin plan` writes the
// files of moonrise and sunrise for the site and dates its options give, and
// the night plan, without a dialog; `vesperin places` lists the places of a
// name that `vesperin plan --place` takes a site from.

#include <chrono>

#include "console/TerminalConsole.h"
#include "places/Gazetteer.h"
#include "tools/CommandLine.h"
#include "tools/PlaceCommandLine.h"
#include "tools/PlanCommandLine.h"

int main(int argc, char** argv) {
    CLI::App app{"", "vesperin"};
    vesperin::DescribeProgram(app, "Moonlight planner for amateur astronomers.",
                              "Run 'vesperin plan --help' for the options of a plan, 'vesperin places\n"
                              "--help' for the places of a name.\n"
                              "The interactive path: moonrise (asks), then sunrise, then nightplan.");
    CLI::App* plan = app.add_subcommand(
        "plan",
        "A night plan in one command: moonrise and moonset, sunrise and sunset,\n"
        "twilight and the moon-free dark time of each night, noon to noon.");
    plan->footer(
        "Writes, in the --dir folder: INITAL.DAT, MOON.DAT, SUN.DAT (the files of\n"
        "moonrise and sunrise, byte for byte as the dialog would write them), then\n"
        "PLAN.TXT and PLAN.SVG; PLAN.CSV with --csv, PLAN.ICS with --ics, PLAN.PDF\n"
        "with --pdf; prints the plan. Reads NAME.loc with --site.\n"
        "Places of --place: " +
        std::string(vesperin::kGazetteerSource) +
        ".\n"
        "Example: vesperin plan --lon -100 --lat 40 --zone -7 --name Home --start 1990-01-01\n"
        "Example: vesperin plan --place 'Hanover, DE' --nights 10");
    vesperin::PlanRequest request;
    vesperin::AddPlanRequest(*plan, request);
    vesperin::AddPlaceOption(*plan, request);
    std::string query;
    CLI::App* places = vesperin::AddPlacesCommand(app, query);
    app.require_subcommand(1);
    if (const int status = vesperin::ParseCommandLine(app, argc, argv); status >= 0) return status;
    if (places->parsed()) return vesperin::ListPlaces(query);

    return vesperin::ReportingPlanExceptions([&] {
        vesperin::PlaceRefusal refusal;
        if (!vesperin::ApplyPlace(request, refusal)) return vesperin::RefusePlace(refusal);
        vesperin::PlanJob job;
        std::string usageError;
        vesperin::RunError error;
        if (!vesperin::MakePlanJob(request, std::chrono::system_clock::now(), job, usageError, error)) {
            if (!usageError.empty()) return vesperin::RefuseCommandLine("vesperin plan", usageError);
            return vesperin::ReportPlanError(error);
        }
        vesperin::TerminalConsole console;
        return vesperin::RunPlanJob(console, job, error) ? 0 : vesperin::ReportPlanError(error);
    });
}
