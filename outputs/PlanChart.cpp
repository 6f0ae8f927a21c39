#include "outputs/PlanChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "files/Items.h"
#include "files/ShownText.h"
#include "outputs/HorizonPlot.h"
#include "outputs/PlanText.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

// Pixels.
constexpr double kMargin = 8;
constexpr double kLabelWidth = 130;
constexpr double kHourWidth = 28;
constexpr double kTotalWidth = 110;
constexpr double kBarHeight = 16;
// A target's chart: taller bars for its altitude, no event times (the
// plan's chart has them).
constexpr double kTargetBarHeight = 24;
constexpr double kTargetRowGap = 4;
// From the plan's chart, or a target's, to the next target's.
constexpr double kSectionGap = 36;
// From the last row of a month to the next month's clock.
constexpr double kMonthGap = 20;
constexpr double kTitleFontSize = 14;
constexpr double kFontSize = 11;
constexpr double kEventFontSize = 8;
constexpr double kLabelGap = 3;
constexpr std::size_t kTitleLines = 2;
constexpr double kWidth = kLabelWidth + kWindowHours * kHourWidth + kTotalWidth;
// The horizon profile's plot in the head.
constexpr double kHorizonPlotRadius = 48;

constexpr ChartColour kBlack{0, 0, 0};
constexpr TextStyle kText{kFontSize, Face::Plain, kBlack, Align::Left};
constexpr TextStyle kTitle{kTitleFontSize, Face::Bold, kBlack, Align::Left};

RowMeasures ChartRowMeasures() {
    RowMeasures m;
    m.barHeight = kBarHeight;
    m.dateBaseline = kBarHeight - 4;
    m.moonBandHeight = 6;
    m.laneBandHeight = 4;
    m.labelLineHeight = 9;
    m.labelBaseline = 9;
    m.rowGap = 5;
    m.markRadius = 5;
    m.markGap = 5;
    m.sunMarkEdge = 1;
    m.nightMarkEdge = 1.5;
    m.moonEdgeWidth = 0.5;
    m.hourLineWidth = 1;
    m.moonCurveWidth = 1.4;
    m.moonCurveEdgeWidth = 2.8;
    m.windowHeight = kTargetBarHeight / 5;
    m.targetCurveWidth = 1.8;
    m.clockChangeWidth = 1.5;
    m.clockChangeLeast = 2;
    m.clockChangeOverhang = 2;
    m.limit = {kTargetCurveColour, 1, 4, 3};
    m.date = kText;
    m.label = {kEventFontSize, Face::Plain, kEventTextColour, Align::Centre};
    m.hourLinesId = "hour-lines";
    return m;
}

RowMeasures TargetRowMeasures() {
    RowMeasures m = ChartRowMeasures();
    m.barHeight = kTargetBarHeight;
    m.dateBaseline = kTargetBarHeight / 2 + 4;
    m.rowGap = kTargetRowGap;
    m.hourLinesId = "target-hour-lines";
    return m;
}

LegendMeasures ChartLegendMeasures() {
    LegendMeasures m;
    m.swatchWidth = 18;
    m.swatchHeight = 10;
    m.swatchTop = 0;
    m.edgeWidth = 0.5;
    m.textX = 24;
    m.textBaseline = 9;
    m.lineStep = 16;
    m.entryGap = 18;
    m.boxInset = 3;
    m.boxTop = -1;
    m.boxWidth = 12;
    m.boxHeight = 12;
    m.boxLine = 1.5;
    m.markX = 9;
    m.markY = 5;
    m.shadeWidth = 3;
    m.tickInset = -0.5;
    m.tickTop = -2;
    m.tickWidth = 1;
    m.tickHeight = 14;
    m.tickEdge = 0.3;
    m.tickFill = {0xff, 0xff, 0xff};
    m.lineY = 5;
    m.lineWidth = 2;
    m.edgeLineWidth = 3.4;
    m.dashed = {kTargetCurveColour, 2, 4, 3};
    m.text = kText;
    return m;
}

// The canvas, its style sheet holding what every row's moon band, curves,
// hour lines and event times share.
SvgCanvas ChartCanvasOf() {
    return SvgCanvas(kText,
                     {{"moon", {kMoonEdgeColour, 0.5}, false},
                      {"moon-curve-edge", {kMoonCurveEdgeColour, 2.8}, true},
                      {"hours", {kHourLineColour, 1}, false},
                      {"moon-curve", {kMoonCurveColour, 1.4}, true},
                      {"target-curve", {kTargetCurveColour, 1.8}, true},
                      {"limit", {kTargetCurveColour, 1, 4, 3}, false}},
                     {{"events", {kEventFontSize, Face::Plain, kEventTextColour, Align::Centre}},
                      {"clock", {kFontSize, Face::Plain, kBlack, Align::Centre}}});
}

// What a drawing holds: the head and the plan's rows, and the targets' charts
// (all, or one: an index into plan.targets).
struct ChartParts {
    bool nights = true;
    bool targets = true;
    std::optional<std::size_t> target;
};

// The chart drawn: its head, then each month of the plan's rows and of each
// charted target's, in columns no taller than kTallestDrawing.
class ChartLayout {
public:
    ChartLayout(const NightPlan& plan, const ChartFigures& figures)
        : plan_(plan), figures_(figures), canvas_(ChartCanvasOf()),
          rows_(figures.rows), labels_(PlacedLabels(figures, canvas_, row_.label, kHourWidth, kLabelGap)) {
        // About 1.5 kB a night's row, 0.6 kB a target's and, with targets,
        // 1.5 kB a night's sky in the definitions, with room to spare.
        const std::size_t charted = figures.charted.size();
        canvas_.ReserveBody(rows_.size() * (2048 * (charted > 0 ? 2 : 1) + 1024 * charted) + 65536);
    }

    // The whole chart, or the one month `only`; the parts asked for.
    std::string Draw(const std::size_t* only, const ChartParts& parts = {});

private:
    const ChartFrame frame_{kMargin, kLabelWidth, kHourWidth};
    double X(double hours) const { return frame_.X(hours); }
    ChartCanvas& Pen() { return canvas_; }
    std::vector<std::string> Lines(const std::string& text, const TextStyle& style, std::size_t lines) {
        return FittedText(canvas_, text, style, kWidth - 2 * kMargin, lines);
    }
    void Head(const std::vector<MonthOfNights>& months);
    void Clock(const MonthOfNights* month, double y, const char* first, const char* second);
    void NightRow(std::size_t i, double top);
    void TargetRow(std::size_t chart, std::size_t i, double top);
    // Starts a new column where a block `height` tall would pass the
    // tallest drawing, under `heading`; so that each drawing opens.
    void Room(double height, const std::string& heading);

    const NightPlan& plan_;
    const ChartFigures& figures_;
    RowMeasures row_ = ChartRowMeasures();
    RowMeasures targetRow_ = TargetRowMeasures();
    LegendMeasures legend_ = ChartLegendMeasures();
    SvgCanvas canvas_;
    const std::vector<ChartRow>& rows_;
    std::vector<RowLabelPlaces> labels_;  // the rows' event times placed by this chart's widths
    bool curves_ = false;
    double top_ = 0;  // where the next block starts
    double y_ = 0;
    double tallest_ = 0;
    int columns_ = 1;
    const char* section_ = nullptr;  // the class of the open section's group
    std::string sectionLabel_;
};

void ChartLayout::Head(const std::vector<MonthOfNights>& months) {
    const RunParameters& v = plan_.run;
    double y = kMargin;
    for (const std::string& line : Lines("Night plan: " + ShownText(v.siteName), kTitle, kTitleLines)) {
        y += kTitleFontSize + 4;
        Pen().Text(kMargin, y, line, kTitle, {"site"});
    }
    const PlanLegend wording = LegendOf(plan_);
    const std::string about = "Longitude " + NumberText(v.longitude) + ", latitude " + NumberText(v.latitude) + ", " +
                              (wording.clock.empty() ? "local time = " + ZoneText(v.zoneHours) : wording.clock) +
                              "; each row runs from noon to noon";
    for (const std::string& line : Lines(about, kText, 2)) {
        y += kFontSize + 4;
        Pen().Text(kMargin, y, line, kText);
    }
    // The legend, at the top so that a long run keeps it in view.
    const std::size_t first = months.empty() ? 0 : months.front().first;
    const std::size_t count = months.empty() ? rows_.size() : months.back().first + months.back().count - first;
    std::vector<LegendEntry> entries = LegendEntries(plan_, rows_, first, count);
    entries.insert(entries.end(), figures_.scheduleLegend.begin(), figures_.scheduleLegend.end());
    y = DrawLegend(Pen(), legend_, row_, entries, kLabelWidth, kWidth - kMargin, y + 10);
    y += 10 + 14;
    Pen().Text(kLabelWidth, y,
                 "VT: moon-free dark time, dark by " + std::string(TwilightKindName(plan_.options.twilight)) +
                     " twilight with the moon down; % moon illuminated at local midnight",
                 kText);
    curves_ = std::any_of(rows_.begin(), rows_.end(), [](const ChartRow& row) { return !row.moonCurve.empty(); });
    if (curves_) {
        y += 14;
        Pen().Text(kLabelWidth, y, "Altitudes: the horizon at the foot of a row, the zenith at its top", kText);
    }
    if (plan_.options.horizon) {
        // The profile as read, beside its name and what it changes.
        const HorizonProfile& profile = *plan_.options.horizon;
        y += 14;
        const double centreY = y + kHorizonPlotRadius + kFontSize;
        DrawHorizonPlot(Pen(), profile, kLabelWidth + kHorizonPlotRadius + kFontSize, centreY, kHorizonPlotRadius,
                        kText);
        const double textX = kLabelWidth + 2 * (kHorizonPlotRadius + kFontSize) + 12;
        const std::string lines[] = {
            HorizonTitle(profile) + "; seen from above, north up",
            "Brown: the sky it hides. A target counts as high only in the sky it leaves open;",
            "the sun's and the moon's events stay at the true horizon.",
        };
        double line = centreY - kFontSize * 1.5;
        for (const std::string& text : lines) {
            for (const std::string& fitted : FittedText(Pen(), text, kText, kWidth - kMargin - textX, 1)) {
                Pen().Text(textX, line, fitted, kText, {"horizon-note"});
            }
            line += kFontSize + 4;
        }
        y = centreY + kHorizonPlotRadius + kFontSize;
    }
    y_ = y + 22;
}

// The clock over a month's rows, with the month's name and the columns' headings.
void ChartLayout::Clock(const MonthOfNights* month, double y, const char* first, const char* second) {
    if (month) Pen().Text(kMargin, y, MonthTitle(*month), {kFontSize, Face::Bold, kBlack, Align::Left}, {"month"});
    Pen().BeginGroup("clock");
    const TextStyle centred{kFontSize, Face::Plain, kBlack, Align::Centre};
    for (int hour = 0; hour <= int(kWindowHours); hour += 2) Pen().Text(X(hour), y, AxisHourText(plan_, hour), centred);
    Pen().EndGroup();
    Pen().Text(X(kWindowHours) + 18, y, first, kText);
    Pen().Text(X(kWindowHours) + 70, y, second, kText);
}

// The group of one night: date, shading, moon band, hour lines, clock
// changes, event times on as many lines as they need, free time and phase.
void ChartLayout::NightRow(std::size_t i, double top) {
    const Night& night = plan_.nights[i].night;
    const ChartRow& row = rows_[i];
    Pen().BeginGroup("night", "date", IsoDate(night.date));
    DrawRowDate(Pen(), frame_, row_, night, row, top);
    DrawRowSky(Pen(), frame_, row_, row, top, true);
    if (i < figures_.scheduleLanes.size()) DrawScheduleLane(Pen(), frame_, row_, figures_.scheduleLanes[i], top);
    DrawRowOverSky(Pen(), frame_, row_, row, top);
    DrawRowLabels(Pen(), frame_, row_, row, labels_[i], top);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%ld%%", std::lround(night.illuminatedFraction * 100));
    Pen().Text(X(kWindowHours) + 8, top + kBarHeight - 4, DurationText(night.freeHours) + " VT", kText, {"free"});
    Pen().Text(X(kWindowHours) + 70, top + kBarHeight - 4, percent, kText, {"phase"});
    Pen().EndGroup();
}

// A target's row of a night: the night's sky, the limit, the target's
// altitude, its dark hours at or above the limit and of them moon-free.
void ChartLayout::TargetRow(std::size_t chart, std::size_t i, double top) {
    const Night& night = plan_.nights[i].night;
    const TargetPlan& target = plan_.targets[figures_.charted[chart]];
    const TargetNight& t = target.nights[i];
    Pen().BeginGroup("target-night", "date", IsoDate(night.date));
    DrawRowDate(Pen(), frame_, targetRow_, night, rows_[i], top);
    Pen().Use(SkyOfNight(i), top);
    DrawTargetWindow(Pen(), frame_, targetRow_, figures_.targetWindows[chart][i], top);
    Pen().Use(OverSkyOfNight(i), top);
    DrawTargetAltitude(Pen(), frame_, targetRow_, target.limitDegrees, figures_.targetCurves[chart][i], top,
                       HorizonOf(figures_, chart, i));
    const double baseline = top + kTargetBarHeight / 2 + 4;
    Pen().Text(X(kWindowHours) + 8, baseline, DurationText(t.highHours), kText, {"high"});
    Pen().Text(X(kWindowHours) + 60, baseline, FreeHoursText(target, t), kText, {"high-free"});
    Pen().EndGroup();
}

void ChartLayout::Room(double height, const std::string& heading) {
    if (top_ + height + kMargin <= kTallestDrawing) return;
    tallest_ = std::max(tallest_, top_);
    if (section_ != nullptr) Pen().EndGroup();
    if (columns_ > 1) canvas_.AppendMarkup("</g>\n");
    canvas_.AppendMarkup("<g class=\"column\" transform=\"translate(" + SvgNumber(kWidth * columns_) + " 0)\">\n");
    ++columns_;
    if (section_ != nullptr) Pen().BeginGroup(section_, sectionLabel_.empty() ? "" : "label", sectionLabel_);
    double y = kMargin;
    if (!heading.empty()) {
        for (const std::string& line : Lines(heading + " (continued)", kTitle, kTitleLines)) {
            y += kTitleFontSize + 4;
            Pen().Text(kMargin, y, line, kTitle, {"continued"});
        }
        y += 22;
    }
    top_ = y - kMonthGap;
}

std::string ChartLayout::Draw(const std::size_t* only, const ChartParts& parts) {
    const RunParameters& v = plan_.run;
    std::vector<MonthOfNights> months = MonthsOf(plan_);
    if (only != nullptr) months = {months.at(*only)};
    const std::string planHeading = "Night plan: " + ShownText(v.siteName);
    curves_ = std::any_of(rows_.begin(), rows_.end(), [](const ChartRow& row) { return !row.moonCurve.empty(); });
    double y = 0;
    if (parts.nights) {
        Head(months);
        // Each month's rows under a clock of their own, so that a long run
        // keeps the hours in view.
        y = y_;
        if (months.empty()) Clock(nullptr, y, "Free", "Moon");
        top_ = y + 6;
    } else {
        // A target's title where the head's would stand.
        top_ = kMargin + kTitleFontSize + 4 - kSectionGap;
    }
    for (std::size_t m = 0; m < months.size() && parts.nights; ++m) {
        double height = 6;
        for (std::size_t i = months[m].first; i < months[m].first + months[m].count; ++i) height += RowHeight(row_, labels_[i]);
        if (m > 0) {
            Room(kMonthGap + height, planHeading);
            y = top_ + kMonthGap;
            top_ = y + 6;
        }
        Clock(&months[m], y, "Free", "Moon");
        for (std::size_t i = months[m].first; i < months[m].first + months[m].count; ++i) {
            NightRow(i, top_);
            top_ += RowHeight(row_, labels_[i]);
        }
    }

    // A chart of its own for each target, under its name; a target that
    // never rises has its title alone.
    bool targetCharts = false;
    std::size_t chart = 0;
    for (std::size_t t = 0; t < plan_.targets.size() && parts.targets; ++t) {
        const TargetPlan& target = plan_.targets[t];
        const bool charted = chart < figures_.charted.size() && figures_.charted[chart] == t;
        if (parts.target && t != *parts.target) {
            if (charted) ++chart;
            continue;
        }
        if (t == kMostTargetCharts && !parts.target) {
            y = top_ + kSectionGap;
            Pen().Text(kMargin, y,
                         "Charts of the first " + std::to_string(kMostTargetCharts) + " targets; PLAN.TXT and " +
                             "PLAN-TARGETS.CSV hold all " + std::to_string(plan_.targets.size()) + ".",
                         kText);
            top_ = y + 10;
            break;
        }
        const std::vector<std::string> title = Lines(TargetTitle(target), kTitle, kTitleLines);
        // Its title, legend and first month stay together.
        const double first = charted && !months.empty()
                                 ? 80 + (kTargetBarHeight + kTargetRowGap) * double(months.front().count)
                                 : 0;
        Room(kSectionGap + (kTitleFontSize + 4) * double(title.size()) + first, "");
        y = top_ + kSectionGap;
        section_ = "target";
        sectionLabel_ = ShownText(target.target.label);
        Pen().BeginGroup("target", "label", sectionLabel_);
        for (const std::string& line : title) {
            Pen().Text(kMargin, y, line, kTitle, {"target-title"});
            y += kTitleFontSize + 4;
        }
        top_ = y;
        if (charted) {
            targetCharts = true;
            std::vector<LegendEntry> entries = TargetLegendEntries(target, plan_.options.horizon);
            if (curves_) entries.push_back({Swatch::EdgedLine, kMoonCurveColour, "Altitude of the moon", 0});
            WithoutRepeatedMoonCurve(target, entries);
            y = DrawLegend(Pen(), legend_, row_, entries, kLabelWidth, kWidth - kMargin, y) + 10 + 14;
            Pen().Text(kLabelWidth, y, TargetChartNote(target), kText);
            y += 22;
            for (std::size_t m = 0; m < months.size(); ++m) {
                const double height = 6 + (kTargetBarHeight + kTargetRowGap) * double(months[m].count);
                if (m > 0) {
                    Room(kMonthGap + height, TargetTitle(target));
                    y = top_ + kMonthGap;
                }
                top_ = y + 6;
                Clock(&months[m], y, "High", "Free");
                for (std::size_t i = months[m].first; i < months[m].first + months[m].count; ++i) {
                    TargetRow(chart, i, top_);
                    top_ += kTargetBarHeight + kTargetRowGap;
                }
            }
            ++chart;
        }
        Pen().EndGroup();
        section_ = nullptr;
    }

    // The figures the rows use: the hour lines of a bar, and each night's
    // sky as the targets' rows show it.
    DefineHourLines(Pen(), frame_, row_);
    if (targetCharts) {
        DefineHourLines(Pen(), frame_, targetRow_);
        const std::size_t first = months.empty() ? 0 : months.front().first;
        const std::size_t end = months.empty() ? 0 : months.back().first + months.back().count;
        for (std::size_t i = first; i < end; ++i) {
            Pen().BeginDefinition(SkyOfNight(i));
            DrawRowSky(Pen(), frame_, targetRow_, rows_[i], 0, false);
            Pen().EndDefinition();
            Pen().BeginDefinition(OverSkyOfNight(i));
            DrawRowOverSky(Pen(), frame_, targetRow_, rows_[i], 0);
            Pen().EndDefinition();
        }
    }

    const double width = kWidth * columns_;
    const double height = std::max(tallest_, top_) + kMargin;
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    head += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + SvgNumber(width) + "\" height=\"" +
            SvgNumber(height) + "\" viewBox=\"0 0 " + SvgNumber(width) + " " + SvgNumber(height) +
            "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    head += "<title>" + XmlEscape(planHeading) + "</title>\n";
    head += "<rect x=\"0\" y=\"0\" width=\"" + SvgNumber(width) + "\" height=\"" + SvgNumber(height) +
            "\" fill=\"#ffffff\"/>\n";
    head += canvas_.StyleSheet();
    head += "<defs>\n";
    head += canvas_.Definitions();
    head += "</defs>\n";
    // The body in place, the head put before it.
    std::string out = canvas_.TakeBody();
    if (columns_ > 1) out += "</g>\n";
    out.insert(0, head);
    out += "</svg>\n";
    return out;
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, std::size_t characters, std::size_t lines) {
    const auto Characters = [](const std::string& line) { return std::size_t(Utf8Length(line)); };
    std::vector<std::string> wrapped;
    std::string rest = text;
    while (!rest.empty() && wrapped.size() < lines) {
        if (Characters(rest) <= characters) {
            wrapped.push_back(rest);
            rest.clear();
            break;
        }
        const bool last = wrapped.size() + 1 == lines;
        // Room on the last line for the ellipsis.
        const std::string head = FirstCharacters(rest, int(last ? characters - 1 : characters));
        // A blank right after a full line is a break too.
        std::size_t cut = last ? std::string::npos : FirstCharacters(rest, int(characters + 1)).rfind(' ');
        if (cut == std::string::npos || cut == 0) cut = head.size();
        wrapped.push_back(rest.substr(0, cut));
        rest = rest.substr(cut);
        rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    }
    // No line asked for: no line to end with the ellipsis.
    if (!rest.empty() && !wrapped.empty()) wrapped.back() += "\xE2\x80\xA6";  // an ellipsis
    return wrapped;
}

std::string PlanChart(const NightPlan& plan) { return PlanChart(plan, ChartFiguresOf(plan)); }

std::string PlanChart(const NightPlan& plan, const ChartFigures& figures) {
    return ChartLayout(plan, figures).Draw(nullptr);
}

std::string PlanMonthChart(const NightPlan& plan, const ChartFigures& figures, std::size_t month) {
    return ChartLayout(plan, figures).Draw(&month);
}

std::string NightsMonthChart(const NightPlan& plan, const ChartFigures& figures, std::size_t month) {
    return ChartLayout(plan, figures).Draw(&month, {true, false, std::nullopt});
}

std::string TargetMonthChart(const NightPlan& plan, const ChartFigures& figures, std::size_t month,
                             std::size_t target) {
    return ChartLayout(plan, figures).Draw(&month, {false, true, target});
}

}  // namespace vesperin
