/*
 * Turns a target's part of a finished night plan into lines of plain text: a title, a table with a
 * row per night, then the best nights and observable months. AppendTargetLines is the way in; it
 * hands planets and the Moon to BodyLines, which has its own columns, and lays out other targets
 * itself with TableLine. Both take their title from TargetTitle and their closing lines from
 * SummarizeTarget, whose ranking goes by SummaryHours. Rows pair plan.nights and target.nights by
 * index, so the two lists must run over the same nights in the same order. A horizon profile in
 * the plan's options adds two columns to either table.
 */
#include "outputs/TargetText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string_view>

#include "astro/Calendar.h"
#include "files/ShownText.h"
#include "outputs/PlanText.h"

namespace vesperin {
namespace {

// Upper bound on the nights SummarizeTarget lists; fewer come out when fewer are long enough.
constexpr std::size_t kBestNights = 5;
// Indexed by month - 1, so the months of the dates must run from 1 to 12.
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Rounding to a tenth first lets %g drop an idle decimal: 30.0 gives "30 degrees" and 30.26 gives
// "30.3 degrees".
std::string LimitText(double degrees) {
    char text[32];
    std::snprintf(text, sizeof text, "%g degrees", std::round(degrees * 10) / 10);
    return text;
}

// Columns left to right, numbers right.
std::string Row(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths, std::size_t firstRight) {
    // `widths` needs an entry of at least 1 for each cell: the cells index it unchecked, and the
    // width less 1 is unsigned. A cell wider than its column is not cut, it pushes the rest of the
    // line to the right.
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        std::string cell = cells[c];
        // A right column is filled to one less than its width, and the next line adds the blank
        // that parts it from its neighbour: "41" in a width of 5 becomes two blanks, "41", one
        // blank.
        if (c >= firstRight && cell.size() < widths[c] - 1) cell.insert(0, widths[c] - 1 - cell.size(), ' ');
        // The last cell gets no filling, so lines don't end in blanks.
        if (c + 1 < cells.size() && cell.size() < widths[c]) cell.append(widths[c] - cell.size(), ' ');
        line += cell;
    }
    return line;
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The Moon's phase from its elongation and side.
const char* MoonPhaseName(const PlanetFigures& moon) {
    // The elongation gives the size of the phase, the side tells waxing (east) from waning. New
    // and full are tested first, as they need no side; what is left lies from 22.5 to 157.5. The
    // quarter runs from 67.5 to 112.5, both included: 90 east is "first quarter", 120 west is
    // "waning gibbous".
    const double e = moon.elongationDegrees;
    if (e < 22.5) return "new";
    if (e > 157.5) return "full";
    if (e < 67.5) return moon.east ? "waxing crescent" : "waning crescent";
    if (e <= 112.5) return moon.east ? "first quarter" : "last quarter";
    return moon.east ? "waxing gibbous" : "waning gibbous";
}

// A planet's or the Moon's table: its hours high with the sun 6 degrees
// down, and its figures at the middle of its longest span; the season's
// events of a planet after the summary.
std::vector<std::string> BodyLines(const NightPlan& plan, const TargetPlan& target) {
    // The empty first line parts this target from whatever the caller has written before it.
    std::vector<std::string> lines = {"", TargetTitle(target)};
    // With no time high there is nothing to tabulate or sum up, but a planet's events are still
    // worth listing. A target hidden by the horizon does get its table, which shows the hours
    // hidden.
    if (target.reach == TargetReach::NeverRises || target.reach == TargetReach::NeverReaches) {
        for (const PlanetEvent& event : target.events) lines.push_back(PlanetEventLine(plan, event));
        return lines;
    }
    const bool moon = target.target.kind == TargetKind::Moon;
    const auto number = [](std::optional<double> value) {
        return value ? std::to_string(std::lround(*value)) : std::string("--");
    };
    // The widths follow the order of the headings and cells below, without the horizon's two
    // columns; a column added to one must be added to all three.
    std::vector<std::size_t> widths = moon ? std::vector<std::size_t>{16, 7, 14, 9, 5, 6, 17, 5}
                                           : std::vector<std::size_t>{16, 7, 7, 13, 8, 4, 5, 5, 5, 6, 7, 5, 5};
    // Index of the altitude column, the first set to the right; the columns after it are numbers
    // or short words set right as well.
    std::size_t firstRight = moon ? 4 : 5;
    // With a horizon profile, the hours it hides after the hours high, and
    // the first and last time high after the longest span.
    const bool horizon = plan.options.horizon.has_value();
    // Index of the longest span before any horizon column goes in; the insertions below count from
    // it.
    const std::size_t longestColumn = moon ? 2 : 3;
    // Callers pass both horizon cells whether or not the table has them, and they are dropped here
    // without a profile. `widths` and `firstRight` are captured by reference, so the changes made
    // to them below hold for the rows too.
    const auto row = [&](std::vector<std::string> cells, const std::string& hidden, const std::string& aboveBelow) {
        if (horizon) {
            // The column further right goes in first, while the indexes still hold. For a planet,
            // above-below goes in at 4, then hidden at 2, which moves the longest span to 4 and
            // above-below to 5. The other order would put above-below before the longest span.
            cells.insert(cells.begin() + longestColumn + 1, aboveBelow);
            cells.insert(cells.begin() + 2, hidden);
        }
        return Row(cells, widths, firstRight);
    };
    if (horizon) {
        // Same places and same order as the cells in `row`, or widths and cells would no longer
        // match.
        widths.insert(widths.begin() + longestColumn + 1, 14);
        widths.insert(widths.begin() + 2, 7);
        // Both new columns stand left of the altitude, so the first right column moves by two.
        firstRight += 2;
        lines.push_back("Hidden: the time above " + LimitText(target.limitDegrees) +
                        " with the sun 6 degrees down that the horizon hides");
        lines.push_back("Above-below: rises above the limit at, sets below at (the first and last time high)");
    }
    if (moon) {
        lines.push_back(row({"Date", "High", "Longest high", "Transit", "Alt", "Best", "Phase", "Lit"}, "Hidden",
                            "Above-below"));
    } else {
        lines.push_back(row({"Date", "High", "Free", "Longest free", "Transit", "Alt", "Best", "Sep", "Moon", "Mag",
                             "Diam", "Lit", "Elong"},
                            "Hidden", "Above-below"));
    }
    for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
        const PlanNight& planned = plan.nights[k];
        const TargetNight& t = target.nights[k];
        const std::string span =
            t.longest ? ClockText(plan, planned, t.longest->begin) + "-" + ClockText(plan, planned, t.longest->end) : "--";
        const std::string transit = t.transitHours ? ClockText(plan, planned, *t.transitHours) : "--";
        // The altitude belongs to the transit, so it is shown only where the night has one.
        const std::string transitAltitude = t.transitHours ? number(t.transitAltitudeDegrees) : "--";
        const std::optional<PlanetFigures>& f = t.figures;
        const std::string lit = f ? std::to_string(std::lround(f->illuminatedFraction * 100)) + "%" : "--";
        const std::string hidden = DurationText(t.hiddenHours);
        // From the start of the first span to the end of the last. Breaks between the spans don't
        // show here; the hours high give the real total.
        const std::string aboveBelow =
            t.high.empty() ? "--"
                           : ClockText(plan, planned, t.high.front().begin) + "-" +
                                 ClockText(plan, planned, t.high.back().end);
        if (moon) {
            lines.push_back(row({DateText(planned.night.date, planned.night.weekday), DurationText(t.highHours), span,
                                 transit, transitAltitude, number(t.highestDarkDegrees), f ? MoonPhaseName(*f) : "--",
                                 lit},
                                hidden, aboveBelow));
        } else {
            char moonPercent[16];
            std::snprintf(moonPercent, sizeof moonPercent, "%ld%%", std::lround(planned.night.illuminatedFraction * 100));
            lines.push_back(row({DateText(planned.night.date, planned.night.weekday), DurationText(t.highHours),
                                 DurationText(t.moonFreeHours), span, transit, transitAltitude,
                                 number(t.highestDarkDegrees), number(t.moonSeparationDegrees), moonPercent,
                                 f ? Fixed(f->magnitude, 1) : "--", f ? Fixed(f->diameterArcseconds, 1) + "\"" : "--",
                                 lit, f ? std::to_string(std::lround(f->elongationDegrees)) + (f->east ? "E" : "W") : "--"},
                                hidden, aboveBelow));
        }
    }
    const TargetSummary summary = SummarizeTarget(plan, target);
    std::string bestText;
    // The hours shown are those the ranking used: SummaryHours gives highHours for planets and the
    // Moon, moonlight or not.
    for (const std::size_t k : summary.bestNights) {
        bestText += (bestText.empty() ? "" : ", ") + IsoDate(plan.nights[k].night.date) + " (" +
                    DurationText(target.nights[k].highHours) + ")";
    }
    // The 30 minutes are fixed words, here and in the months' line; the test itself is against
    // kShortestObservingHours in SummarizeTarget, so the two must be changed together.
    lines.push_back("Best nights: " + (bestText.empty() ? std::string("none with 30 minutes high") : bestText));
    std::string monthsText;
    for (const auto& [year, month] : summary.observableMonths) {
        monthsText += (monthsText.empty() ? "" : " ") + std::string(kMonths[month - 1]) + " " + std::to_string(year);
    }
    lines.push_back("Observable (30 minutes high or more a night): " + (monthsText.empty() ? "no month" : monthsText));
    for (const PlanetEvent& event : target.events) lines.push_back(PlanetEventLine(plan, event));
    return lines;
}

}  // namespace

// A night counts as having dark time when it has a highest altitude in the dark. An empty list of
// nights is kept from counting as "no dark", since none_of is true of an empty range.
std::string TargetTitle(const TargetPlan& target) {
    const std::string name = ShownText(target.target.label);
    const std::string limit = LimitText(target.limitDegrees);
    // A summer near the pole: no night of the plan has its dark time, and
    // whatever the target's reach, none of it is in the dark.
    const bool noDark = !target.nights.empty() &&
                        std::none_of(target.nights.begin(), target.nights.end(),
                                     [](const TargetNight& n) { return n.highestDarkDegrees.has_value(); });
    if (target.target.SolarSystem()) {
        // Bright: its window ends with civil twilight, whatever the plan's twilight.
        const std::string dark = " with the sun 6 degrees or more below the horizon";
        // Tested before the reach, because without any such time a phrase about the limit would
        // mislead.
        if (noDark) return name + ": the sun never 6 degrees or more below the horizon in these nights";
        switch (target.reach) {
        case TargetReach::NeverRises: return name + ": never above the horizon" + dark + " in these nights";
        case TargetReach::NeverReaches: return name + ": never at or above " + limit + dark + " in these nights";
        case TargetReach::HiddenByHorizon:
            return name + ": never at or above " + limit + " in the open sky of the horizon" + dark + " in these nights";
        // Reaching the limit and staying above it all day read the same here, as the window is
        // bounded by the sun anyway.
        default: return name + ": at or above " + limit + dark;
        }
    }
    // Unlike the bright bodies above, the reach comes first here: a target that never rises or
    // never reaches the limit is told as such even when the nights have no dark time.
    switch (target.reach) {
    case TargetReach::NeverRises: return name + ": never rises at this site";
    case TargetReach::NeverReaches: return name + ": never reaches " + limit + " at this site";
    case TargetReach::HiddenByHorizon:
        return name + ": never reaches " + limit + " in the open sky of the horizon in the dark of these nights";
    case TargetReach::AlwaysAbove:
        if (noDark) return name + ": above " + limit + " all day and night (circumpolar), but no dark time in these nights";
        return name + ": above " + limit + " all day and night (circumpolar)";
    case TargetReach::Reaches: break;
    }
    if (noDark) return name + ": no dark time in these nights";
    // Its moonlit time still good by the narrowband rules (the header's
    // --narrowband-brightening and --narrowband-avoidance).
    return name + ": at or above " + limit + " in the dark" +
           (target.target.wishes.narrowband ? "; narrowband, moonlit time by the narrowband rules" : "");
}

std::string TargetChartNote(const TargetPlan& target) {
    if (target.target.kind == TargetKind::Moon) {
        return "High: hours with the sun 6 degrees or more down and the moon at or above the limit";
    }
    if (target.target.SolarSystem()) {
        return "High: hours with the sun 6 degrees or more down and the planet at or above the limit; Free: of them "
               "with the moon down";
    }
    return "High: hours dark with the target at or above the limit; Free: of them with the moon down";
}

// Hours free of the Moon mean nothing for the Moon itself, so it gets dashes.
std::string FreeHoursText(const TargetPlan& target, const TargetNight& night) {
    return target.target.kind == TargetKind::Moon ? "--" : DurationText(night.moonFreeHours);
}

namespace {

// The table's columns: date, dark hours above the limit, moon-free,
// moonlit still good, the longest moon-free span, transit and its altitude,
// the highest in the dark, the distance from the moon, the moon's phase,
// the sky at the target. Numbers stand right in their columns (one blank
// before the next), the rest left.
struct Column {
    // Counts the blank before the next column, so a right column has room for width - 1
    // characters.
    std::size_t width;
    bool right;
};
// In the order of the Cell calls in AppendTargetLines, headings and rows alike; TableLine finds a
// cell's column by its position alone.
constexpr Column kColumns[] = {{16, false}, {7, false}, {7, false}, {9, false}, {14, false}, {9, false},
                               {5, true},   {6, true},  {6, true},  {5, true},  {6, true}};
// With a horizon profile, the hours it hides after the dark hours above the
// limit, and the first and last time above it after the longest span.
constexpr Column kHorizonColumns[] = {{16, false}, {7, false}, {7, false}, {7, false}, {9, false}, {14, false},
                                      {14, false}, {9, false}, {5, true},  {6, true},  {6, true},  {5, true},
                                      {6, true}};

// A table line, its cells written one after another into one buffer.
class TableLine {
public:
    // The widths add up to 90, or 111 with the horizon's columns, so a usual line fits without the
    // buffer growing.
    explicit TableLine(bool horizon) : horizon_(horizon) { text_.reserve(horizon ? 120 : 96); }
    // Takes the next column of the table in use. The index is not checked, so a line must not be
    // given more cells than its table has columns: 11, or 13 with a horizon.
    TableLine& Cell(std::string_view cell) {
        const Column& column = horizon_ ? kHorizonColumns[next_] : kColumns[next_];
        const bool last = ++next_ == (horizon_ ? std::size(kHorizonColumns) : std::size(kColumns));
        if (column.right && cell.size() < column.width - 1) text_.append(column.width - 1 - cell.size(), ' ');
        text_ += cell;
        // What the cell has taken up, its leading blanks included. "41" in a right column of 6
        // gets three blanks before it, counts as 5 and is followed by one blank.
        const std::size_t used = std::max(cell.size(), column.right ? column.width - 1 : std::size_t(0));
        if (!last && used < column.width) text_.append(column.width - used, ' ');
        return *this;
    }
    // Moves the text out, so it is the last call on a line.
    std::string Take() { return std::move(text_); }

    // A cell of the horizon's columns, where the table has them.
    TableLine& HorizonCell(std::string_view cell) { return horizon_ ? Cell(cell) : *this; }

private:
    bool horizon_ = false;
    std::string text_;
    // Index of the next column. HorizonCell leaves it alone when the table has no horizon columns,
    // so one chain of calls serves both tables.
    std::size_t next_ = 0;
};

// A number to a tenth: "21.3", "-0.4".
std::string Tenths(double value) {
    // Rounded before the sign is taken, so -0.04 gives "0.0" and not "-0.0". The sign is written
    // apart because the whole part can be 0: -0.4 is -4 tenths, size 4, hence "-", "0", ".", "4".
    const long tenths = std::lround(value * 10);
    const long size = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? "-" : "") + std::to_string(size / 10) + "." + char('0' + size % 10);
}

// A whole number of degrees, or "--".
std::string Rounded(std::optional<double> value) { return value ? std::to_string(std::lround(*value)) : "--"; }

}  // namespace

std::string PlanetEventLine(const NightPlan& plan, const PlanetEvent& event) {
    // Rounded before the wording is chosen, so the singular agrees with the number shown: 1.3
    // reads "1 degree".
    const long degrees = std::lround(event.elongationDegrees);
    // The event's moment is kept in UT; the date printed is the plan's local one, which can be a
    // day off the UT date.
    return std::string("Event: ") + PlanetEventName(event.kind) + " " +
           IsoDate(plan.LocalAt(DayNumberFromJulianDate(event.jdUt)).date) + " (" + std::to_string(degrees) +
           (degrees == 1 ? " degree" : " degrees") + " from the sun)";
}

// The measure by which nights are ranked and months counted. Moonlight is left out of account for
// planets and the Moon; other targets count their moon-free hours only.
double SummaryHours(const TargetPlan& target, const TargetNight& night) {
    return target.target.SolarSystem() ? night.highHours : night.moonFreeHours;
}

TargetSummary SummarizeTarget(const NightPlan& plan, const TargetPlan& target) {
    std::vector<std::pair<double, std::size_t>> best;  // hours, night
    best.reserve(target.nights.size());
    std::map<std::pair<int, int>, bool> months;  // year and month of the nights: observable
    for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
        const double free = SummaryHours(target, target.nights[k]);
        best.push_back({free, k});
        // The first night of a month enters it as false, and one night that is long enough makes
        // it true for good. The key of year and month keeps the months in calendar order and the
        // same month of two years apart.
        bool& observable = months[{plan.nights[k].night.date.year, plan.nights[k].night.date.month}];
        observable = observable || free >= kShortestObservingHours;
    }
    // Longest first; being stable, it leaves nights of equal hours in date order. Hours of 3, 1
    // and 3 give nights 0, 2, 1.
    std::stable_sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    TargetSummary summary;
    // The hours only fall from here on, so the first night that is too short ends the list.
    for (std::size_t i = 0; i < best.size() && i < kBestNights && best[i].first >= kShortestObservingHours; ++i) {
        summary.bestNights.push_back(best[i].second);
    }
    for (const auto& [month, observable] : months) {
        if (observable) summary.observableMonths.push_back(month);
    }
    return summary;
}

void AppendTargetLines(const NightPlan& plan, const TargetPlan& target, std::vector<std::string>& lines) {
    if (target.target.SolarSystem()) {
        for (std::string& line : BodyLines(plan, target)) lines.push_back(std::move(line));
        return;
    }
    lines.push_back("");
    lines.push_back(TargetTitle(target));
    // The title has said it all: a table would have no hours to show, and there is no summary
    // either.
    if (target.reach == TargetReach::NeverRises || target.reach == TargetReach::NeverReaches) return;
    const bool horizon = plan.options.horizon.has_value();
    if (horizon) {
        lines.push_back("Hidden: the dark time above " + LimitText(target.limitDegrees) + " that the horizon hides");
        lines.push_back("Above-below: rises above the limit at, sets below at (the first and last time in the dark)");
    }
    // The headings go through the same TableLine as the rows, so they line up by construction;
    // keep both chains in the same order.
    lines.push_back(TableLine(horizon)
                        .Cell("Date").Cell("High").HorizonCell("Hidden").Cell("Free").Cell("Moonlit")
                        .Cell("Longest free").HorizonCell("Above-below").Cell("Transit")
                        .Cell("Alt").Cell("Best").Cell("Sep").Cell("Moon").Cell("Sky")
                        .Take());
    for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
        const PlanNight& planned = plan.nights[k];
        const TargetNight& t = target.nights[k];
        const std::string percent = std::to_string(std::lround(planned.night.illuminatedFraction * 100)) + "%";
        const std::string sky = t.skyMagnitude ? Tenths(*t.skyMagnitude) : "--";
        const std::string longest =
            t.longest ? ClockText(plan, planned, t.longest->begin) + "-" + ClockText(plan, planned, t.longest->end)
                      : "--";
        const std::string aboveBelow =
            horizon && !t.high.empty()
                ? ClockText(plan, planned, t.high.front().begin) + "-" + ClockText(plan, planned, t.high.back().end)
                : "--";
        lines.push_back(TableLine(horizon)
                            .Cell(DateText(planned.night.date, planned.night.weekday))
                            .Cell(DurationText(t.highHours))
                            .HorizonCell(DurationText(t.hiddenHours))
                            .Cell(DurationText(t.moonFreeHours))
                            .Cell(DurationText(t.usableMoonlitHours))
                            .Cell(longest)
                            .HorizonCell(aboveBelow)
                            .Cell(t.transitHours ? ClockText(plan, planned, *t.transitHours) : "--")
                            .Cell(t.transitHours ? Rounded(t.transitAltitudeDegrees) : "--")
                            .Cell(Rounded(t.highestDarkDegrees))
                            .Cell(Rounded(t.moonSeparationDegrees))
                            .Cell(percent)
                            .Cell(sky)
                            .Take());
    }
    const TargetSummary summary = SummarizeTarget(plan, target);
    std::string bestText;
    for (const std::size_t k : summary.bestNights) {
        bestText += (bestText.empty() ? "" : ", ") + IsoDate(plan.nights[k].night.date) + " (" +
                    DurationText(target.nights[k].moonFreeHours) + ")";
    }
    lines.push_back("Best nights: " + (bestText.empty() ? std::string("none with 30 moon-free minutes") : bestText));
    std::string monthsText;
    for (const auto& [year, month] : summary.observableMonths) {
        monthsText += (monthsText.empty() ? "" : " ") + std::string(kMonths[month - 1]) + " " + std::to_string(year);
    }
    lines.push_back("Observable (30 moon-free minutes or more a night): " + (monthsText.empty() ? "no month" : monthsText));
}

}  // namespace vesperin
