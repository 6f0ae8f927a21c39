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

std::string Degrees(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%3ld", std::lround(value));
    return text;
}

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
    lines.push_back("Date            High   Free   Moonlit  Longest free   Transit  Alt  Best  Moon sep");
    std::vector<std::pair<double, std::size_t>> best;  // moon-free hours, night
    std::map<std::pair<int, int>, bool> months;        // year and month of the nights: observable
    for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
        const PlanNight& planned = plan.nights[k];
        const TargetNight& t = target.nights[k];
        std::string line = Pad(DateText(planned.night.date, planned.night.weekday), 16) + DurationText(t.highHours) +
                           "  " + DurationText(t.moonFreeHours) + "  " + DurationText(t.usableMoonlitHours) + "    ";
        line += t.longest ? ClockText(plan, planned, t.longest->begin) + "-" + ClockText(plan, planned, t.longest->end)
                          : std::string("     --    ");
        line += "    ";
        line += t.transitHours ? ClockText(plan, planned, *t.transitHours) + "  " + Degrees(t.transitAltitudeDegrees)
                               : std::string("  --     -- ");
        line += "  " + (t.highestDarkDegrees ? Degrees(*t.highestDarkDegrees) : std::string(" --"));
        line += "   " + (t.moonSeparationDegrees ? Degrees(*t.moonSeparationDegrees) : std::string(" --"));
        char percent[16];
        std::snprintf(percent, sizeof percent, " %3ld%%", std::lround(planned.night.illuminatedFraction * 100));
        line += percent;
        lines.push_back(line);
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
