// vesperin: the whole job from the command line. `vesperin plan` writes the
// files of moonrise and sunrise for the site and dates its options give, and
// the night plan, without a dialog; `vesperin places` lists the places of a
// name that `vesperin plan --place` takes a site from, `vesperin targets`
// the objects of the catalogue a plan can take by name.

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "console/TerminalConsole.h"
#include "files/NearestNames.h"
#include "places/Gazetteer.h"
#include "targets/Catalogue.h"
#include "targets/CatalogueListing.h"
#include "tools/CommandLine.h"
#include "tools/PlaceCommandLine.h"
#include "tools/PlanCommandLine.h"

namespace {

// The planets, the Moon and the entries whose names hold the words of the
// query: 0, or 1 when none does or the catalogue cannot be read.
int ListTargets(const std::vector<std::string>& words) {
    std::string query;
    // Joins the words with single blanks and none in front: NGC and 70 typed apart give "NGC 70",
    // the same query as one quoted argument.
    for (const std::string& word : words) query += (query.empty() ? "" : " ") + word;
    // The test is on the key, not on the typed text, so a query that has characters but leaves
    // nothing in its key is refused too, before the catalogue is read.
    if (vesperin::NameKey(query).empty()) return vesperin::RefuseCommandLine("vesperin targets", "an empty query");
    vesperin::Catalogue catalogue;
    vesperin::RunError error;
    if (!vesperin::LoadCatalogue(vesperin::CataloguePaths(), catalogue, error)) {
        std::cerr << "vesperin targets: " << vesperin::ShownText(error.message + ": " + error.subject) << "\n";
        return 1;
    }
    // The entries come as pointers, not copies, so the catalogue stays in scope until the listing
    // is printed.
    const std::vector<const vesperin::CatalogueEntry*> matching = catalogue.Matching(query);
    const std::vector<std::string> bodies = vesperin::SolarSystemMatching(query);
    // One list with a match is enough: a query that only a planet answers still prints and exits
    // with 0. The suggestions for a failed query are asked of the catalogue alone, with 3 as the
    // limit passed.
    if (matching.empty() && bodies.empty()) {
        const std::string message = "no object of the catalogue has '" + vesperin::EchoedText(query) +
                                    "' in its names" + vesperin::DidYouMean(catalogue.Nearest(query, 3));
        std::cerr << "vesperin targets: " << vesperin::ShownText(message) << "\n";
        return 1;
    }
    for (const std::string& line : vesperin::ListingLines(bodies, matching)) std::cout << line << "\n";
    return 0;
}

}  // namespace

// Declares the four subcommands with the variables they fill, parses once, then runs the one that
// was given. places, targets and best each return from their own branch; plan has no test of its
// own and is what remains at the end, so a new subcommand needs its branch before that point.
int main(int argc, char** argv) {
    CLI::App app{"", "vesperin"};
    vesperin::DescribeProgram(app, "Moonlight planner for amateur astronomers.",
                              "Run 'vesperin plan --help' for the options of a plan, 'vesperin best --help'\n"
                              "for the catalogue ranked over a run, 'vesperin places\n"
                              "--help' for the places of a name, 'vesperin targets --help' for the\n"
                              "catalogue's objects.\n"
                              "The interactive path: moonrise (asks), then sunrise, then nightplan.");
    CLI::App* plan = app.add_subcommand(
        "plan",
        "A night plan in one command: moonrise and moonset, sunrise and sunset,\n"
        "twilight and the moon-free dark time of each night, noon to noon.");
    plan->footer(
        "Writes, in the --dir folder: INITAL.DAT, MOON.DAT, SUN.DAT (the files of\n"
        "moonrise and sunrise, byte for byte as the dialog would write them), then\n"
        "PLAN.TXT and PLAN.SVG; PLAN.CSV with --csv, PLAN.ICS with --ics, PLAN.PDF\n"
        "with --pdf, PLAN.JSON with --json, PLAN.HTML with --html; prints the plan.\n"
        "Reads NAME.loc with --site, FILE with\n"
        "--targets, and the catalogue for a target's name.\n"
        "Places of --place: " +
        std::string(vesperin::kGazetteerSource) +
        ".\n"
        "Example: vesperin plan --lon -100 --lat 40 --zone -7 --name Home --start 1990-01-01\n"
        "Example: vesperin plan --place 'Hanover, DE' --nights 10 --target M31");
    // The options write into this record during the parse, so it is declared here in main, where
    // it outlives both the parse and the flow that reads it.
    vesperin::PlanRequest request;
    vesperin::AddPlanRequest(*plan, request);
    vesperin::AddPlaceOption(*plan, request);
    CLI::App* best = app.add_subcommand(
        "best",
        "What to observe: every object of the catalogue and the planets ranked by\n"
        "its usable hours over the run (dark, at or above the limit, the moon down\n"
        "or its moonlit time still good), as vesperin plan --target counts them.");
    best->footer(
        "Shows the first --top objects: rank, name, common name, kind, magnitude,\n"
        "size, usable hours (and of them moon-free), the best night and its hours,\n"
        "the months it is observable in, its transit at the middle of the run.\n"
        "Reads the catalogue; writes only the --csv and --targets-out files.\n"
        "Example: vesperin best --place 'Berlin, Germany' --start 2027-03-01 --type galaxy\n"
        "         --brighter-than 10 --fov 120x80");
    // best gets a site record of its own, apart from plan's request, though both take the same
    // place option; ApplyPlace later works on the record of the subcommand that ran.
    vesperin::PlanRequest bestSite;
    vesperin::BestRequest bestRequest;
    vesperin::AddBestRequest(*best, bestSite, bestRequest);
    vesperin::AddPlaceOption(*best, bestSite);
    std::string placeQuery;
    CLI::App* places = vesperin::AddPlacesCommand(app, placeQuery);
    CLI::App* targets = app.add_subcommand(
        "targets",
        "The planets and the Moon, and the objects of the catalogue (OpenNGC: NGC,\n"
        "IC and Messier), whose names, cross identifiers or common names hold the\n"
        "query, case and blanks aside:\n"
        "name, common names, type, magnitude, J2000 right ascension and declination.");
    // This text is built on every run, whichever subcommand is given, and front() needs
    // CataloguePaths() to hold at least one path.
    targets->footer("Reads the catalogue, " + vesperin::CataloguePaths().front() +
                    ".\nExit status 1 when no object matches.\n"
                    "Example: vesperin targets andromeda");
    std::vector<std::string> query;
    // required() makes the parse refuse a missing query, but a word may still be an empty string;
    // ListTargets catches that through the key.
    targets->add_option("query", query, "Words of a name (M31, \"NGC 70\", orion)")->required()->type_name("QUERY");
    // Exactly one subcommand must be given. The end of main relies on this when it takes the run
    // for a plan without asking plan->parsed().
    app.require_subcommand(1);
    // A status of 0 or more ends the program here, 0 included; only a negative one means that the
    // run goes on.
    if (const int status = vesperin::ParseCommandLine(app, argc, argv); status >= 0) return status;
    if (places->parsed()) return vesperin::ListPlaces(placeQuery);
    if (targets->parsed()) {
        // This branch does not go through ReportingPlanExceptions, so it turns an exception into a
        // message and exit status 1 itself.
        try {
            return ListTargets(query);
        } catch (const std::exception& exception) {
            std::cerr << "vesperin targets: " << exception.what() << "\n";
            return 1;
        }
    }

    if (best->parsed()) {
        return vesperin::ReportingPlanExceptions([&] {
            vesperin::PlaceRefusal refusal;
            std::vector<std::string> notes;
            // The place has to be applied before the job is made, because MakeBestJob reads the
            // same bestSite.
            if (!vesperin::ApplyPlace(bestSite, refusal, notes)) return vesperin::RefusePlace(refusal);
            vesperin::BestJob job;
            std::string usageError;
            vesperin::RunError error;
            if (!vesperin::MakeBestJob(bestSite, bestRequest, std::chrono::system_clock::now(), job, usageError,
                                       error)) {
                // A failed MakeBestJob reports in one of two ways: a non-empty usageError is
                // refused as a command line error, and an empty one means that the reason is in
                // error.
                if (!usageError.empty()) return vesperin::RefuseCommandLine("vesperin best", usageError);
                return vesperin::ReportPlanError(error, "vesperin best");
            }
            // Notes wait until the job is made, so a refused command shows its refusal alone. They
            // go to standard error, apart from the listing on the console opened next.
            for (const std::string& note : notes) std::cerr << "vesperin best: " << vesperin::ShownText(note) << "\n";
            vesperin::TerminalConsole console;
            return vesperin::RunBestJob(console, job, error) ? 0 : vesperin::ReportPlanError(error, "vesperin best");
        });
    }
    // Reached only for plan. The value the lambda returns, on whichever path, becomes the exit
    // status of the program.
    return vesperin::ReportingPlanExceptions([&] {
        vesperin::PlaceRefusal refusal;
        std::vector<std::string> notes;
        if (!vesperin::ApplyPlace(request, refusal, notes)) return vesperin::RefusePlace(refusal);
        vesperin::PlanJob job;
        std::string usageError;
        vesperin::RunError error;
        if (!vesperin::MakePlanJob(request, std::chrono::system_clock::now(), job, usageError, error)) {
            if (!usageError.empty()) return vesperin::RefuseCommandLine("vesperin plan", usageError);
            return vesperin::ReportPlanError(error);
        }
        // The job's notes go behind those of the place, so both kinds are printed by one loop, in
        // the order in which they arose.
        notes.insert(notes.end(), job.notes.begin(), job.notes.end());
        for (const std::string& note : notes) std::cerr << "vesperin plan: " << vesperin::ShownText(note) << "\n";
        vesperin::TerminalConsole console;
        // error is the record MakePlanJob was given; after a success there, it is RunPlanJob that
        // fills in what is reported here.
        return vesperin::RunPlanJob(console, job, error) ? 0 : vesperin::ReportPlanError(error);
    });
}
