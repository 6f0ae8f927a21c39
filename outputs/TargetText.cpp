#include "outputs/TargetText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "astro/Calendar.h"
#include "files/ShownText.h"
#include "outputs/PlanText.h"

namespace vesperin {
namespace {

constexpr std::size_t kBestNights = 5;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string Pad(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string LimitText(double degrees) {
    char text[32];
    std::snprintf(text, sizeof text, "%g degrees", std::round(degrees * 10) / 10);
    return text;
}

}  // namespace

std::string TargetTitle(const TargetPlan& target) {
    const std::string name = ShownText(target.target.label);
    const std::string limit = LimitText(target.limitDegrees);
    switch (target.reach) {
    case TargetReach::NeverRises: return name + ": never rises at this site";
    case TargetReach::NeverReaches: return name + ": never reaches " + limit + " at this site";
    case TargetReach::AlwaysAbove: return name + ": above " + limit + " all day and night (circumpolar)";
    case TargetReach::Reaches: break;
    }
    return name + ": at or above " + limit + " in the dark";
}

std::vector<std::string> TargetLines(const NightPlan& plan, const TargetPlan& target) {
    std::vector<std::string> lines = {"", TargetTitle(target)};
    if (target.reach == TargetReach::NeverRises || target.reach == TargetReach::NeverReaches) return lines;
    // Columns: date, dark hours above the limit, moon-free, moonlit still
    // good, the longest moon-free span, transit and its altitude, the highest
    // in the dark, the distance from the moon, the moon's phase. With a
    // horizon profile, after the dark hours above the limit the hours it
    // hides, and after the longest span the first and last time above the
    // limit in the dark.
    const bool horizon = plan.options.horizon.has_value();
    if (horizon) {
        lines.push_back("Hidden: the dark time above " + LimitText(target.limitDegrees) + " that the horizon hides");
        lines.push_back("Above-below: rises above the limit at, sets below at (the first and last time in the dark)");
    }
    const auto row = [horizon](std::vector<std::string> cells) {
        constexpr std::size_t kWidths[] = {16, 7, 7, 9, 14, 9, 5, 6, 6, 5};
        constexpr std::size_t kHorizonWidths[] = {16, 7, 7, 7, 9, 14, 14, 9, 5, 6, 6, 5};
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::size_t width = horizon ? kHorizonWidths[c] : kWidths[c];
            // Numbers stand right in their columns, the rest left.
            const bool right = c >= (horizon ? 8u : 6u);
            std::string cell = cells[c];
            if (right && cell.size() < width - 1) cell.insert(0, width - 1 - cell.size(), ' ');
            line += c + 1 == cells.size() ? cell : Pad(cell, width);
        }
        return line;
    };
    std::vector<std::string> headings = {"Date", "High", "Free", "Moonlit", "Longest free", "Transit", "Alt", "Best",
                                         "Sep", "Moon"};
    if (horizon) {
        headings.insert(headings.begin() + 2, "Hidden");
        headings.insert(headings.begin() + 6, "Above-below");
    }
    lines.push_back(row(headings));
    std::vector<std::pair<double, std::size_t>> best;  // moon-free hours, night
    std::map<std::pair<int, int>, bool> months;        // year and month of the nights: observable
    for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
        const PlanNight& planned = plan.nights[k];
        const TargetNight& t = target.nights[k];
        const auto number = [](std::optional<double> value) {
            return value ? std::to_string(std::lround(*value)) : std::string("--");
        };
        char percent[16];
        std::snprintf(percent, sizeof percent, "%ld%%", std::lround(planned.night.illuminatedFraction * 100));
        std::vector<std::string> cells = {
            DateText(planned.night.date, planned.night.weekday), DurationText(t.highHours),
            DurationText(t.moonFreeHours), DurationText(t.usableMoonlitHours),
            t.longest ? ClockText(plan, planned, t.longest->begin) + "-" + ClockText(plan, planned, t.longest->end)
                      : "--",
            t.transitHours ? ClockText(plan, planned, *t.transitHours) : "--",
            t.transitHours ? number(t.transitAltitudeDegrees) : "--", number(t.highestDarkDegrees),
            number(t.moonSeparationDegrees), percent};
        if (horizon) {
            cells.insert(cells.begin() + 2, DurationText(t.hiddenHours));
            cells.insert(cells.begin() + 6, t.high.empty() ? "--"
                                                           : ClockText(plan, planned, t.high.front().begin) + "-" +
                                                                 ClockText(plan, planned, t.high.back().end));
        }
        lines.push_back(row(cells));
        best.push_back({t.moonFreeHours, k});
        bool& observable = months[{planned.night.date.year, planned.night.date.month}];
        observable = observable || t.moonFreeHours >= kShortestObservingHours;
    }
    // The best nights: most moon-free hours above the limit, in date order among equals.
    std::stable_sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string bestText;
    for (std::size_t i = 0; i < best.size() && i < kBestNights && best[i].first >= kShortestObservingHours; ++i) {
        const PlanNight& planned = plan.nights[best[i].second];
        bestText += (bestText.empty() ? "" : ", ") + IsoDate(planned.night.date) + " (" + DurationText(best[i].first) + ")";
    }
    lines.push_back("Best nights: " + (bestText.empty() ? std::string("none with 30 moon-free minutes") : bestText));
    std::string monthsText;
    for (const auto& [month, observable] : months) {
        if (observable) monthsText += (monthsText.empty() ? "" : " ") + std::string(kMonths[month.second - 1]) + " " +
                                      std::to_string(month.first);
    }
    lines.push_back("Observable (30 moon-free minutes or more a night): " + (monthsText.empty() ? "no month" : monthsText));
    return lines;
}

}  // namespace vesperin
