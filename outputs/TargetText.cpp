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

TargetSummary SummarizeTarget(const NightPlan& plan, const TargetPlan& target) {
    std::vector<std::pair<double, std::size_t>> best;  // moon-free hours, night
    std::map<std::pair<int, int>, bool> months;        // year and month of the nights: observable
    for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
        const double free = target.nights[k].moonFreeHours;
        best.push_back({free, k});
        bool& observable = months[{plan.nights[k].night.date.year, plan.nights[k].night.date.month}];
        observable = observable || free >= kShortestObservingHours;
    }
    std::stable_sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    TargetSummary summary;
    for (std::size_t i = 0; i < best.size() && i < kBestNights && best[i].first >= kShortestObservingHours; ++i) {
        summary.bestNights.push_back(best[i].second);
    }
    for (const auto& [month, observable] : months) {
        if (observable) summary.observableMonths.push_back(month);
    }
    return summary;
}

std::vector<std::string> TargetLines(const NightPlan& plan, const TargetPlan& target) {
    std::vector<std::string> lines = {"", TargetTitle(target)};
    if (target.reach == TargetReach::NeverRises || target.reach == TargetReach::NeverReaches) return lines;
    // Columns: date, dark hours above the limit, moon-free, moonlit still
    // good, the longest moon-free span, transit and its altitude, the highest
    // in the dark, the distance from the moon, the moon's phase.
    const auto row = [](const std::vector<std::string>& cells) {
        constexpr std::size_t kWidths[] = {16, 7, 7, 9, 14, 9, 5, 6, 6, 5};
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::size_t width = kWidths[c];
            // Numbers stand right in their columns, the rest left.
            const bool right = c >= 6;
            std::string cell = cells[c];
            if (right && cell.size() < width - 1) cell.insert(0, width - 1 - cell.size(), ' ');
            line += c + 1 == cells.size() ? cell : Pad(cell, width);
        }
        return line;
    };
    lines.push_back(row({"Date", "High", "Free", "Moonlit", "Longest free", "Transit", "Alt", "Best", "Sep", "Moon"}));
    for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
        const PlanNight& planned = plan.nights[k];
        const TargetNight& t = target.nights[k];
        const auto number = [](std::optional<double> value) {
            return value ? std::to_string(std::lround(*value)) : std::string("--");
        };
        char percent[16];
        std::snprintf(percent, sizeof percent, "%ld%%", std::lround(planned.night.illuminatedFraction * 100));
        const std::string line = row(
            {DateText(planned.night.date, planned.night.weekday), DurationText(t.highHours),
             DurationText(t.moonFreeHours), DurationText(t.usableMoonlitHours),
             t.longest ? ClockText(plan, planned, t.longest->begin) + "-" + ClockText(plan, planned, t.longest->end)
                       : "--",
             t.transitHours ? ClockText(plan, planned, *t.transitHours) : "--",
             t.transitHours ? number(t.transitAltitudeDegrees) : "--", number(t.highestDarkDegrees),
             number(t.moonSeparationDegrees), percent});
        lines.push_back(line);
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
    return lines;
}

}  // namespace vesperin
