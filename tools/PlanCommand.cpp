/*
 * Turns the typed options of a plan into a checked run, then computes it and writes its files.
 * AddPlanOptions binds the options as text, where an empty string means not given; MakePlanRun
 * parses that text, settles defaults and the site's zone, and fills a PlanRun or one of two
 * errors. RunPlan expects such a checked run: it moves the process into the run's folder, stages
 * the initial, moon and sun files, commits them as one set, then reads them back to write the
 * plan.
 */
#include "tools/PlanCommand.h"

#include <date/date.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <new>
#include <regex>

#include "astro/Angles.h"
#include "files/EventFile.h"
#include "files/FileSet.h"
#include "files/LocationFile.h"
#include "files/NumberText.h"
#include "night/NightPlan.h"
#include "night/PlanNights.h"
#include "night/PlanChart.h"
#include "night/PlanText.h"
#include "runs/MoonRun.h"
#include "runs/SunRun.h"
#include "tools/CommandLine.h"

namespace vesperin {
namespace {

constexpr int kFewestNights = 5;
constexpr int kMostNights = 399;
constexpr int kDefaultNights = 30;
constexpr float kLargestZoneHours = 14;
constexpr float kLargestLatitude = 90;    // degrees
constexpr float kLargestLongitude = 180;  // degrees

// A number option as the dialog reads a typed number, so that the same text
// gives the same float in INITAL.DAT.
bool NumberOption(const std::string& option, const std::string& text, float& value, std::string& error) {
    if (ParseDecimalNumber(text, value)) return true;
    error = option + ": '" + text + "' is not a number";
    return false;
}

// The limit holds to either side of zero and is itself allowed: a zone of -14 passes, 14.5 does
// not. A NaN fails the comparison and is refused.
bool WithinOption(const std::string& option, float value, float limit, const std::string& unit,
                  std::string& error) {
    if (std::fabs(value) <= limit) return true;
    error = option + ": " + FormatNumber(value).substr(value < 0 ? 0 : 1) + " is beyond +-" +
            FormatNumber(limit).substr(1) + " " + unit;
    return false;
}

bool DateOption(const std::string& text, CivilDate& date, std::string& error) {
    static const std::regex form("([0-9]{4})-([0-9]{2})-([0-9]{2})");
    std::smatch parts;
    if (!std::regex_match(text, parts, form)) {
        error = "--start: '" + text + "' is not a date of the form YYYY-MM-DD";
        return false;
    }
    // The pattern leaves at most four digits to a part, so std::stoi cannot throw, and it reads 08
    // as decimal 8. The date is filled before the calendar check, so it must not be used after a
    // false.
    date = {std::stoi(parts[1]), std::stoi(parts[2]), std::stoi(parts[3])};
    const date::year_month_day day =
        date::year(date.year) / date::month(unsigned(date.month)) / date::day(unsigned(date.day));
    // The pattern lets month 13 and 2023-02-29 through; ok() knows the lengths of months and the
    // leap years.
    if (!day.ok()) {
        error = "--start: " + text + " is not a date of the calendar";
        return false;
    }
    return true;
}

bool NightsOption(const std::string& text, int& nights, std::string& error) {
    float value = 0;
    if (!NumberOption("--nights", text, value, error)) return false;
    // 30.5 differs from its floor, 30, and is refused; so is a NaN, which is unequal even to
    // itself.
    if (value != std::floor(value)) {
        error = "--nights: " + text + " is not a whole number of nights";
        return false;
    }
    // An infinity equals its own floor and passes the check above, but stops here. What is left is
    // a whole number from 5 to 399, so the conversion to int is exact.
    if (value < kFewestNights || value > kMostNights) {
        error = "--nights: " + text + " is outside " + std::to_string(kFewestNights) + " to " +
                std::to_string(kMostNights);
        return false;
    }
    nights = int(value);
    return true;
}

// A name as the dialog keeps a typed one: without leading and trailing blanks.
bool NameOption(const std::string& text, std::string& name, std::string& error) {
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would count as below
        // 0x20; as unsigned char they are 0x80 or more and pass.
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            error = "--name: control characters (line ends among them) cannot stand in the files";
            return false;
        }
    }
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    // Text of blanks alone gives an empty name, which is accepted. For " Ab ", first is 1 and last
    // is 2, so two characters are copied.
    name = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    return true;
}

CivilDate DateOfInstant(std::chrono::system_clock::time_point instant) {
    // floor goes to the earlier midnight even before 1970, where a plain cast would round towards
    // zero and give the following day.
    const date::year_month_day day(date::floor<date::days>(instant));
    return {int(day.year()), int(unsigned(day.month())), int(unsigned(day.day()))};
}

// Today's date at the site: the civil date of the zone, or the date of UT less zoneHours.
CivilDate Today(std::chrono::system_clock::time_point now, const PlanRun& run) {
    // The civil zone is asked first because it follows daylight saving, and because with --tz
    // alone MakePlanRun has not yet set zoneHours when it calls this.
    if (run.settings.plan.civilZone) return run.settings.plan.civilZone->CivilDateOf(DayNumberOfInstant(now));
    // zoneHours is subtracted from UT: with 8, 05:00 UT on 10 March becomes 21:00 on 9 March, and
    // the 9th is returned. The double keeps fractions of an hour such as 5.5.
    const auto offset = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<3600>>(-double(run.parameters.site.zoneHours)));
    return DateOfInstant(now + offset);
}

}  // namespace

int ReportPlanError(const RunError& error) {
    std::cerr << "vesperin plan: "
              << ShownText(error.subject.empty() ? error.message : error.message + ": " + error.subject) << "\n";
    return 1;
}

// std::bad_alloc is itself a std::exception, so its handler has to stand first to be reached.
// Anything thrown that is no std::exception still passes through.
int ReportingPlanExceptions(const std::function<int()>& flow) {
    try {
        return flow();
    } catch (const std::bad_alloc&) {
        return ReportPlanError({"Out of memory", ""});
    } catch (const std::exception& exception) {
        return ReportPlanError({exception.what(), ""});
    }
}

double DayNumberOfInstant(std::chrono::system_clock::time_point instant) {
    // The clock's epoch is the midnight half a day before the noon of 1970-01-01. At 18:00 that
    // day, 64800 / 86400 is 0.75, which less 0.5 lands 0.25 after that noon's number.
    return DayNumberOfNoon({1970, 1, 1}) - 0.5 +
           std::chrono::duration<double>(instant.time_since_epoch()).count() / 86400;
}

void AddNightOptions(CLI::App& app, NightOptions& options) {
    app.add_option("--tz", options.timeZone,
                   "Show every time in the civil time of a zone of the tz database, daylight\n"
                   "saving included; the windows run from civil noon to civil noon")
        ->type_name("AREA/CITY");
    app.add_option("--twilight", options.twilight,
                   "What counts as dark: the sun's centre 18, 12 or 6 degrees below the\n"
                   "horizon; default: astronomical")
        ->type_name("KIND")
        ->check(CLI::IsMember({"astronomical", "nautical", "civil"}));
    app.add_flag("--csv", options.csv, "Write PLAN.CSV as well: a row per night, for spreadsheets");
    app.add_flag("--ics", options.ics,
                 "Write PLAN.ICS as well: an iCalendar event per moon-free dark span of\n"
                 "30 minutes or more");
}

// Fills a local record and hands it over at the end, so a refused option leaves the caller's
// settings as they were.
bool MakePlanSettings(const NightOptions& options, PlanSettings& settings, std::string& usageError) {
    PlanSettings made;
    if (!options.timeZone.empty()) {
        made.plan.civilZone = CivilZone::Find(options.timeZone);
        if (!made.plan.civilZone) {
            usageError = "--tz: no zone '" + options.timeZone + "' in the tz database";
            return false;
        }
    }
    if (!options.twilight.empty() && !ParseTwilightKind(options.twilight, made.plan.twilight)) {
        usageError = "--twilight: '" + options.twilight + "' is none of astronomical, nautical, civil";
        return false;
    }
    made.csv = options.csv;
    made.ics = options.ics;
    settings = std::move(made);
    return true;
}

// Numbers are bound as text so that MakePlanRun can tell an absent option from a typed 0 and parse
// it as the dialog does.
void AddPlanOptions(CLI::App& plan, PlanOptions& options) {
    CLI::Option* site = plan.add_option("--site", options.site, "A saved site: a location file written by moonrise")
                            ->type_name("NAME.loc");
    CLI::Option* lon =
        plan.add_option("--lon", options.longitude, "Longitude in decimal degrees, west negative")->type_name("DEG");
    CLI::Option* lat =
        plan.add_option("--lat", options.latitude, "Latitude in decimal degrees, south negative")->type_name("DEG");
    CLI::Option* zone =
        plan.add_option("--zone", options.zone,
                        "Time zone in hours from UT, west negative, as the dialog takes it (PST is -8)")
            ->type_name("HOURS");
    CLI::Option* name = plan.add_option("--name", options.name, "The site's name")->type_name("TEXT");
    plan.add_option("--start", options.start,
                    "Date of the first night (the date the dialog calls the PRECEEDING day); default: today at the site")
        ->type_name("YYYY-MM-DD");
    plan.add_option("--nights", options.nights, "Number of nights, 5 to 399 (the dialog's day count); default: 30")
        ->type_name("N");
    plan.add_option("--dir", options.directory, "Folder for the files; default: the current one")
        ->type_name("FOLDER");
    // excludes returns the option it is called on, so all four exclusions belong to --site. --tz
    // is not among them and may go with a saved site.
    site->excludes(lon)->excludes(lat)->excludes(zone)->excludes(name);
    AddNightOptions(plan, options.night);
    // get_option throws for a name not yet defined, so this has to follow AddNightOptions.
    zone->excludes(plan.get_option("--tz"));
}

bool MakePlanRun(const PlanOptions& options, std::chrono::system_clock::time_point now, PlanRun& run,
                 std::string& usageError, RunError& fileError) {
    PlanRun made;
    Location& site = made.parameters.site;
    float typedZone = 0;
    if (options.site.empty()) {
        if (options.longitude.empty() || options.latitude.empty()) {
            usageError = "--lon and --lat are needed (or --site)";
            return false;
        }
        // Either one is enough. With neither --site nor --zone, this check and the one in
        // MakePlanSettings guarantee the civil zone that is dereferenced further down.
        if (options.zone.empty() && options.night.timeZone.empty()) {
            usageError = "--zone or --tz is needed with --lon and --lat";
            return false;
        }
        if (!NumberOption("--lon", options.longitude, site.longitude, usageError) ||
            !WithinOption("--lon", site.longitude, kLargestLongitude, "degrees", usageError) ||
            !NumberOption("--lat", options.latitude, site.latitude, usageError) ||
            !WithinOption("--lat", site.latitude, kLargestLatitude, "degrees", usageError)) {
            return false;
        }
        if (!options.zone.empty() && (!NumberOption("--zone", options.zone, typedZone, usageError) ||
                                      !WithinOption("--zone", typedZone, kLargestZoneHours, "hours", usageError))) {
            return false;
        }
        if (!NameOption(options.name, site.siteName, usageError)) return false;
    }
    // Has to come before the start date is settled, because Today asks the civil zone made here.
    if (!MakePlanSettings(options.night, made.settings, usageError)) return false;
    CivilDate start;
    if (!options.start.empty() && !DateOption(options.start, start, usageError)) return false;
    int nights = kDefaultNights;
    if (!options.nights.empty() && !NightsOption(options.nights, nights, usageError)) return false;
    std::error_code ignored;
    if (!std::filesystem::is_directory(options.directory, ignored)) {
        usageError = "--dir: no folder '" + options.directory + "'";
        return false;
    }
    made.directory = options.directory;
    made.now = now;

    if (!options.site.empty()) {
        // Read after the usage checks, so that a mistyped option is reported first, and before
        // RunPlan changes folder, so that a relative name counts from where the command was
        // started.
        if (!ReadLocationFile(options.site, site, fileError)) return false;
        made.parameters.siteLoaded = "Y";
    } else if (!options.zone.empty()) {
        // Hours subtracted from UT, as the dialog stores a typed zone.
        site.zoneHours = typedZone == 0 ? 0.0f : -typedZone;
    }
    if (options.start.empty()) start = Today(now, made);
    if (options.site.empty() && options.zone.empty()) {
        // The offset is asked for the first night, so it has to wait for start. It counts minutes
        // east of UT while zoneHours counts west: -480 minutes becomes 8 hours.
        site.zoneHours = StoreFloat(-double(made.settings.plan.civilZone->StandardOffsetMinutes(start)) / 60);
    }
    made.parameters.latitudeRadians = DegToRad(site.latitude);
    made.parameters.startDate = {float(start.month), float(start.day), float(start.year)};
    made.parameters.dayCount = AsWritten(float(nights));
    run = std::move(made);
    return true;
}

int RunPlan(Console& console, const PlanRun& run) {
    std::error_code failed;
    // Every file of the run is named relative to the run's folder.
    std::filesystem::current_path(run.directory, failed);
    if (failed) return ReportPlanError({failed.message(), run.directory});

    RunError error;
    // INITAL.DAT, MOON.DAT and SUN.DAT go in together once all three are complete.
    FileSet runFiles;
    // Has to be added first, since the read-back below takes front() to be this file.
    runFiles.Add(MakeInitialFile(run.parameters));
    AstroContext moonContext;
    EventTable moonTable;
    StageMoonDays(run.parameters, moonContext, {}, runFiles, moonTable);
    // sunrise takes the run as INITAL.DAT gives it back.
    InputFile staged(kInitialFileName, runFiles.files().front().content());
    // Read from the staged bytes, as nothing is committed yet; a failure here leaves the files
    // already in the folder alone.
    InitialValues values;
    if (!ReadInitialValues(staged, values, error)) return ReportPlanError(error);
    AstroContext sunContext;
    EventTable sunTable;
    StageSunDays(values, sunContext, {}, runFiles, sunTable);
    // Has to precede ReadPlannedRun, which takes the three files from the folder.
    if (!runFiles.Commit(error)) return ReportPlanError(error);

    PlannedRun plan;
    if (!ReadPlannedRun(run.settings, plan, error)) return ReportPlanError(error);
    const auto show = [&console](const std::string& line) { console.WriteLine(line); };
    // The plan's lines reach the console through show. A failure here does not take back the three
    // files already committed.
    if (!WritePlannedFiles(plan, DayNumberOfInstant(run.now), error, show)) return ReportPlanError(error);
    return 0;
}

}  // namespace vesperin
