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

constexpr std::size_t kBestNights = 5;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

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

namespace {

// The table's columns: date, dark hours above the limit, moon-free,
// moonlit still good, the longest moon-free span, transit and its altitude,
// the highest in the dark, the distance from the moon, the moon's phase,
// the sky at the target. Numbers stand right in their columns (one blank
// before the next), the rest left.
struct Column {
    std::size_t width;
    bool right;
};
constexpr Column kColumns[] = {{16, false}, {7, false}, {7, false}, {9, false}, {14, false}, {9, false},
                               {5, true},   {6, true},  {6, true},  {5, true},  {6, true}};
constexpr std::size_t kColumnCount = std::size(kColumns);

// A table line, its cells written one after another into one buffer.
class TableLine {
public:
    TableLine() { text_.reserve(96); }
    TableLine& Cell(std::string_view cell) {
        const Column& column = kColumns[next_];
        const bool last = ++next_ == kColumnCount;
        if (column.right && cell.size() < column.width - 1) text_.append(column.width - 1 - cell.size(), ' ');
        text_ += cell;
        const std::size_t used = std::max(cell.size(), column.right ? column.width - 1 : std::size_t(0));
        if (!last && used < column.width) text_.append(column.width - used, ' ');
        return *this;
    }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
    std::size_t next_ = 0;
};

// A whole number of degrees, or "--".
std::string Rounded(std::optional<double> value) { return value ? std::to_string(std::lround(*value)) : "--"; }

}  // namespace

TargetSummary SummarizeTarget(const NightPlan& plan, const TargetPlan& target) {
    std::vector<std::pair<double, std::size_t>> best;  // moon-free hours, night
    best.reserve(target.nights.size());
    std::map<std::pair<int, int>, bool> months;  // year and month of the nights: observable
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

void AppendTargetLines(const NightPlan& plan, const TargetPlan& target, std::vector<std::string>& lines) {
    lines.push_back("");
    lines.push_back(TargetTitle(target));
    if (target.reach == TargetReach::NeverRises || target.reach == TargetReach::NeverReaches) return;
    lines.push_back(TableLine()
                        .Cell("Date").Cell("High").Cell("Free").Cell("Moonlit").Cell("Longest free").Cell("Transit")
                        .Cell("Alt").Cell("Best").Cell("Sep").Cell("Moon").Cell("Sky")
                        .Take());
    for (std::size_t k = 0; k < plan.nights.size() && k < target.nights.size(); ++k) {
        const PlanNight& planned = plan.nights[k];
        const TargetNight& t = target.nights[k];
        char percent[16];
        std::snprintf(percent, sizeof percent, "%ld%%", std::lround(planned.night.illuminatedFraction * 100));
        char sky[16] = "--";
        if (t.skyMagnitude) std::snprintf(sky, sizeof sky, "%.1f", *t.skyMagnitude);
        const std::string longest =
            t.longest ? ClockText(plan, planned, t.longest->begin) + "-" + ClockText(plan, planned, t.longest->end)
                      : "--";
        lines.push_back(TableLine()
                            .Cell(DateText(planned.night.date, planned.night.weekday))
                            .Cell(DurationText(t.highHours))
                            .Cell(DurationText(t.moonFreeHours))
                            .Cell(DurationText(t.usableMoonlitHours))
                            .Cell(longest)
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
