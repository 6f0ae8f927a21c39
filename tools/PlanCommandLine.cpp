/*
 * Declares the options of planning and ranking runs and reports the errors that end them. Small
 * groups (site and run, sky, limits, horizon, filters) are shared, and AddPlanRequest and
 * AddBestRequest each assemble a command from them. Nothing is computed here: CLI11 writes the
 * typed values into the request structures, which must outlive the parse, and later code reads
 * them. Relations between options are looked up by pointer or by name, so the order of the calls
 * matters: an option must exist before another can need or exclude it.
 */
#include "tools/PlanCommandLine.h"

#include <iostream>
#include <new>

#include "files/ShownText.h"

namespace vesperin {

namespace {

// Binds a value of the plan's options as typed. planning/ checks it as it
// is read, so that a bad value is named before the options' relations.
CLI::Option* AddPlanValue(CLI::App& app, PlanValue value, std::optional<std::string>& typed,
                          const std::string& description) {
    // The option's name and its refusal both come from the same PlanValue, so they cannot drift
    // apart. The lambda copies that value because it runs during the parse, after this function
    // has returned. An option left out leaves its optional empty, which tells it apart from one
    // typed with its default.
    return app.add_option(PlanValueOption(value), typed, description)
        ->check(CLI::Validator([value](std::string& text) { return PlanValueRefusal(value, text); }, "", ""));
}

}  // namespace

// Kept apart from the export options so that a ranking can take the sky without the plan's files.
// The defaults quoted in these help texts are words only: nothing here sets them, so a changed
// default has to be changed in the text as well.
void AddSkyOptions(CLI::App& app, TypedPlanOptions& typed) {
    AddPlanValue(app, PlanValue::Tz, typed.tz,
                 "Show every time in the civil time of a zone of the tz database, daylight\n"
                 "saving included; the windows run from civil noon to civil noon")
        ->type_name("AREA/CITY");
    AddPlanValue(app, PlanValue::Twilight, typed.twilight,
                 "What counts as dark: the sun's centre 18, 12 or 6 degrees below the\n"
                 "horizon; default: astronomical")
        ->type_name("KIND");
    // The moonlight model's sky and the moonlit time still good.
    AddPlanValue(app, PlanValue::Extinction, typed.extinction,
                 "The sky's extinction, V magnitudes per airmass, for the moonlight; default: 0.172")
        ->type_name("K");
    AddPlanValue(app, PlanValue::DarkSky, typed.darkSky,
                 "The moonless sky at the zenith, V mag per square arcsecond; default: 21.6")
        ->type_name("MAG");
    AddPlanValue(app, PlanValue::MoonBrightening, typed.moonBrightening,
                 "Moonlit dark time still counts as good while the moon brightens the sky by\n"
                 "at most this many magnitudes; default: 0.3")
        ->type_name("MAG");
    // With 15,6 the distance is 15 degrees at full moon (A = 0), 15 / (1 + 1) = 7.5 six days from
    // it and 15 / (1 + 4) = 3 twelve days from it.
    AddPlanValue(app, PlanValue::MoonAvoidance, typed.moonAvoidance,
                 "A target's moonlit time counts only DIST / (1 + (A / WIDTH)^2) degrees or more\n"
                 "from the moon, A the days from full moon; off by default (15,6 is a start)")
        ->type_name("DIST,WIDTH");
}

void AddExportOptions(CLI::App& app, PlanExports& exports, TypedPlanOptions& typed) {
    CLI::Option* moonlit = app.add_flag("--ics-moonlit", exports.icsMoonlit,
                                        "With --ics, an event for each span of moonlit dark time still good, too");
    app.add_flag("--csv", exports.csv, "Write PLAN.CSV as well: a row per night, for spreadsheets");
    CLI::Option* ics = app.add_flag("--ics", exports.ics,
                                    "Write PLAN.ICS as well: an iCalendar event per moon-free dark span of\n"
                                    "30 minutes or more");
    // A need runs one way: --ics-moonlit without --ics is refused, while --ics alone is fine. It
    // is set here and not where the flag is added because --ics does not exist until the line
    // above.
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
    AddPlanValue(app, PlanValue::Paper, typed.paper, "The paper of PLAN.PDF: a4 or letter; default: a4")
        ->type_name("SIZE")
        ->needs(pdf);
}

void AddPlanOptions(CLI::App& app, PlanExports& exports, TypedPlanOptions& typed) {
    AddSkyOptions(app, typed);
    AddExportOptions(app, exports, typed);
}

void AddLimitOptions(CLI::App& app, PlanRequest& request) {
    CLI::Option* altitude =
        app.add_option("--min-altitude", request.minAltitude,
                       "How high a target must stand, 0 to 90 degrees; default: 30")
            ->type_name("DEG");
    CLI::Option* airmass = app.add_option("--max-airmass", request.maxAirmass,
                                          "Instead: the most air a target may be seen through, 1 to 40 (1 at the\n"
                                          "zenith, 2 at 30 degrees)")
                               ->type_name("X");
    // Two ways to state one limit, so giving both is refused. Giving neither is allowed, and the
    // default named in the help is then for the reader of the request to apply.
    altitude->excludes(airmass);
}

void AddHorizonOption(CLI::App& app, std::optional<std::string>& file) {
    app.add_option("--horizon", file,
                   "The observer's horizon: a file of azimuth and altitude pairs (degrees, an\n"
                   "upper limit optional), or of 360 altitudes; targets count only in its open sky")
        ->type_name("FILE");
}

namespace {

// The targets of vesperin plan and how high they must stand, as typed;
// MakePlanJob reads them.
void AddTargetRequest(CLI::App& plan, PlanRequest& request) {
    // Each --target takes exactly one value and TakeAll gathers them in the order typed, so
    // --target M31 --target moon gives two targets. A name with a space must be quoted to arrive
    // as one value.
    plan.add_option("--target", request.targets,
                    "An object to plan for, repeatable: a planet or the Moon (Jupiter, moon), a name\n"
                    "of the catalogue (M31, \"NGC 7000\", \"Orion Nebula\"; see vesperin targets) or\n"
                    "a J2000 place, \"05:35:17 -05:23:28\" or \"83.82 -5.39\" in degrees")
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
    // The coordinates come only as a pair. A name needs just --ra here, because --ra brings in
    // --dec by its own need.
    ra->needs(dec);
    dec->needs(ra);
    name->needs(ra);
    plan.add_option("--targets", request.targetsFile,
                    "A file of targets, one a line, a name or a place as --target takes\n"
                    "them; blank lines and # comments are passed over")
        ->type_name("FILE");
    AddLimitOptions(plan, request);
    AddHorizonOption(plan, request.horizonFile);
    plan.add_option("--best", request.best,
                    "Plan the first N objects of the catalogue's ranking over the run, as\n"
                    "vesperin best ranks them with the same filters, in rank order")
        ->type_name("N");
    AddFilterOptions(plan, request.bestFilter);
    // These are the options that AddFilterOptions adds, and the two lists must be kept in step. A
    // name missing here would let its filter through without --best, and a name that was never
    // added makes get_option throw. The need is set here and not in AddFilterOptions because
    // vesperin best takes the same filters and has no --best option.
    for (const char* filter : {"--type", "--brighter-than", "--larger-than", "--smaller-than", "--fov", "--min-hours",
                               "--not-in"}) {
        plan.get_option(filter)->needs("--best");
    }
    // The ranking supplies the targets, so no other source of them may be given. --dec and
    // --target-name need no exclusion of their own: both need --ra, which is excluded.
    plan.get_option("--best")->excludes("--target")->excludes("--targets")->excludes("--ra");
}

// The schedule of the targets and its rules; MakePlanJob reads them.
void AddScheduleRequest(CLI::App& plan, PlanRequest& request) {
    CLI::Option* schedule =
        plan.add_flag("--schedule", request.schedule,
                      "Schedule the targets: each night's dark time in blocks of one target, by their\n"
                      "priority=, hours=, filters= and min-altitude= in the --targets file");
    // The three block rules mean nothing without a schedule, so each needs the flag. Their ranges
    // stand only in the help text here; no check is attached, so the parse itself does not refuse
    // a number outside them.
    plan.add_option("--min-block", request.minBlock, "With --schedule, the shortest block, 5 to 720 minutes; default: 30")
        ->type_name("MIN")
        ->needs(schedule);
    plan.add_option("--flip-pause", request.flipPause,
                    "With --schedule, no block runs within MIN minutes of its target's transit (a\n"
                    "meridian flip), 1 to 120; default: off")
        ->type_name("MIN")
        ->needs(schedule);
    plan.add_option("--switch-cost", request.switchCost,
                    "With --schedule, the minutes lost to a change of target, 0 to 120; default: 5")
        ->type_name("MIN")
        ->needs(schedule);
    // Unlike the block rules, the two narrowband values do not need --schedule. They go through
    // AddPlanValue, so a bad one is refused during the parse.
    AddPlanValue(plan, PlanValue::NarrowbandBrightening, request.typedOptions.narrowbandBrightening,
                 "As --moon-brightening, for the targets of filters=narrowband; default: 1.5")
        ->type_name("MAG");
    AddPlanValue(plan, PlanValue::NarrowbandAvoidance, request.typedOptions.narrowbandAvoidance,
                 "As --moon-avoidance, for the targets of filters=narrowband; default: 60,7")
        ->type_name("DIST,WIDTH");
}

}  // namespace

void AddFilterOptions(CLI::App& app, TypedRankingFilter& filter) {
    // Repeated options are gathered by TakeAll. No delimiter is set, so CLI11 does not split at
    // commas: "galaxy,nebula" arrives as one value for the filter's reader to take apart.
    app.add_option("--type", filter.types,
                   "Only objects of these kinds, repeatable or comma-separated: galaxy, nebula\n"
                   "(emission, reflection, planetary, supernova remnant), cluster (open,\n"
                   "globular), planet, or one of the catalogue's (\"open cluster\", \"double star\")")
        ->type_name("KIND,...")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--brighter-than", filter.brighterThan,
                   "Only objects of a magnitude below MAG (those without one are passed over)")
        ->type_name("MAG");
    app.add_option("--larger-than", filter.largerThan,
                   "Only objects whose major axis is above ARCMIN (those without a size are passed over)")
        ->type_name("ARCMIN");
    app.add_option("--smaller-than", filter.smallerThan, "Only objects whose major axis is below ARCMIN")
        ->type_name("ARCMIN");
    // For a field of 60x40 the smaller side is 40, so objects with a major axis from 4 to 40
    // arcminutes fit.
    app.add_option("--fov", filter.fov,
                   "Only objects that fit a field of W by H arcminutes: a major axis at most its\n"
                   "smaller side and at least a tenth of it")
        ->type_name("WxH");
    app.add_option("--min-hours", filter.minHours, "A night counts only when it gives at least H usable hours")
        ->type_name("H");
    app.add_option("--not-in", filter.notIn,
                   "Leave out the objects of a file of targets (as --targets takes): those done")
        ->type_name("FILE");
}

void AddSiteAndRun(CLI::App& plan, PlanRequest& request) {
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
    // A saved site stands in for all four values. Each excludes call returns the site option, so
    // the chain sets four exclusions on --site and none among the others. --start and --nights
    // combine with either way of giving the site.
    site->excludes(lon)->excludes(lat)->excludes(zone)->excludes(name);
}

void AddPlanRequest(CLI::App& plan, PlanRequest& request) {
    AddSiteAndRun(plan, request);
    plan.add_option("--dir", request.directory, "Folder for the files; default: the current one")
        ->type_name("FOLDER");
    AddPlanOptions(plan, request.exports, request.typedOptions);
    // Both options must exist by now: --zone comes from AddSiteAndRun and --tz from
    // AddPlanOptions. Either one settles the zone, so they may not be given together.
    plan.get_option("--zone")->excludes(plan.get_option("--tz"));
    // This run writes the files it plans: their agreement is news only to
    // someone checking the computation.
    request.options.crossCheck = false;
    // CLI11 leaves the bound variable alone when the flag is absent, so the false set above stands
    // unless --cross-check is given.
    plan.add_flag("--cross-check", request.options.crossCheck,
                  "Mark with ! the nights on which MOON.DAT or SUN.DAT differs from the computed events");
    AddTargetRequest(plan, request);
    AddScheduleRequest(plan, request);
}

// The site, sky and limits go into the same PlanRequest that a plan uses, and what belongs to the
// ranking goes into the BestRequest, its filters included. AddPlanOptions cannot be used here: it
// would add --csv as a flag, and CLI11 throws when a second option of that name is added, which
// here takes a file name.
void AddBestRequest(CLI::App& best, PlanRequest& site, BestRequest& request) {
    AddSiteAndRun(best, site);
    AddSkyOptions(best, site.typedOptions);
    best.get_option("--zone")->excludes(best.get_option("--tz"));
    // This command has no --cross-check flag, so the check stays off for the whole run.
    site.options.crossCheck = false;
    AddLimitOptions(best, site);
    AddHorizonOption(best, site.horizonFile);
    AddFilterOptions(best, request.filter);
    best.add_option("--top", request.top, "Rows on the screen; default: 25")->type_name("N");
    best.add_flag("--per-month", request.perMonth, "Rank each calendar month of the run on its own");
    best.add_option("--csv", request.csv, "Write the whole ranking to FILE, a row per object")->type_name("FILE");
    // The count of objects written follows --top, so that option sets the length of this file as
    // well as the rows on the screen.
    best.add_option("--targets-out", request.targetsOut,
                    "Write the first --top objects to FILE, a file of targets that vesperin plan\n"
                    "--targets takes")
        ->type_name("FILE");
}

int ReportPlanError(const RunError& error, const char* program) {
    // The subject, when there is one, follows the message after a colon. The two are joined before
    // ShownText, so both pass through it.
    std::cerr << program << ": "
              << ShownText(error.subject.empty() ? error.message : error.message + ": " + error.subject) << "\n";
    return 1;
}

int ReportingPlanExceptions(const std::function<int()>& flow) {
    try {
        return flow();
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler must come first or it would never
        // be reached. An exception of another kind is not caught here and passes on to the caller.
        return ReportPlanError({"Out of memory", ""});
    } catch (const std::exception& exception) {
        return ReportPlanError({exception.what(), ""});
    }
}

}  // namespace vesperin
