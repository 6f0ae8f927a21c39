/*
 * Turns a plan request of typed text into a job and runs that job. MakePlanJob checks the options
 * through small helpers that write one message into usageError or fileError and return false, so
 * the first refusal ends the work. It fills a local job and hands it over only at the end. The
 * order matters: zone before first night, first night before parameters, parameters before a
 * --best ranking. RunPlanJob then computes Moon and Sun tables, builds the night plan from them,
 * stages the files in one FileSet, commits, and prints to the console last.
 */
#include "planning/PlanJob.h"

#include <date/date.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>

#include "astro/Angles.h"
#include "astro/Calendar.h"
#include "files/EventFile.h"
#include "files/FileSet.h"
#include "files/Items.h"
#include "files/LocationFile.h"
#include "files/NearestNames.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"
#include "horizon/HorizonProfile.h"
#include "nights/NightPlan.h"
#include "outputs/PlanFiles.h"
#include "outputs/PlanText.h"
#include "planning/BestJob.h"
#include "ranking/RankingText.h"
#include "runs/MoonRun.h"
#include "runs/SunRun.h"
#include "schedule/Schedule.h"
#include "targets/Position.h"
#include "targets/Target.h"

namespace vesperin {
namespace {

// Both ends are allowed: NightsOption takes 5 and 399 and refuses 4 and 400.
constexpr int kFewestNights = 5;
constexpr int kMostNights = 399;
constexpr int kDefaultNights = 30;
// Bounds the typed targets in TargetOptions as well as the count --best may ask for.
constexpr std::size_t kMostTargets = 1000;

// Cuts any fraction, so it suits whole range ends: 720.0 reads "720", where std::to_string of the
// double would give "720.000000".
std::string FormatWhole(double value) { return std::to_string(int(value)); }

// The value as typed in the message, as the user will look for it.
bool WithinOption(const std::string& option, const std::string& text, float value, double limit,
                  const std::string& unit, std::string& error) {
    // The limit itself is allowed. A NaN fails this comparison and is therefore refused too.
    if (std::fabs(value) <= limit) return true;
    error = option + ": " + EchoedText(text) + " is beyond +-" + FormatNumber(float(limit)).substr(1) + " " + unit;
    return false;
}

bool DateOption(const std::string& text, CivilDate& date, std::string& error) {
    // Reads count digits from position from, or gives -1 at the first character that is no digit.
    // It does not check the length of the text, so the caller must. For "2024-03-09", digits(5, 2)
    // goes 0, then 0 * 10 + 3 = 3.
    const auto digits = [&text](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // The length is tested first, so that text[4] and text[7], and later the digits, are read only
    // inside the string.
    const bool form = text.size() == 10 && text[4] == '-' && text[7] == '-';
    // A wrong form puts -1 in each part, so one test below covers both a wrong shape and a stray
    // letter.
    date = {form ? digits(0, 4) : -1, form ? digits(5, 2) : -1, form ? digits(8, 2) : -1};
    if (date.year < 0 || date.month < 0 || date.day < 0) {
        error = "--start: '" + EchoedText(text) + "' is not a date of the form YYYY-MM-DD";
        return false;
    }
    // Before the calendar's own check: a date of 1500 may be one of the
    // Julian calendar, but it is outside the plan's years either way.
    const auto order = [](const CivilDate& d) { return std::tuple(d.year, d.month, d.day); };
    // Tuples compare year first, then month, then day, so both limits are compared as dates and
    // both are allowed. From here on the text is ten characters of digits and dashes, and the
    // messages can quote it uncut.
    if (order(date) < order(kFirstPlanDate) || order(date) > order(kLastPlanDate)) {
        error = "--start: " + PlanYearsText() + "; " + text + " is not within them";
        return false;
    }
    const date::year_month_day day =
        date::year(date.year) / date::month(unsigned(date.month)) / date::day(unsigned(date.day));
    // Refuses what has the right form but no place in the calendar, such as month 13, 30 February
    // or 29 February of a common year.
    if (!day.ok()) {
        error = "--start: " + text + " is not a date of the calendar";
        return false;
    }
    return true;
}

bool NightsOption(const std::string& text, int& nights, std::string& error) {
    // Digits alone are taken, so "+30", "30.0" and "3e1" are refused here, before the text is read
    // as a number.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        error = "--nights: '" + EchoedText(text) + "' is not a whole number of nights in digits";
        return false;
    }
    float value = 0;
    if (!FileNumberOption("--nights", text, value, error)) return false;
    if (value < kFewestNights || value > kMostNights) {
        error = "--nights: " + EchoedText(text) + " is outside " + std::to_string(kFewestNights) + " to " +
                std::to_string(kMostNights);
        return false;
    }
    // The range check has passed, and a float holds whole numbers of this size exactly, so the
    // conversion loses nothing.
    nights = int(value);
    return true;
}

// A name as the dialog keeps a typed one: without leading and trailing blanks.
bool NameOption(const std::string& option, const std::string& text, std::string& name, std::string& error) {
    for (const char c : text) {
        // As a plain char, a byte of a UTF-8 letter may be negative and would pass for a control
        // character below 0x20. Unsigned, such bytes are 0x80 or more and are let through.
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            error = option + ": control characters (line ends among them) cannot stand in the files";
            return false;
        }
    }
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    // A text of blanks alone finds no first character and gives an empty name, which is accepted;
    // TargetOptions then puts the coordinates in its place. Tabs inside the name stay.
    name = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    // Measured after trimming, so blanks at the ends don't count towards the limit.
    if (Utf8Length(name) > kLongestText) {
        error = option + ": longer than " + std::to_string(kLongestText) + " characters";
        return false;
    }
    return true;
}

// The same body of the solar system, or the same fixed place by its key or
// its J2000 place.
bool SameTarget(const TargetPlace& a, const TargetPlace& b) {
    // One body of the solar system is enough to decide by kind and planet, leaving names and
    // coordinates out of the comparison.
    if (a.SolarSystem() || b.SolarSystem()) return a.kind == b.kind && a.planet == b.planet;
    // A place without a key goes by its label. If the names differ, two places are still the same
    // when both coordinates are exactly equal; there is no tolerance, so a slightly different
    // position is another target.
    const std::string& keyA = a.key.empty() ? a.label : a.key;
    const std::string& keyB = b.key.empty() ? b.label : b.key;
    return keyA == keyB ||
           (a.rightAscensionRadians == b.rightAscensionRadians && a.declinationRadians == b.declinationRadians);
}

// Each target once, where it was first named; `mentions` says where each
// was ("--target M42"). A target named again, by another of its names or a
// repeated line, is noted: "M 42 is named 2 times (--target M42, --target
// Orion Nebula): planned once", "M 31 is named 2 times (--targets list.txt
// twice): planned once". At most kMostTargets targets: some 500,000
// comparisons.
void PlanEachOnce(std::vector<TargetPlace>& targets, const std::vector<std::string>& mentions,
                  std::vector<std::string>& notes) {
    // namedBy runs parallel to once: namedBy[k] collects the mentions of once[k]. Each target is
    // compared with the places kept so far, so the first mention decides the label and the
    // position in the plan.
    std::vector<TargetPlace> once;
    std::vector<std::vector<std::string>> namedBy;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        std::size_t k = 0;
        while (k < once.size() && !SameTarget(once[k], targets[i])) ++k;
        if (k == once.size()) {
            // Leaves targets[i] moved from, which does no harm: the rest of this function reads
            // mentions[i] but not that element again.
            once.push_back(std::move(targets[i]));
            namedBy.emplace_back();
        }
        namedBy[k].push_back(mentions[i]);
    }
    for (std::size_t k = 0; k < once.size(); ++k) {
        if (namedBy[k].size() < 2) continue;
        // Each mention once, with how often: "--targets list.txt twice".
        std::vector<std::pair<std::string, int>> distinct;
        // Counts equal mentions together in the order they first appear. Mentions A, B, A become
        // "A twice, B", while the number in front of the bracket stays 3.
        for (const std::string& mention : namedBy[k]) {
            auto seen = std::find_if(distinct.begin(), distinct.end(), [&](const auto& d) { return d.first == mention; });
            if (seen == distinct.end()) distinct.emplace_back(mention, 1);
            else ++seen->second;
        }
        std::string note = once[k].label + " is named " + std::to_string(namedBy[k].size()) + " times (";
        for (std::size_t m = 0; m < distinct.size(); ++m) {
            const int times = distinct[m].second;
            // One mention gets no count, two get "twice", and from three on the number is written,
            // as in " 3 times".
            note += (m == 0 ? "" : ", ") + distinct[m].first +
                    (times == 1 ? "" : times == 2 ? " twice" : " " + std::to_string(times) + " times");
        }
        notes.push_back(note + "): planned once");
    }
    targets = std::move(once);
}

// The targets and how high they must stand. The catalogue is read at the
// first name: places alone need none.
bool TargetOptions(const PlanRequest& request, PlanOptions& options, std::string& usageError, RunError& fileError,
                   std::vector<std::string>& notes) {
    TargetFinder finder(request.cataloguePaths);
    // mentions[i] belongs to options.targets[i]. Each push to one needs a push to the other, and
    // options.targets must be empty on entry, or PlanEachOnce would pair targets with the wrong
    // mentions.
    std::vector<std::string> mentions;
    for (const std::string& text : request.targets) {
        TargetPlace place;
        std::string refusal;
        const TargetOutcome outcome = finder.Find(text, "", place, refusal, fileError);
        // Returns without touching usageError; the finder was given fileError for its reason.
        if (outcome == TargetOutcome::Unreadable) return false;
        if (outcome == TargetOutcome::Refused) {
            usageError = "--target: " + refusal;
            return false;
        }
        options.targets.push_back(std::move(place));
        mentions.push_back("--target " + text);
    }
    // Refuses a lone --ra or --dec, and a --target-name that has no coordinates to name.
    if (request.rightAscension.has_value() != request.declination.has_value() ||
        (request.targetName && !request.rightAscension)) {
        usageError = "--ra and --dec go together, and --target-name with them";
        return false;
    }
    if (request.rightAscension) {
        TargetPlace place;
        if (!ParseRightAscension(*request.rightAscension, place.rightAscensionRadians)) {
            usageError = "--ra: " + RightAscensionRefusal(*request.rightAscension);
            return false;
        }
        if (!ParseDeclination(*request.declination, place.declinationRadians)) {
            usageError = "--dec: " + DeclinationRefusal(*request.declination);
            return false;
        }
        if (request.targetName && !NameOption("--target-name", *request.targetName, place.label, usageError)) {
            return false;
        }
        // A missing or blank name leaves the label empty, so the typed coordinates serve as the
        // label.
        if (place.label.empty()) place.label = *request.rightAscension + " " + *request.declination;
        // The key is the typed coordinates even when a name is given, so the name plays no part in
        // telling whether two targets are the same.
        place.key = *request.rightAscension + " " + *request.declination;
        options.targets.push_back(std::move(place));
        mentions.push_back("--ra " + *request.rightAscension + " --dec " + *request.declination);
    }
    if (request.targetsFile) {
        // ReadFile appends to the targets, so the size before it shows whether the file added any.
        const std::size_t before = options.targets.size();
        if (!finder.ReadFile(*request.targetsFile, options.targets, fileError)) return false;
        // A file of blank lines and comments alone is a mistaken file, not a plan without targets.
        if (options.targets.size() == before) {
            fileError = {"No target in the file", *request.targetsFile};
            return false;
        }
        // Gives each target from the file the same mention. One that stands in the file twice is
        // thus noted with "twice".
        mentions.resize(options.targets.size(), "--targets " + *request.targetsFile);
    }
    // Counts repeated targets too, as it comes before PlanEachOnce. That bounds the pairwise
    // comparisons there: 1000 targets need at most 1000 * 999 / 2 = 499,500.
    if (options.targets.size() > kMostTargets) {
        // A plan's work and memory grow with its targets.
        usageError = "--target, --targets: " + std::to_string(options.targets.size()) + " targets, more than the " +
                     std::to_string(kMostTargets) +
                     " a plan takes; rank the catalogue with vesperin best and plan its first ones (vesperin plan "
                     "--best N), or name the ones to plan (vesperin targets lists the catalogue's)";
        return false;
    }
    PlanEachOnce(options.targets, mentions, notes);

    if (request.minAltitude && request.maxAirmass) {
        usageError = "--min-altitude and --max-airmass exclude each other";
        return false;
    }
    if (request.minAltitude && !RangeOption("--min-altitude", *request.minAltitude, 0, 90, "0 to 90 degrees",
                                            options.minAltitudeDegrees, usageError)) {
        return false;
    }
    // Read into a local first, so that options.maxAirmass is set only once the value has been
    // taken.
    double airmass = 0;
    if (request.maxAirmass) {
        if (!RangeOption("--max-airmass", *request.maxAirmass, 1, 40, "1 to 40", airmass, usageError)) return false;
        options.maxAirmass = airmass;
    }
    if (request.schedule && options.targets.empty()) {
        usageError = "--schedule: no targets to schedule (--target, --targets)";
        return false;
    }
    if (request.schedule) {
        // Starts from the defaults of ScheduleOptions, and an option that was not typed keeps its
        // default. Without --schedule the three rule options are not read at all.
        ScheduleOptions rules;
        // Each row holds the option, the typed text, the allowed range in minutes and the field to
        // fill. Rows point into request and rules, so both must outlive the loop.
        const std::tuple<const char*, const std::optional<std::string>*, double, double, int*> minutes[] = {
            {"--min-block", &request.minBlock, 5, 720, &rules.minBlockMinutes},
            {"--switch-cost", &request.switchCost, 0, 120, &rules.switchCostMinutes},
        };
        for (const auto& [option, text, lowest, highest, value] : minutes) {
            // text points to an optional: *text asks whether it was given, and **text is the typed
            // string.
            if (!*text) continue;
            double read = 0;
            const std::string range = FormatWhole(lowest) + " to " + FormatWhole(highest) + " minutes";
            if (!RangeOption(option, **text, lowest, highest, range, read, usageError)) return false;
            *value = int(std::lround(read));
        }
        if (request.flipPause) {
            double read = 0;
            // The range is checked before rounding, so "0.9" is refused rather than rounded up to
            // 1, while "1.5" is taken and becomes 2.
            if (!RangeOption("--flip-pause", *request.flipPause, 1, 120, "1 to 120 minutes", read, usageError)) {
                return false;
            }
            rules.flipPauseMinutes = int(std::lround(read));
        }
        options.schedule = rules;
    }
    return true;
}

// Each cell as its file gives it back.
EventTable AsFiled(EventTable table) {
    // The table came by value, so rounding its six columns in place leaves the caller's table as
    // it was.
    for (auto* column : {&table.riseTime, &table.riseAzimuth, &table.riseFlag, &table.setTime, &table.setAzimuth,
                         &table.setFlag}) {
        for (float& cell : *column) cell = AsWritten(cell);
    }
    return table;
}

// The night in progress at the site: tonight's from local noon on, before
// noon last night's (at 05:07 in Tokyo the plan starts with the night that
// is ending).
CivilDate Tonight(std::chrono::system_clock::time_point now, const PlanOptions& options, float zoneHours) {
    const double instant = DayNumberOfInstant(now);
    // Minutes to add to UT. zoneHours counts the other way, as hours subtracted from UT, hence the
    // minus sign: -9 for Tokyo gives 540. A civil zone takes precedence, with the offset it has at
    // this very instant.
    const int offset = options.civilZone ? options.civilZone->OffsetAt(instant).minutes
                                         : int(std::lround(-double(zoneHours) * 60));
    const LocalMinute local = LocalMinuteOf(instant, offset);
    // Noon is minute 720. 05:07 is minute 307, so the day before is returned; 12:00 itself already
    // counts as the new night.
    if (local.minutes >= 12 * 60) return local.date;
    return DateOfDayNumber(DayNumberOfNoon(local.date) - 1);
}

}  // namespace

// The system clock counts from 1970 January 1 at 0h UT, half a day before that date's noon, hence
// the 0.5 taken off. With noon of that day being 25568, the epoch is 25567.5.
double DayNumberOfInstant(std::chrono::system_clock::time_point instant) {
    return DayNumberOfNoon({1970, 1, 1}) - 0.5 +
           std::chrono::duration<double>(instant.time_since_epoch()).count() / kSecondsPerDay;
}

bool MakePlanJob(const PlanRequest& options, std::chrono::system_clock::time_point now, PlanJob& job,
                 std::string& usageError, RunError& fileError) {
    // Filled step by step and moved into job at the very end, so a refusal leaves the caller's job
    // unchanged.
    PlanJob made;
    made.options = options.options;
    made.exports = options.exports;
    // Must come before the site checks: it sets the civil zone from a typed --tz, which the test
    // for a missing zone reads.
    if (!CheckPlanOptions(options.typedOptions, made.options, made.exports, usageError)) return false;
    Location site;
    // Hours as typed, positive east of UT. site.zoneHours takes the opposite sign further down, so
    // "9" becomes -9; zero is kept apart because negating it would give a negative zero.
    float typedZone = 0;
    // With --site, the typed coordinates, zone and name are not looked at; the site comes from its
    // file, which is read once the options have been checked.
    if (options.site.empty()) {
        if (options.longitude.empty() || options.latitude.empty()) {
            usageError = "--place, or --lon and --lat, are needed (or --site)";
            return false;
        }
        if (options.zone.empty() && !made.options.civilZone) {
            usageError = "--zone or --tz is needed with --lon and --lat";
            return false;
        }
        if (!FileNumberOption("--lon", options.longitude, site.longitude, usageError) ||
            !WithinOption("--lon", options.longitude, site.longitude, kLargestLongitude, "degrees", usageError) ||
            !FileNumberOption("--lat", options.latitude, site.latitude, usageError) ||
            !WithinOption("--lat", options.latitude, site.latitude, kLargestLatitude, "degrees", usageError)) {
            return false;
        }
        if (!options.zone.empty() &&
            (!FileNumberOption("--zone", options.zone, typedZone, usageError) ||
             !WithinOption("--zone", options.zone, typedZone, kLargestZoneHours, "hours", usageError))) {
            return false;
        }
        if (!NameOption("--name", options.name, site.siteName, usageError)) return false;
    }
    made.placeFound = options.placeFound;
    CivilDate start;
    if (options.start && !DateOption(*options.start, start, usageError)) return false;
    int nights = kDefaultNights;
    if (options.nights && !NightsOption(*options.nights, nights, usageError)) return false;
    // The overload with an error code returns false for a path that cannot be examined, where the
    // other one would throw. The code itself is not needed.
    std::error_code ignored;
    if (!std::filesystem::is_directory(options.directory, ignored)) {
        usageError = "--dir: no folder '" + EchoedText(options.directory) + "'";
        return false;
    }
    made.directory = options.directory;
    made.now = now;
    if (!TargetOptions(options, made.options, usageError, fileError, made.notes)) return false;
    if (options.horizonFile) {
        HorizonProfile profile;
        if (!ReadHorizonFile(*options.horizonFile, profile, fileError)) return false;
        made.options.horizon = std::move(profile);
    }
    // Zero stands for no --best, which is unambiguous because the option's range begins at 1.
    std::size_t best = 0;
    RankingFilter bestFilter;
    if (options.best) {
        double count = 0;
        if (!RangeOption("--best", *options.best, 1, double(kMostTargets), "1 to " + std::to_string(kMostTargets),
                         count, usageError)) {
            return false;
        }
        // The range check alone would let 2.5 through.
        if (count != std::floor(count)) {
            usageError = "--best: " + *options.best + " is not a whole number";
            return false;
        }
        if (!made.options.targets.empty()) {
            usageError = "--best and --target, --ra, --targets exclude each other";
            return false;
        }
        best = std::size_t(count);
        if (!CheckRankingFilter(options.bestFilter, options.cataloguePaths, bestFilter, usageError, fileError)) {
            return false;
        }
    }

    if (!options.site.empty()) {
        // Held to the ranges of the options, before anything is written.
        if (!ReadLocationFile(options.site, site, fileError) ||
            !CheckSiteRanges(site.longitude, site.latitude, site.zoneHours, {1, 2, 3}, options.site, fileError)) {
            return false;
        }
    } else if (!options.zone.empty()) {
        // Hours subtracted from UT, as the dialog stores a typed zone.
        site.zoneHours = typedZone == 0 ? 0.0f : -typedZone;
    }
    // Needs the zone, so it waits until the site file or the typed zone has been taken. With --tz
    // alone site.zoneHours is not yet set, but Tonight then uses the civil zone.
    if (!options.start) start = Tonight(now, made.options, site.zoneHours);
    // DateOption checked the first date alone; this covers the whole run of nights, and also a
    // start taken from the clock. The run begins at 0h, half a day before the noon number.
    if (!WithinPlanYears(DayNumberOfNoon(start) - 0.5, nights)) {
        usageError = "--start: " + PlanYearsText() + "; " + IsoDate(start) + " and " + std::to_string(nights) +
                     " nights are not within them";
        return false;
    }
    // Neither a site file nor --zone gave the hours, so a civil zone is present: the checks above
    // refuse coordinates without either. The files get its standard offset on the first date,
    // turned to hours subtracted from UT: 60 minutes becomes -1.
    if (options.site.empty() && options.zone.empty()) {
        // Before a zone took a standard time its clocks kept the local mean
        // time of a city, in Manila or Sitka more than 14 hours from UT: more
        // than the files hold.
        const int standard = made.options.civilZone->StandardOffsetMinutes(start);
        if (std::abs(standard) > kLargestZoneHours * 60) {
            usageError = "--tz: on " + IsoDate(start) + " " + made.options.civilZone->Name() + " kept " +
                         OffsetText(standard) + ", beyond the files' 14 hours from UT; give --zone instead";
            return false;
        }
        site.zoneHours = StoreFloat(-double(standard) / 60);
    }
    PutSite(site, made.parameters);
    made.parameters.latitudeRadians = DegToRad(site.latitude);
    made.parameters.month = float(start.month);
    made.parameters.day = float(start.day);
    made.parameters.year = float(start.year);
    made.parameters.dayCount = AsWritten(float(nights));
    // RankJob takes the job itself, so this has to follow the site, date and night count that are
    // put into the parameters above.
    if (best > 0) {
        Ranking ranking;
        if (!RankJob(made, bestFilter, options.cataloguePaths, ranking, fileError)) return false;
        for (const RankedObject& object : ranking.objects) {
            // Stops at the first object without usable hours, which relies on the ranking placing
            // such objects after the usable ones. The targets start empty here, since --best
            // refuses typed ones, so their number is the count taken so far.
            if (made.options.targets.size() == best || object.run.usableHours <= 0) break;
            made.options.targets.push_back(object.place);
        }
        // With --best 10 and 7 usable objects the plan goes on with 7 and says so in a note,
        // rather than failing.
        if (made.options.targets.size() < best) {
            made.notes.push_back("--best " + std::to_string(best) + ": " +
                                 std::to_string(made.options.targets.size()) +
                                 " objects of the ranking have usable hours; the plan takes those");
        }
        made.ranking = std::move(ranking);
    }
    job = std::move(made);
    return true;
}

bool RunPlanJob(Console& console, const PlanJob& job, RunError& error) {
    // Collects the files as they are made. Leaving this function before Commit leaves them
    // uncommitted.
    FileSet files(job.directory);
    files.Add(MakeInitialFile(job.parameters));
    AstroContext moonContext;
    EventTable moon;
    StageMoonDays(job.parameters, moonContext, {}, files, moon);
    // sunrise takes the run as INITAL.DAT gives it back.
    const RunParameters run = AsFiled(job.parameters);
    AstroContext sunContext;
    EventTable sun;
    StageSunDays(run, sunContext, {}, files, sun);

    // The plan sees the tables as the files give them back.
    NightPlan plan;
    // Both tables go through AsFiled so that the plan agrees with what a reader of the files would
    // compute, down to the rounding of each cell.
    if (!MakeNightPlan(run, AsFiled(moon), AsFiled(sun), job.options, plan, error)) return false;
    plan.place = job.placeFound;
    std::optional<RunSchedule> schedule;
    if (plan.options.schedule) schedule = ScheduleRun(plan);
    // Null when no schedule was asked for. It points into the local optional, which must therefore
    // stay in place until the files are staged.
    const RunSchedule* scheduled = schedule ? &*schedule : nullptr;
    const std::vector<std::string> lines = PlanLines(plan, scheduled);
    // The ranking's rows as vesperin best's screen gives them, at least the planned ones.
    std::optional<PlanRanking> ranking;
    // Takes the larger of the usual row count and the number of targets, so a plan of many targets
    // still gets enough rows to cover them.
    if (job.ranking) ranking = RankingRowsOf(*job.ranking, std::max(kRankingRowsShown, plan.targets.size()));
    StagePlanFiles(plan, job.exports, lines, DayNumberOfInstant(job.now), files, scheduled,
                   ranking ? &*ranking : nullptr);
    // The console is written after this succeeds, so a failed commit shows no plan on screen.
    if (!files.Commit(error)) return false;
    for (const std::string& line : PlanScreenLines(plan, lines)) console.WriteLine(line);
    return true;
}

}  // namespace vesperin
