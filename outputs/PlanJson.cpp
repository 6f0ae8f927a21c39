/*
 * Turns a computed plan, with an optional schedule and ranking, into one JSON text. PlanJson walks
 * the nights and then the targets, builds a value for each with the helpers above it, and
 * serializes the whole at the end. The helpers share no state: they read the plan and return
 * values, and the index of a night ties plan.nights to each target's nights and to the schedule's
 * blocks. Times inside a night are hours from that night's start, which Span and IsoLocalTime turn
 * into local clock text with its UT offset. Rounding happens here, on the way out, so durations
 * come from unrounded hours and a missing figure becomes null instead of zero.
 */
#include "outputs/PlanJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "astro/Calendar.h"
#include "ephemeris/Planets.h"
#include "files/ShownText.h"
#include "outputs/ChartRows.h"
#include "outputs/PlanCsv.h"
#include "outputs/PlanText.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

// In the order written, as a reader expects "schema" first.
using Json = nlohmann::ordered_json;

// Used for the fixed targets' coordinates, which the plan holds in radians: pi/2 comes out as 90.
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

// "+01:00", "-03:30".
std::string OffsetSuffix(int minutes) {
    char text[16];
    // The sign is printed on its own because whole hours can't carry it below one hour: -30 has 0
    // hours and must still give "-00:30". Without the absolute value the remainder would also
    // print its own minus sign.
    const int size = std::abs(minutes);
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', size / 60, size % 60);
    return text;
}

// A printed figure as a number: the same digits as the spreadsheet's.
double AsPrinted(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

Json Minutes(double hours) { return std::lround(hours * 60); }

// The sky's brightness to two decimals, as the spreadsheets give it; null for none.
Json Sky(std::optional<double> magnitude) {
    // nullptr turns into JSON null, so a reader can tell a missing brightness from a real 0.
    if (!magnitude) return nullptr;
    char text[16];
    // Rounds through text and back, so 21.456 becomes "21.46" and then the number 21.46, with the
    // digits a two-decimal print shows.
    std::snprintf(text, sizeof text, "%.2f", *magnitude);
    return AsPrinted(text);
}

// Degrees to a tenth, as PLAN-TARGETS.CSV gives them; null for none.
Json Tenths(std::optional<double> degrees) {
    if (!degrees) return nullptr;
    // lround yields an integer, so the cast must come before the division: 23.46 gives 235 and
    // then 23.5, where integer division would give 23. A small negative such as -0.04 comes out as
    // plain 0, not -0. Magnitudes and arcseconds pass through here as well as degrees.
    return double(std::lround(*degrees * 10)) / 10;
}

Json Span(const NightPlan& plan, const PlanNight& night, const Interval& span) {
    return {{"start", IsoLocalTime(plan, night.start + span.begin / kHoursPerDay)},
            {"end", IsoLocalTime(plan, night.start + span.end / kHoursPerDay)},
            {"minutes", Minutes(span.end - span.begin)}};
}

Json Spans(const NightPlan& plan, const PlanNight& night, const std::vector<Interval>& spans) {
    // Starts as an array so that a night without spans gives [] and not null, which is what a
    // default Json value would print.
    Json list = Json::array();
    for (const Interval& span : spans) list.push_back(Span(plan, night, span));
    return list;
}

// Returns a pointer into the caller's vector, or null when it is empty. The vector must outlive
// the pointer, so never pass a temporary. The strict comparison keeps the earliest of equally long
// spans.
const Interval* Longest(const std::vector<Interval>& spans) {
    const Interval* longest = nullptr;
    for (const Interval& span : spans) {
        if (longest == nullptr || span.end - span.begin > longest->end - longest->begin) longest = &span;
    }
    return longest;
}

Json SiteOf(const NightPlan& plan) {
    const RunParameters& v = plan.run;
    // A zone name is reported only when the plan's times use it: a plan taken as filed gives null
    // even if a civil zone is set.
    const bool civil = plan.options.civilZone && !plan.options.asFiled;
    // The coordinates go through their printed text, so the JSON number has the printed digits.
    // The run's zoneHours counts the other way from the output, hours behind UT, so it is negated:
    // 8 becomes -480 minutes before OffsetHours turns it into text. An unset place gives null, not
    // an empty string.
    return {{"name", ShownText(v.siteName)},
            {"place", plan.place.empty() ? Json(nullptr) : Json(ShownText(plan.place))},
            {"longitude_degrees", AsPrinted(NumberText(v.longitude))},
            {"latitude_degrees", AsPrinted(NumberText(v.latitude))},
            // The files' zone, as hours ahead of UT; the clock's own offsets
            // are on each night and time.
            {"zone_hours", AsPrinted(OffsetHours(int(std::lround(-double(v.zoneHours) * 60))))},
            {"time_zone", civil ? Json(plan.options.civilZone->Name()) : Json(nullptr)}};
}

Json OptionsOf(const NightPlan& plan) {
    const PlanOptions& o = plan.options;
    // Stays null when no avoidance rule is set, so the key is still present in the output.
    Json avoidance = nullptr;
    if (o.moonAvoidance) {
        avoidance = {{"distance_degrees", o.moonAvoidance->distanceDegrees},
                     {"width_days", o.moonAvoidance->widthDays}};
    }
    // The observer's horizon: its file as given (shown text) and its points
    // in file order.
    Json horizon = nullptr;
    if (o.horizon) {
        Json points = Json::array();
        for (const HorizonPoint& point : o.horizon->points) {
            // upper_degrees is null for a point that has no upper bound, which differs from an
            // upper bound of 0.
            points.push_back({{"azimuth_degrees", point.azimuthDegrees},
                              {"altitude_degrees", point.altitudeDegrees},
                              {"upper_degrees", point.upperDegrees ? Json(*point.upperDegrees) : Json(nullptr)}});
        }
        horizon = {{"file", ShownText(o.horizon->fileName)}, {"points", points}};
    }
    // The target limit is set either as an altitude or as an airmass. When an airmass is given it
    // wins and min_altitude_degrees is null, otherwise max_airmass is null. limit_altitude_degrees
    // gives the resulting altitude in both cases, so a reader needing just the limit can use that
    // key alone.
    return {{"as_filed", o.asFiled},
            {"twilight", TwilightKindName(o.twilight)},
            {"twilight_sun_altitude_degrees", TwilightAltitudeDegrees(o.twilight)},
            {"cross_check", o.crossCheck},
            {"min_altitude_degrees", o.maxAirmass ? Json(nullptr) : Json(o.minAltitudeDegrees)},
            {"max_airmass", o.maxAirmass ? Json(*o.maxAirmass) : Json(nullptr)},
            {"limit_altitude_degrees", LimitAltitudeDegrees(o)},
            {"moon_brightening_limit_magnitudes", o.moonBrighteningLimit},
            {"extinction_magnitudes_per_airmass", o.sky.extinction},
            {"dark_sky_zenith_magnitudes_per_square_arcsecond", o.sky.darkZenithMagnitude},
            {"moon_avoidance", avoidance},
            {"horizon", horizon}};
}

// Takes the index and not the night itself because MoonWaxes needs the night's position in the
// plan.
Json NightOf(const NightPlan& plan, std::size_t index) {
    const PlanNight& planned = plan.nights[index];
    const Night& night = planned.night;
    Json events = Json::array();
    for (const NightEvent& event : night.events) {
        events.push_back({{"event", EventName(event.code)},
                          {"time", IsoLocalTime(plan, planned.start + event.hours / kHoursPerDay)}});
    }
    // The files' -1 cells: a rise that never comes on the date, a set the
    // search could not find.
    Json failed = Json::array();
    for (const EventCode code : night.markers) failed.push_back(EventName(code));
    Json markers = Json::array();
    for (const char* marker : AllNightMarkers(night)) markers.push_back(marker);
    // Kept in a named local because longest points into it until the object below is built.
    const std::vector<Interval> free = MoonFreeDarkSpans(planned);
    const Interval* longest = Longest(free);
    Json changes = Json::array();
    for (const ClockChange& change : planned.clockChanges) {
        // The one instant, on the clock before and after.
        const auto shown = [&](int offset) {
            // Both offsets are passed explicitly, since a lookup at the instant of the change
            // could give just one side of it. A change at 01:00 UT from 60 to 120 minutes shows as
            // 02:00:00+01:00 before and 03:00:00+02:00 after.
            const LocalMinute local = LocalMinuteOf(change.dayNumber, offset);
            return IsoDate(local.date) + "T" + HoursAndMinutes(local.minutes) + ":00" + OffsetSuffix(offset);
        };
        changes.push_back({{"before", shown(change.beforeMinutes)}, {"after", shown(change.afterMinutes)}});
    }
    // The weekday is cut out of DateText by position, from its twelfth character on, so a change
    // to that text's layout changes this field, and a text shorter than eleven characters makes
    // substr throw. The moon-free minutes are the night's own total, rounded once, and not the sum
    // of the rounded spans listed further down. The window is a span from hour 0 to the night's
    // full length.
    Json out = {{"date", IsoDate(night.date)},
                {"weekday", DateText(night.date, night.weekday).substr(11)},
                {"utc_offset_minutes", plan.OffsetMinutes(planned.start)},
                {"window", Span(plan, planned, {0, planned.WindowHours()})},
                {"events", events},
                {"failed_searches", failed},
                {"markers", markers},
                {"moon_illuminated_percent", std::lround(night.illuminatedFraction * 100)},
                {"moon_waxing", MoonWaxes(plan, index)},
                {"moon_free_dark_minutes", Minutes(night.freeHours)},
                {"usable_moonlit_minutes", Minutes(night.usableMoonlitHours)},
                {"sky_brightness_mid_dark", Sky(night.skyMagnitude)},
                {"moon_free_dark", Spans(plan, planned, free)},
                {"longest_moon_free_dark", longest ? Span(plan, planned, *longest) : Json(nullptr)},
                {"usable_moonlit", Spans(plan, planned, night.usableMoonlit)},
                {"clock_changes", changes}};
    // Unlike the nullable fields, this key is left out altogether when no comparison applies, so a
    // reader must test for its presence. Being added last, it stays last in the ordered object.
    if (plan.options.crossCheck && !plan.options.asFiled) out["files_differ"] = night.fileDisagrees;
    return out;
}

// These strings are data that readers match on, so renaming one breaks them. The switch has no
// default, which lets a compiler warn about an unhandled enumerator; a value without a case falls
// through to the empty string.
const char* ReachName(TargetReach reach) {
    switch (reach) {
    case TargetReach::Reaches: return "reaches";
    case TargetReach::AlwaysAbove: return "always_above";
    case TargetReach::NeverReaches: return "never_reaches";
    case TargetReach::NeverRises: return "never_rises";
    case TargetReach::HiddenByHorizon: return "hidden_by_horizon";
    }
    return "";
}

// Same pattern as ReachName: a new kind needs its case here or it is written as an empty string.
const char* KindName(TargetKind kind) {
    switch (kind) {
    case TargetKind::FixedPlace: return "fixed";
    case TargetKind::Planet: return "planet";
    case TargetKind::Moon: return "moon";
    }
    return "";
}

// A planet's event as data; the names stay whatever the words of PLAN.TXT.
const char* EventKindName(PlanetEventKind kind) {
    switch (kind) {
    case PlanetEventKind::Opposition: return "opposition";
    case PlanetEventKind::Conjunction: return "conjunction";
    case PlanetEventKind::InferiorConjunction: return "inferior_conjunction";
    case PlanetEventKind::SuperiorConjunction: return "superior_conjunction";
    case PlanetEventKind::GreatestElongationEast: return "greatest_elongation_east";
    case PlanetEventKind::GreatestElongationWest: return "greatest_elongation_west";
    }
    return "";
}

// A planet's or the Moon's figures at the middle of its longest span high,
// rounded as PLAN-TARGETS.CSV rounds them; the Moon has no magnitude there.
Json FiguresOf(const TargetPlan& target, const TargetNight& night) {
    // Without figures the whole object is null, so a reader tests one value and not five.
    if (!night.figures) return nullptr;
    const PlanetFigures& f = *night.figures;
    const bool moon = target.target.kind == TargetKind::Moon;
    // The illuminated fraction becomes a whole percent, so 0.996 already reads 100. A bright
    // planet's negative magnitude rounds like the rest: -2.44 gives -2.4.
    return {{"magnitude", moon ? Json(nullptr) : Tenths(f.magnitude)},
            {"diameter_arcseconds", Tenths(f.diameterArcseconds)},
            {"illuminated_percent", std::lround(f.illuminatedFraction * 100)},
            {"elongation_degrees", Tenths(f.elongationDegrees)},
            {"elongation_side", f.east ? "east" : "west"}};
}

Json TargetOf(const NightPlan& plan, const TargetPlan& target) {
    // Worked out once per target; the best nights and the observable months below both come from
    // it.
    const TargetSummary summary = SummarizeTarget(plan, target);
    Json best = Json::array();
    // Each k indexes plan.nights and target.nights alike, so the two lists must stay in the same
    // order.
    for (const std::size_t k : summary.bestNights) {
        best.push_back({{"date", IsoDate(plan.nights[k].night.date)},
                        {"minutes", Minutes(SummaryHours(target, target.nights[k]))}});
    }
    Json events = Json::array();
    for (const PlanetEvent& event : target.events) {
        // The event's Julian date is in UT, while the date written is the local one. With a clock
        // an hour ahead, an event at 23:30 UT is dated the following day.
        const double dayNumber = DayNumberFromJulianDate(event.jdUt);
        events.push_back({{"event", EventKindName(event.kind)},
                          {"date", IsoDate(plan.LocalAt(dayNumber).date)},
                          {"elongation_degrees", Tenths(event.elongationDegrees)}});
    }
    const bool moon = target.target.kind == TargetKind::Moon;
    // Bodies of the solar system move against the stars, so one pair of coordinates for the season
    // would mislead; they get null for both and civil twilight below.
    const bool body = target.target.SolarSystem();
    // Separates "no horizon given" from "nothing hidden": without a horizon the hidden fields are
    // null, with one they may be 0 and [].
    const bool horizon = plan.options.horizon.has_value();
    Json months = Json::array();
    for (const auto& [year, month] : summary.observableMonths) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d", year, month);
        months.push_back(text);
    }
    Json nights = Json::array();
    // Bounded by both lists, so a target with fewer nights than the plan gets a shorter list and
    // no read goes past either end.
    for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
        const PlanNight& planned = plan.nights[k];
        const TargetNight& t = target.nights[k];
        // Optional values are tested before they are dereferenced, and the transit altitude
        // follows the transit: when the night has no transit time both are null, whatever the
        // altitude field holds. The Moon gets null for its longest moon-free span even when one is
        // set.
        nights.push_back(
            {{"date", IsoDate(planned.night.date)},
             {"high_dark_minutes", Minutes(t.highHours)},
             {"moon_free_minutes", Minutes(t.moonFreeHours)},
             {"usable_moonlit_minutes", Minutes(t.usableMoonlitHours)},
             {"high_dark", Spans(plan, planned, t.high)},
             {"moon_free", Spans(plan, planned, t.moonFree)},
             {"longest_moon_free", t.longest && !moon ? Span(plan, planned, *t.longest) : Json(nullptr)},
             {"usable_moonlit", Spans(plan, planned, t.usableMoonlit)},
             {"transit", t.transitHours ? Json(IsoLocalTime(plan, planned.start + *t.transitHours / kHoursPerDay))
                                        : Json(nullptr)},
             {"transit_altitude_degrees", t.transitHours ? Tenths(t.transitAltitudeDegrees) : Json(nullptr)},
             {"highest_dark_altitude_degrees", Tenths(t.highestDarkDegrees)},
             {"moon_separation_degrees", Tenths(t.moonSeparationDegrees)},
             {"sky_brightness_at_target", Sky(t.skyMagnitude)},
             {"figures", FiguresOf(target, t)},
             {"horizon_hidden_minutes", horizon ? Json(Minutes(t.hiddenHours)) : Json(nullptr)},
             {"horizon_hidden", horizon ? Spans(plan, planned, t.hidden) : Json(nullptr)}});
    }
    // The coordinates are converted but not rounded, unlike the limit, which is cut to a tenth.
    return {{"name", ShownText(target.target.label)},
            {"kind", KindName(target.target.kind)},
            {"right_ascension_degrees", body ? Json(nullptr) : Json(target.target.rightAscensionRadians * kDegreesPerRadian)},
            {"declination_degrees", body ? Json(nullptr) : Json(target.target.declinationRadians * kDegreesPerRadian)},
            {"limit_altitude_degrees", Tenths(target.limitDegrees)},
            // A planet's or the Moon's window ends with civil twilight, whatever the plan's.
            {"twilight", TwilightKindName(body ? TwilightKind::Civil : plan.options.twilight)},
            {"reach", ReachName(target.reach)},
            {"summary", {{"best_nights", best}, {"observable_months", months}, {"events", events}}},
            {"nights", nights}};
}

const char* FiltersName(const TargetPlace& target) { return target.wishes.narrowband ? "narrowband" : "broadband"; }

// The schedule as PLAN-SCHEDULE.CSV gives it, its blocks under their
// nights (one entry per night of the plan, in order), and each target's
// time against its goal (one per target, in order); its rules as used.
Json ScheduleOf(const NightPlan& plan, const RunSchedule& schedule) {
    // Falls back to the default rules when the plan's options carry none, so the rule fields below
    // can be filled either way.
    const ScheduleOptions rules = plan.options.schedule.value_or(ScheduleOptions{});
    // One empty array per night, filled by night index. Blocks may therefore arrive in any order
    // of nights; inside a night they keep the order of the schedule.
    std::vector<Json> blocks(plan.nights.size(), Json::array());
    for (const ScheduledBlock& block : schedule.blocks) {
        // The block's night and target are used as indexes with no range check, so the schedule
        // must have been made from this same plan.
        const PlanNight& planned = plan.nights[std::size_t(block.night)];
        const TargetPlace& target = plan.targets[std::size_t(block.target)].target;
        Json span = Span(plan, planned, {block.beginHours, block.endHours});
        // Adds to the span's start, end and minutes, which stay first because the object keeps
        // insertion order. A key already in the span would be overwritten, so new fields need
        // names of their own. target_index identifies the target even if two labels are alike.
        span.update(Json{{"target", ShownText(target.label)},
                         {"target_index", block.target},
                         {"filters", FiltersName(target)},
                         {"priority", target.wishes.priority},
                         // Whole degrees, as the spreadsheet gives them.
                         {"altitude_lowest_degrees", std::lround(block.lowestDegrees)},
                         {"altitude_highest_degrees", std::lround(block.highestDegrees)},
                         {"moon_up", block.moonUp},
                         {"moon_brightening_magnitudes", Sky(block.brighteningMagnitudes)},
                         {"switch_minutes", block.switchMinutes},
                         {"reason", block.reason}});
        blocks[std::size_t(block.night)].push_back(std::move(span));
    }
    Json nights = Json::array();
    for (std::size_t k = 0; k < plan.nights.size(); ++k) {
        // Every night gets an entry, with [] when nothing is scheduled, so positions here match
        // the plan's nights. The arrays are moved out, so blocks must not be read after this loop.
        nights.push_back({{"date", IsoDate(plan.nights[k].night.date)}, {"blocks", std::move(blocks[k])}});
    }
    Json targets = Json::array();
    for (std::size_t t = 0; t < plan.targets.size() && t < schedule.targets.size(); ++t) {
        const TargetScheduleSummary& summary = schedule.targets[t];
        const TargetPlace& target = plan.targets[t].target;
        // short_of_goal compares unrounded hours with a slack of 1e-6 hour, so a sum that misses
        // the goal by floating-point error doesn't count as short. It can be true while both
        // minute figures agree: 5.999 hours against a goal of 6 prints 360 and 360. A target
        // without a goal has a null goal and is never short.
        targets.push_back(
            {{"name", ShownText(target.label)},
             {"priority", target.wishes.priority},
             {"filters", FiltersName(target)},
             {"min_altitude_degrees", target.wishes.minAltitudeDegrees ? Json(*target.wishes.minAltitudeDegrees)
                                                                       : Json(nullptr)},
             {"goal_minutes", summary.goalHours ? Minutes(*summary.goalHours) : Json(nullptr)},
             {"scheduled_minutes", Minutes(summary.scheduledHours)},
             {"short_of_goal", summary.goalHours && summary.scheduledHours + 1e-6 < *summary.goalHours},
             {"nights_used", summary.nightsUsed},
             {"usable_minutes", Minutes(summary.usableHours)}});
    }
    // The narrowband limits come from the plan's options and not from the schedule's rules, so
    // they are written even when those rules are the defaults. A null flip pause means none was
    // set, as distinct from 0.
    return {{"step_minutes", kScheduleStepMinutes},
            {"min_block_minutes", rules.minBlockMinutes},
            {"flip_pause_minutes", rules.flipPauseMinutes ? Json(*rules.flipPauseMinutes) : Json(nullptr)},
            {"switch_cost_minutes", rules.switchCostMinutes},
            {"narrowband_brightening_limit_magnitudes", plan.options.narrowbandBrighteningLimit},
            {"narrowband_avoidance",
             {{"distance_degrees", plan.options.narrowbandAvoidance.distanceDegrees},
              {"width_days", plan.options.narrowbandAvoidance.widthDays}}},
            {"nights", nights},
            {"targets", targets}};
}

// Zero-padded, so the texts sort in calendar order: March 2031 gives "2031-03".
std::string YearMonth(int year, int month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", year, month);
    return text;
}

// Tests for presence, not for zero: a magnitude of 0 stays 0. The value is passed on unrounded.
Json OrNull(std::optional<double> value) { return value ? Json(*value) : Json(nullptr); }

// The ranking's rows as vesperin best's screen gives them: hours as
// minutes, the transit on the local clock of the run's middle night.
Json RankingOf(const PlanRanking& ranking) {
    Json rows = Json::array();
    for (const RankingRow& row : ranking.rows) {
        Json months = Json::array();
        for (const RankingRow::Month& month : row.observableMonths) months.push_back(YearMonth(month.year, month.month));
        // bestNightHours is read only when there is a best night. The transit is a bare clock time
        // with no date or offset, because the ranking is written without the plan; transit_night
        // below says which night it belongs to.
        rows.push_back(
            {{"rank", row.rank},
             {"name", ShownText(row.name)},
             {"common_name", row.commonName.empty() ? Json(nullptr) : Json(ShownText(row.commonName))},
             {"kind", ShownText(row.kind)},
             {"magnitude", OrNull(row.magnitude)},
             {"major_axis_arcminutes", OrNull(row.majorAxisArcmin)},
             {"minor_axis_arcminutes", OrNull(row.minorAxisArcmin)},
             {"usable_minutes", Minutes(row.usableHours)},
             {"moon_free_minutes", Minutes(row.moonFreeHours)},
             {"best_night", row.bestNight ? Json{{"date", IsoDate(*row.bestNight)}, {"minutes", Minutes(row.bestNightHours)}}
                                          : Json(nullptr)},
             {"observable_months", months},
             {"transit", row.transitMinutes ? Json(HoursAndMinutes(*row.transitMinutes)) : Json(nullptr)}});
    }
    // The counts of objects passed over stand beside the rows, so a reader can see that an
    // object's absence may come from missing data and not from a low rank.
    return {{"objects_ranked", ranking.objectsRanked},
            {"passed_over_without_magnitude", ranking.withoutMagnitude},
            {"passed_over_without_size", ranking.withoutSize},
            {"limit_altitude_degrees", ranking.limitDegrees},
            {"min_night_minutes", Minutes(ranking.minHours)},
            {"transit_night", IsoDate(ranking.transitNight)},
            {"rows", rows}};
}

}  // namespace

// The offset is looked up for this very instant and then used for both the clock time and the
// suffix, so the two can't disagree. At 60 minutes ahead, 23:15 UT becomes 00:15:00+01:00 on the
// next date. The result is to the minute; the seconds are a fixed ":00".
std::string IsoLocalTime(const NightPlan& plan, double dayNumber) {
    const int offset = plan.OffsetMinutes(dayNumber);
    const LocalMinute local = LocalMinuteOf(dayNumber, offset);
    return IsoDate(local.date) + "T" + HoursAndMinutes(local.minutes) + ":00" + OffsetSuffix(offset);
}

// The schedule and the ranking are optional: a null pointer gives a null value under the same key,
// so the top level has the same keys for every plan. The references are only read during the call.
std::string PlanJson(const NightPlan& plan, const RunSchedule* schedule, const PlanRanking* ranking) {
    Json nights = Json::array();
    for (std::size_t i = 0; i < plan.nights.size(); ++i) nights.push_back(NightOf(plan, i));
    Json targets = Json::array();
    for (const TargetPlan& target : plan.targets) targets.push_back(TargetOf(plan, target));
    // The keys are written in the order listed here. The text ends with a newline. The library's
    // dump throws on invalid UTF-8 by default, so any new text taken from input must be made valid
    // before it is stored.
    const Json json = {{"schema", kPlanJsonSchema},
                       {"site", SiteOf(plan)},
                       {"options", OptionsOf(plan)},
                       {"nights", nights},
                       {"targets", targets},
                       {"schedule", schedule ? ScheduleOf(plan, *schedule) : Json(nullptr)},
                       {"ranking", ranking ? RankingOf(*ranking) : Json(nullptr)}};
    // Every name went through ShownText, so the text is valid UTF-8; one
    // blank of indent keeps a season's file small and readable.
    return json.dump(1) + "\n";
}

}  // namespace vesperin
