#include "tools/PlanCommandLine.h"

#include <cstdio>
#include <iostream>
#include <new>

#include "files/ShownText.h"

namespace vesperin {

void AddPlanOptions(CLI::App& app, PlanOptions& options, PlanExports& exports) {
    app.add_option_function<std::string>(
           "--tz",
           [&options](const std::string& name) {
               options.civilZone = CivilZone::Find(name);
               if (options.civilZone) return;
               std::string message = "no zone '" + name + "' in the tz database";
               const std::vector<std::string> near = CivilZone::NearestNames(name, 3);
               for (std::size_t i = 0; i < near.size(); ++i) {
                   message += (i == 0 ? "; did you mean " : i + 1 == near.size() ? " or " : ", ") + near[i];
               }
               throw CLI::ValidationError("--tz", near.empty() ? message : message + "?");
           },
           "Show every time in the civil time of a zone of the tz database, daylight\n"
           "saving included; the windows run from civil noon to civil noon")
        ->type_name("AREA/CITY");
    app.add_option_function<std::string>(
           "--twilight",
           [&options](const std::string& name) {
               if (!ParseTwilightKind(name, options.twilight)) {
                   throw CLI::ValidationError("--twilight", "'" + name + "' is none of astronomical, nautical, civil");
               }
           },
           "What counts as dark: the sun's centre 18, 12 or 6 degrees below the\n"
           "horizon; default: astronomical")
        ->type_name("KIND");
    // The moonlight model's sky and the moonlit time still good.
    const auto inRange = [](double low, double high) {
        return [=](const std::string& text) -> std::string {
            double value = 0;
            std::size_t used = 0;
            try {
                value = std::stod(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != text.size() || !(value >= low && value <= high)) {
                char range[64];
                std::snprintf(range, sizeof range, "%g to %g", low, high);
                return std::string("'") + text + "' is no number from " + range;
            }
            return "";
        };
    };
    app.add_option("--extinction", options.sky.extinction,
                   "The sky's extinction, V magnitudes per airmass, for the moonlight; default: 0.172")
        ->type_name("K")
        ->check(CLI::Validator(inRange(0, 2), "", ""));
    app.add_option("--dark-sky", options.sky.darkZenithMagnitude,
                   "The moonless sky at the zenith, V mag per square arcsecond; default: 21.6")
        ->type_name("MAG")
        ->check(CLI::Validator(inRange(15, 23), "", ""));
    app.add_option("--moon-brightening", options.moonBrighteningLimit,
                   "Moonlit dark time still counts as good while the moon brightens the sky by\n"
                   "at most this many magnitudes; default: 0.3")
        ->type_name("MAG")
        ->check(CLI::Validator(inRange(0, 10), "", ""));
    app.add_option_function<std::string>(
           "--moon-avoidance",
           [&options](const std::string& text) {
               MoonAvoidance avoidance;
               char extra = 0;
               if (std::sscanf(text.c_str(), "%lf,%lf%c", &avoidance.distanceDegrees, &avoidance.widthDays, &extra) !=
                       2 ||
                   !(avoidance.distanceDegrees > 0 && avoidance.distanceDegrees <= 180) ||
                   !(avoidance.widthDays > 0 && avoidance.widthDays <= 30)) {
                   throw CLI::ValidationError("--moon-avoidance", "'" + text +
                                                                       "' is not DIST,WIDTH (degrees up to 180, days "
                                                                       "up to 30), e.g. 15,6");
               }
               options.moonAvoidance = avoidance;
           },
           "A target's moonlit time counts only DIST / (1 + (A / WIDTH)^2) degrees or more\n"
           "from the moon, A the days from full moon; off by default (15,6 is a start)")
        ->type_name("DIST,WIDTH");
    CLI::Option* moonlit = app.add_flag("--ics-moonlit", exports.icsMoonlit,
                                        "With --ics, an event for each span of moonlit dark time still good, too");
    app.add_flag("--csv", exports.csv, "Write PLAN.CSV as well: a row per night, for spreadsheets");
    CLI::Option* ics = app.add_flag("--ics", exports.ics,
                                    "Write PLAN.ICS as well: an iCalendar event per moon-free dark span of\n"
                                    "30 minutes or more");
    moonlit->needs(ics);
    CLI::Option* pdf = app.add_flag("--pdf", exports.pdf,
                                    "Write PLAN.PDF as well: a printable calendar, a page per month, and\n"
                                    "a page per month for each target");
    app.add_flag("--json", exports.json,
                 "Write PLAN.JSON as well: the whole plan as data for scripts (its schema:\n"
                 "docs/plan.schema.json)");
    app.add_flag("--html", exports.html,
                 "Write PLAN.HTML as well: a page to browse the season, each month's chart and\n"
                 "table and each target's, self-contained and readable offline");
    app.add_option_function<std::string>(
           "--paper",
           [&exports](const std::string& name) {
               if (!ParsePaperSize(name, exports.paper)) {
                   throw CLI::ValidationError("--paper", "'" + name + "' is none of a4, letter");
               }
           },
           "The paper of PLAN.PDF: a4 or letter; default: a4")
        ->type_name("SIZE")
        ->needs(pdf);
}

namespace {

// The targets of vesperin plan and how high they must stand, as typed;
// MakePlanJob reads them.
void AddTargetRequest(CLI::App& plan, PlanRequest& request) {
    plan.add_option("--target", request.targets,
                    "An object to plan for, repeatable: a name of the catalogue (M31, \"NGC 7000\",\n"
                    "\"Orion Nebula\"; see vesperin targets) or a J2000 place, \"05:35:17 -05:23:28\"\n"
                    "or \"83.82 -5.39\" in degrees")
        ->type_name("NAME|\"RA DEC\"")
        ->expected(1)
        ->allow_extra_args(false)  // "--target M 31" is refused, not two targets
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    CLI::Option* ra =
        plan.add_option("--ra", request.rightAscension, "A target's J2000 right ascension, HH:MM:SS or decimal degrees")
            ->type_name("HH:MM:SS");
    CLI::Option* dec =
        plan.add_option("--dec", request.declination, "Its J2000 declination, +DD:MM:SS or decimal degrees")
            ->type_name("+DD:MM:SS");
    CLI::Option* name = plan.add_option("--target-name", request.targetName, "The name of the --ra and --dec target")
                            ->type_name("TEXT");
    ra->needs(dec);
    dec->needs(ra);
    name->needs(ra);
    plan.add_option("--targets", request.targetsFile,
                    "A file of targets, one a line, a name or a place as --target takes\n"
                    "them; blank lines and # comments are passed over")
        ->type_name("FILE");
    CLI::Option* altitude =
        plan.add_option("--min-altitude", request.minAltitude,
                        "How high a target must stand, 0 to 90 degrees; default: 30")
            ->type_name("DEG");
    CLI::Option* airmass = plan.add_option("--max-airmass", request.maxAirmass,
                                           "Instead: the most air a target may be seen through, 1 to 40 (1 at the\n"
                                           "zenith, 2 at 30 degrees)")
                               ->type_name("X");
    altitude->excludes(airmass);
}

}  // namespace

void AddPlanRequest(CLI::App& plan, PlanRequest& request) {
    CLI::Option* site = plan.add_option("--site", request.site, "A saved site: a location file written by moonrise")
                            ->type_name("NAME.loc");
    CLI::Option* lon =
        plan.add_option("--lon", request.longitude, "Longitude in decimal degrees, west negative")->type_name("DEG");
    CLI::Option* lat =
        plan.add_option("--lat", request.latitude, "Latitude in decimal degrees, south negative")->type_name("DEG");
    CLI::Option* zone =
        plan.add_option("--zone", request.zone,
                        "Time zone in hours from UT, west negative, as the dialog takes it (PST is -8)")
            ->type_name("HOURS");
    CLI::Option* name = plan.add_option("--name", request.name, "The site's name")->type_name("TEXT");
    plan.add_option("--start", request.start,
                    "Date of the first night (the date the dialog calls the PRECEEDING day); default:\n"
                    "the night in progress at the site (before local noon, last night)")
        ->type_name("YYYY-MM-DD");
    plan.add_option("--nights", request.nights, "Number of nights, 5 to 399 (the dialog's day count); default: 30")
        ->type_name("N");
    plan.add_option("--dir", request.directory, "Folder for the files; default: the current one")
        ->type_name("FOLDER");
    site->excludes(lon)->excludes(lat)->excludes(zone)->excludes(name);
    AddPlanOptions(plan, request.options, request.exports);
    zone->excludes(plan.get_option("--tz"));
    // This run writes the files it plans: their agreement is news only to
    // someone checking the computation.
    request.options.crossCheck = false;
    plan.add_flag("--cross-check", request.options.crossCheck,
                  "Mark with ! the nights on which MOON.DAT or SUN.DAT differs from the computed events");
    AddTargetRequest(plan, request);
}

int ReportPlanError(const RunError& error) {
    std::cerr << "vesperin plan: "
              << ShownText(error.subject.empty() ? error.message : error.message + ": " + error.subject) << "\n";
    return 1;
}

int ReportingPlanExceptions(const std::function<int()>& flow) {
    try {
        return flow();
    } catch (const std::bad_alloc&) {
        return ReportPlanError({"Out of memory", ""});
    } catch (const std::exception& exception) {
        return ReportPlanError({exception.what(), ""});
    }
}

}  // namespace vesperin
