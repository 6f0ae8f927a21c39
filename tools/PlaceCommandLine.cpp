/*
 * Puts place names on vesperin's command line and prints what the gazetteer finds for them. The
 * two Add functions run before parsing and only bind strings, which must outlive the parse; one
 * name check serves both. After parsing, a refused --place ends in RefuseCommandLine, while a
 * places query is searched and printed by ListPlaces. Both show their places through PlaceTable.
 */
#include "tools/PlaceCommandLine.h"

#include <iostream>
#include <new>

#include "files/NearestNames.h"
#include "places/Gazetteer.h"
#include "places/PlaceText.h"
#include "tools/CommandLine.h"

namespace vesperin {
namespace {

// planning/ checks a place's name as it is read.
CLI::Validator PlaceNameCheck() {
    // CLI11 takes an empty answer as acceptance and other text as the reason for refusing, so
    // PlaceNameRefusal's words become the parse error.
    return CLI::Validator([](std::string& text) { return PlaceNameRefusal(text); }, "", "");
}

}  // namespace

void AddPlaceOption(CLI::App& plan, PlanRequest& request) {
    CLI::Option* place =
        plan.add_option(
                "--place", request.place,
                "A town or city by its name: its longitude, latitude and tz zone from the\n"
                "gazetteer, and its name with its country as the site's name (--tz, --zone\n"
                "and --name given beside it go first). A region, country or region code after\n"
                "a comma picks one of several places of a name ('Hanover, DE', 'Denver, CO');\n"
                "without one the most populous is taken if it has ten times the people of the next")
            ->type_name("NAME")
            ->check(PlaceNameCheck());
    // get_option throws when the option is not there, so AddSiteAndRun has to run on this command
    // first. CLI11 records an exclusion on both options, so one call for each pair is enough.
    place->excludes(plan.get_option("--site"))->excludes(plan.get_option("--lon"))->excludes(plan.get_option("--lat"));
}

CLI::App* AddPlacesCommand(CLI::App& app, std::string& query) {
    CLI::App* places = app.add_subcommand(
        "places",
        "The places of the gazetteer that a name gives, as vesperin plan --place\n"
        "chooses among them: name, region, country, population, longitude and\n"
        "latitude (decimal degrees, west and south negative) and tz zone.");
    places->add_option("QUERY", query, "A place's name, with a region or country after a comma if wanted ('Hanover, US')")
        ->check(PlaceNameCheck())
        ->required();
    places->footer(std::string("Exit status 0 when a place has that name, 1 when none has (the nearest\n"
                               "names follow on standard error), 2 for an empty query.\n"
                               "The places: ") +
                   kGazetteerSource + ".");
    return places;
}

int RefusePlace(const PlaceRefusal& refusal) {
    return RefuseCommandLine("vesperin plan", refusal.message,
                             refusal.places.empty() ? std::vector<std::string>{} : PlaceTable(refusal.places));
}

int ListPlaces(const std::string& query) {
    try {
        const std::vector<Place> places = FindPlaces(query);
        if (places.empty()) {
            const std::vector<Place> nearest = NearestNames(query, kNearestNames);
            std::cerr << "vesperin places: no place '" << ShownText(EchoedText(query)) << "' in the gazetteer"
                      << (nearest.empty() ? "" : "; the nearest names:") << "\n";
            if (!nearest.empty()) {
                for (const std::string& line : PlaceTable(nearest)) std::cerr << "  " << line << "\n";
            }
            return 1;
        }
        for (const std::string& line : PlaceTable(places)) std::cout << line << "\n";
        // front() relies on the empty list having been dealt with above. Near spellings go to
        // standard error and leave the status at 0, so a script that reads standard output gets
        // the table alone.
        for (const Place& near : NearSpellings(query, places.front())) {
            std::cerr << "vesperin places: a near spelling: " << ShownText(PlaceWords(near)) << " ("
                      << near.population << " people)\n";
        }
        return 0;
    } catch (const std::bad_alloc&) {
        std::cerr << "vesperin places: Out of memory\n";
    } catch (const std::exception& exception) {
        std::cerr << "vesperin places: " << ShownText(exception.what()) << "\n";
    }
    // Both handlers end here, so a search that failed gives the same status as a name not found;
    // the message tells them apart.
    return 1;
}

}  // namespace vesperin
