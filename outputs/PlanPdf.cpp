#include "outputs/PlanPdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "files/ShownText.h"
#include "outputs/CairoCanvas.h"
#include "outputs/ChartDrawing.h"
#include "outputs/ChartRows.h"
#include "outputs/PlanChart.h"
#include "outputs/HorizonPlot.h"
#include "outputs/PlanText.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

// Points.
constexpr double kPageMargin = 36;
constexpr double kDateColumn = 78;   // the date and the polar mark
constexpr double kSumsColumn = 100;  // dark, moon-free dark, the moon
constexpr double kBarHeight = 9;
constexpr double kMoonBandHeight = 3.5;
constexpr double kLaneBandHeight = 2.2;
constexpr double kLabelLineHeight = 6;
// A target's pages: taller bars for its altitude, no event times.
constexpr double kTargetBarHeight = 14;
constexpr double kTargetRowGap = 3;
constexpr double kRowGap = 3.5;
constexpr double kMarkRadius = 3.2;
constexpr double kPhaseRadius = 3.6;
constexpr double kLabelGap = 1.5;
constexpr double kMonthFontSize = 16;
constexpr double kNameFontSize = 10;
constexpr double kTextFontSize = 7.5;
// The horizon profile's plot on the first page, points.
constexpr double kHorizonPlotRadius = 30;
constexpr double kAxisFontSize = 7;
constexpr double kLabelFontSize = 5.5;
constexpr double kFooterFontSize = 6.5;

constexpr ChartColour kTextColour{0x00, 0x00, 0x00};
constexpr ChartColour kFooterColour{0x66, 0x66, 0x66};
constexpr ChartColour kLegendEdgeColour{0x44, 0x44, 0x44};

// One deleter with two overloads serves both handles. The context must go before its surface is
// finished with, which PlanPdf gets by declaring the surface first.
struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Context = std::unique_ptr<cairo_t, CairoDeleter>;
using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;

// Cairo calls this as often as it has output ready, the last time while the surface is finished.
// `closure` is the address of the result string, which must outlive the surface.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Cairo reports no failure from the drawing calls themselves but keeps it as a status, and later
// calls do not clear it. One check after a page thus covers everything drawn on it.
void Check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("Cannot draw ") + kPlanPdfFileName + ": " + cairo_status_to_string(status));
    }
}

TextStyle Style(double size, Face face = Face::Plain, ChartColour colour = kTextColour, Align align = Align::Left) {
    return {size, face, colour, align};
}

// The measures of a page's rows: the plan's, with their event times, and a
// target's, taller for its altitude.
RowMeasures PlanRowMeasures() {
    RowMeasures m;
    m.barHeight = kBarHeight;
    m.dateBaseline = kBarHeight - 1.5;
    m.moonBandHeight = kMoonBandHeight;
    m.laneBandHeight = kLaneBandHeight;
    m.labelLineHeight = kLabelLineHeight;
    m.labelBaseline = 5.5;
    m.rowGap = kRowGap;
    m.markRadius = kMarkRadius;
    m.markGap = 3;
    m.sunMarkEdge = 0.6;
    m.nightMarkEdge = 0.9;
    m.moonEdgeWidth = 0.3;
    m.hourLineWidth = 0.4;
    m.moonCurveWidth = 0.8;
    m.moonCurveEdgeWidth = 1.3;
    m.windowHeight = kTargetBarHeight / 5;
    m.targetCurveWidth = 1.1;
    m.clockChangeWidth = 1;
    m.clockChangeLeast = 1;
    m.clockChangeOverhang = 1;
    m.limit = {kTargetCurveColour, 0.5, 2, 2};
    m.date = Style(kTextFontSize);
    m.label = Style(kLabelFontSize, Face::Plain, kEventTextColour, Align::Centre);
    m.hourLinesId = "hour-lines";
    return m;
}

RowMeasures TargetRowMeasures() {
    RowMeasures m = PlanRowMeasures();
    m.barHeight = kTargetBarHeight;
    m.dateBaseline = kTargetBarHeight / 2 + 2.5;
    m.rowGap = kTargetRowGap;
    m.hourLinesId = "target-hour-lines";
    return m;
}

LegendMeasures PageLegendMeasures() {
    LegendMeasures m;
    m.swatchWidth = 12;
    m.swatchHeight = 7;
    m.swatchTop = -6;
    m.edgeWidth = 0.4;
    m.textX = 16;
    m.textBaseline = 0;
    m.lineStep = 11;
    m.entryGap = 14;
    m.boxInset = 2;
    m.boxTop = -7;
    m.boxWidth = 8;
    m.boxHeight = 9;
    m.boxLine = 1;
    m.markX = 6;
    m.markY = -2.5;
    m.shadeWidth = 2;
    m.tickInset = -0.4;
    m.tickTop = -7.5;
    m.tickWidth = 0.8;
    m.tickHeight = 10;
    m.tickEdge = 0;
    m.tickFill = kLegendEdgeColour;
    m.lineY = -2.5;
    m.lineWidth = 1.2;
    m.edgeLineWidth = 1.8;
    m.dashed = {kTargetCurveColour, 0.8, 2, 2};
    m.text = Style(kTextFontSize);
    return m;
}

// Where things stand across a page.
struct Columns {
    double left = 0;
    double right = 0;
    double plotLeft = 0;
    double hourWidth = 0;
    double X(double hours) const { return plotLeft + hours * hourWidth; }
    double PlotRight() const { return X(kWindowHours); }
    ChartFrame Frame() const { return {left, plotLeft, hourWidth}; }
};

Columns ColumnsOf(const PageSize& page) {
    Columns at;
    at.left = kPageMargin;
    at.right = page.widthPoints - kPageMargin;
    at.plotLeft = at.left + kDateColumn;
    // What the margins and the two side columns leave is shared among the hours. On A4 that is 595
    // - 72 - 78 - 100 = 345 points.
    at.hourWidth = (at.right - kSumsColumn - at.plotLeft) / kWindowHours;
    return at;
}

// Adds up the separate dark spans, so a night broken in two counts both parts and one with none
// gives 0.
double DarkHours(const Night& night) {
    double hours = 0;
    for (const Interval& span : night.dark) hours += span.end - span.begin;
    return hours;
}

// A part of a month's target rows drawn once and shown on each target's
// page, in its layer: the page keeps a form of it (cairo writes a surface
// painted on several pages once).
struct SharedPart {
    Surface surface;
    int layer = 0;
};

// What a page draws with.
struct PageKit {
    CairoCanvas& pen;  // for the moon's phase, the calendar's own
    ChartCanvas& canvas;
    const NightPlan& plan;
    const ChartFigures& figures;
    const std::vector<ChartRow>& rows;
    const std::vector<RowLabelPlaces>& labels;  // the rows' event times placed on the page
    PageSize page;
    Columns at;
    RowMeasures planRow = PlanRowMeasures();
    RowMeasures targetRow = TargetRowMeasures();
    LegendMeasures legend = PageLegendMeasures();
    // By a month's first night, its rows' top and scale: the shared parts
    // of its target rows (kept until the document is finished).
    std::map<std::tuple<std::size_t, double, double>, std::vector<SharedPart>> shared = {};
};

// The parts of a target's rows that every target's page of a month shows
// alike, by their layers: the dates and the sky (under the hours the
// horizon hides), the skipped nights (under the target's window), the hour
// lines, the moon's curve and the clock changes (under the limit).
constexpr std::array<std::pair<int, int>, 3> kSharedLayers = {{{layer::kDates, layer::kHidden},
                                                               {layer::kHidden + 1, layer::kTargetWindow},
                                                               {layer::kTargetWindow + 1, layer::kLimit}}};

// The shared parts of a month's target rows from `rowsTop` at `scale`,
// drawn on surfaces of the page's size with the page's font options (that
// the texts measure as on the page). A part with nothing in it is left out.
std::vector<SharedPart> SharedRows(const PageKit& kit, cairo_t* page, const MonthOfNights& month, double rowsTop,
                                   double scale) {
    const cairo_rectangle_t extents{0, 0, kit.page.widthPoints, kit.page.heightPoints};
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(page), options);
    const ChartFrame frame = kit.at.Frame();
    std::vector<SharedPart> parts;
    for (const auto& [first, end] : kSharedLayers) {
        // Bounded: cairo 1.16 loses memory for an unbounded recording painted into a PDF.
        Surface surface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
        const Context cr(cairo_create(surface.get()));
        cairo_set_font_options(cr.get(), options);
        CairoCanvas pen(cr.get());
        pen.KeepLayers(first, end);
        DefineHourLines(pen, frame, kit.targetRow);
        pen.BeginLayers(kit.at.left, rowsTop, scale);
        double top = rowsTop;
        for (std::size_t i = month.first; i < month.first + month.count; ++i) {
            DrawRowDate(pen, frame, kit.targetRow, kit.plan.nights[i].night, kit.rows[i], top);
            DrawRowSky(pen, frame, kit.targetRow, kit.rows[i], top, false);
            DrawRowOverSky(pen, frame, kit.targetRow, kit.rows[i], top);
            top += kTargetBarHeight + kTargetRowGap;
        }
        pen.EndLayers();
        Check(cairo_status(cr.get()));
        if (pen.ShapesKept() > 0) parts.push_back({std::move(surface), first});
    }
    cairo_font_options_destroy(options);
    return parts;
}

// A plan's row: date, sky, moon band and curve, hour lines, clock changes,
// every event time under the bar, and beside it the night's dark hours,
// moon-free dark hours and the moon's phase.
void DrawPlanRow(PageKit& kit, std::size_t i, double top) {
    ChartCanvas& canvas = kit.canvas;
    const Night& night = kit.plan.nights[i].night;
    const ChartRow& row = kit.rows[i];
    const ChartFrame frame = kit.at.Frame();
    DrawRowDate(canvas, frame, kit.planRow, night, row, top);
    DrawRowSky(canvas, frame, kit.planRow, row, top, true);
    if (i < kit.figures.scheduleLanes.size()) DrawScheduleLane(canvas, frame, kit.planRow, kit.figures.scheduleLanes[i], top);
    DrawRowOverSky(canvas, frame, kit.planRow, row, top);
    DrawRowLabels(canvas, frame, kit.planRow, row, kit.labels[i], top);
    const double sums = kit.at.PlotRight() + 6;
    const double baseline = top + kBarHeight - 1.5;
    const TextStyle right = Style(kTextFontSize, Face::Plain, kTextColour, Align::Right);
    canvas.Text(sums + 22, baseline, DurationText(DarkHours(night)), right, {"dark", layer::kSums});
    canvas.Text(sums + 50, baseline, DurationText(night.freeHours), right, {"free", layer::kSums});
    char percent[16];
    std::snprintf(percent, sizeof percent, "%ld%%", std::lround(night.illuminatedFraction * 100));
    canvas.Text(sums + 78, baseline, percent, right, {"phase", layer::kSums});
    // Seen from the south, the lit side of a waxing moon is on the left.
    const bool lit = MoonWaxes(kit.plan, i) == (kit.plan.run.latitude >= 0);
    kit.pen.MoonPhase(sums + 78 + 4 + kPhaseRadius, top + kBarHeight / 2, kPhaseRadius, night.illuminatedFraction, lit,
                     {"", layer::kPhase});
}

// A target's own in its row (the date, the night's sky, the hour lines and
// the moon's curve are the month's shared parts): its window, the limit,
// its altitude, its dark hours at or above the limit and of them moon-free.
void DrawTargetRow(PageKit& kit, std::size_t chart, std::size_t i, double top) {
    ChartCanvas& canvas = kit.canvas;
    const TargetPlan& target = kit.plan.targets[kit.figures.charted[chart]];
    const ChartFrame frame = kit.at.Frame();
    DrawTargetWindow(canvas, frame, kit.targetRow, kit.figures.targetWindows[chart][i], top);
    DrawTargetAltitude(canvas, frame, kit.targetRow, target.limitDegrees, kit.figures.targetCurves[chart][i], top,
                       HorizonOf(kit.figures, chart, i));
    const TargetNight& t = target.nights[i];
    const double sums = kit.at.PlotRight() + 6;
    const double baseline = top + kTargetBarHeight / 2 + 2.5;
    const TextStyle right = Style(kTextFontSize, Face::Plain, kTextColour, Align::Right);
    canvas.Text(sums + 22, baseline, DurationText(t.highHours), right, {"high", layer::kSums});
    canvas.Text(sums + 50, baseline, FreeHoursText(target, t), right, {"high-free", layer::kSums});
}

// A month's page: of the plan, or of one charted target (`chart`, an index
// into the figures' charted targets) with its altitude in each row.
void DrawMonth(PageKit& kit, const MonthOfNights& month, const std::size_t* chart, int pageNumber, int pages) {
    ChartCanvas& canvas = kit.canvas;
    const NightPlan& plan = kit.plan;
    const RunParameters& v = plan.run;
    const Columns& at = kit.at;
    const TargetPlan* target = chart != nullptr ? &plan.targets[kit.figures.charted[*chart]] : nullptr;
    // The first page shows the horizon profile at its top right, the head beside it.
    const bool horizonPlot = pageNumber == 1 && plan.options.horizon.has_value();
    const double plotRoom = horizonPlot ? 2 * (kHorizonPlotRadius + kTextFontSize) + 6 : 0;
    const double width = at.right - at.left - plotRoom;
    double plotFoot = 0;
    if (horizonPlot) {
        const double centreX = at.right - kHorizonPlotRadius - kTextFontSize;
        const double centreY = kPageMargin + kHorizonPlotRadius + kTextFontSize;
        DrawHorizonPlot(canvas, *plan.options.horizon, centreX, centreY, kHorizonPlotRadius, Style(kAxisFontSize));
        const TextStyle caption = Style(kAxisFontSize - 0.5, Face::Plain, kTextColour, Align::Centre);
        plotFoot = centreY + kHorizonPlotRadius + kTextFontSize + kAxisFontSize;
        canvas.Text(centreX, plotFoot, "Horizon, north up", caption);
    }

    double y = kPageMargin + kMonthFontSize;
    canvas.Text(at.left, y, MonthTitle(month), Style(kMonthFontSize, Face::Bold));
    const TextStyle name = Style(kNameFontSize, Face::Bold);
    std::vector<std::string> heading;
    if (target != nullptr) heading = FittedText(canvas, TargetTitle(*target), name, width, 2);
    for (const std::string& line : FittedText(canvas, "Night plan: " + ShownText(v.siteName), name, width, 2)) {
        heading.push_back(line);
    }
    for (const std::string& line : heading) {
        y += kNameFontSize + 3;
        canvas.Text(at.left, y, line, name);
    }
    const PlanLegend wording = LegendOf(plan);
    const std::string about = "Longitude " + NumberText(v.longitude) + ", latitude " + NumberText(v.latitude) + ", " +
                              (wording.clock.empty() ? "local time = " + ZoneText(v.zoneHours) : wording.clock) +
                              "; each row runs from noon to noon";
    for (const std::string& line : FittedText(canvas, about, Style(kTextFontSize), width, 2)) {
        y += kTextFontSize + 3;
        canvas.Text(at.left, y, line, Style(kTextFontSize));
    }
    if (pageNumber == 1 && plan.targets.size() > kMostTargetCharts) {
        // The target pages stop at the charts' limit, as PLAN.SVG's do.
        const std::string few = "Charts of the first " + std::to_string(kMostTargetCharts) +
                                " targets; PLAN.TXT and PLAN-TARGETS.CSV hold all " +
                                std::to_string(plan.targets.size()) + ".";
        for (const std::string& line : FittedText(canvas, few, Style(kTextFontSize), width, 2)) {
            y += kTextFontSize + 3;
            canvas.Text(at.left, y, line, Style(kTextFontSize));
        }
    }
    std::vector<LegendEntry> entries = LegendEntries(plan, kit.rows, month.first, month.count, target == nullptr);
    if (target != nullptr) {
        for (const LegendEntry& entry : TargetLegendEntries(*target, plan.options.horizon)) entries.push_back(entry);
        WithoutRepeatedMoonCurve(*target, entries);
    } else {
        entries.insert(entries.end(), kit.figures.scheduleLegend.begin(), kit.figures.scheduleLegend.end());
    }
    y = DrawLegend(canvas, kit.legend, kit.planRow, entries, at.left, at.right - plotRoom, y + 14);
    y += 11;
    const TextStyle note = Style(kAxisFontSize - 0.5);
    const bool curves = std::any_of(kit.rows.begin() + std::ptrdiff_t(month.first),
                                    kit.rows.begin() + std::ptrdiff_t(month.first + month.count),
                                    [](const ChartRow& row) { return !row.moonCurve.empty(); });
    if (target != nullptr) {
        canvas.Text(at.left, y, TargetChartNote(*target), note);
    } else {
        canvas.Text(at.left, y,
                    "Dark: hours dark by " + std::string(TwilightKindName(plan.options.twilight)) +
                        " twilight; Free: of them with the moon down; Moon: lit at local midnight, and its phase",
                    note);
    }
    if (curves || target != nullptr) {
        y += kAxisFontSize + 2;
        canvas.Text(at.left, y, "Altitudes: the horizon at the foot of a row, the zenith at its top", note);
    }

    if (horizonPlot) {
        const std::string words = "Brown: hidden by the horizon (" + HorizonTitle(*plan.options.horizon) +
                                  "); the sun's and the moon's events stay at the true horizon";
        for (const std::string& line : FittedText(canvas, words, note, width, 2)) {
            y += kAxisFontSize + 2;
            canvas.Text(at.left, y, line, note);
        }
        y = std::max(y, plotFoot);
    }
    // The clock over the rows.
    y += 16;
    const double rowsTop = y + 4;
    const double footer = kit.page.heightPoints - kPageMargin;
    // A month whose times need many lines is drawn smaller to fit its
    // page, and its clock with it.
    const auto rowHeight = [&](std::size_t i) {
        return target != nullptr ? kTargetBarHeight + kTargetRowGap : RowHeight(kit.planRow, kit.labels[i]);
    };
    double height = 0;
    for (std::size_t i = month.first; i < month.first + month.count; ++i) height += rowHeight(i);
    const double room = footer - kFooterFontSize - 4 - rowsTop;
    const double scale = height > room ? room / height : 1;
    const auto scaled = [&](double x) { return at.left + (x - at.left) * scale; };
    const TextStyle axis = Style(kAxisFontSize, Face::Plain, kTextColour, Align::Centre);
    for (int hour = 0; hour <= int(kWindowHours); hour += 2) {
        canvas.Text(scaled(at.X(hour)), y, AxisHourText(plan, hour), axis);
    }
    const double sums = at.PlotRight() + 6;
    const TextStyle heads = Style(kAxisFontSize, Face::Plain, kTextColour, Align::Right);
    if (target != nullptr) {
        canvas.Text(scaled(sums + 22), y, "High", heads);
        canvas.Text(scaled(sums + 50), y, "Free", heads);
    } else {
        canvas.Text(scaled(sums + 22), y, "Dark", heads);
        canvas.Text(scaled(sums + 50), y, "Free", heads);
        canvas.Text(scaled(sums + 78), y, "Moon", heads);
    }
    canvas.Text(at.right, footer, "Page " + std::to_string(pageNumber) + " of " + std::to_string(pages),
                Style(kFooterFontSize, Face::Plain, kFooterColour, Align::Right));

    canvas.BeginLayers(at.left, rowsTop, scale);
    if (chart != nullptr) {
        const auto key = std::make_tuple(month.first, rowsTop, scale);
        auto found = kit.shared.find(key);
        if (found == kit.shared.end()) {
            found = kit.shared.emplace(key, SharedRows(kit, kit.pen.Context(), month, rowsTop, scale)).first;
        }
        for (const SharedPart& part : found->second) kit.pen.ShowSurface(part.surface.get(), part.layer);
    }
    double top = rowsTop;
    for (std::size_t i = month.first; i < month.first + month.count; ++i) {
        if (chart != nullptr) {
            DrawTargetRow(kit, *chart, i, top);
        } else {
            DrawPlanRow(kit, i, top);
        }
        top += rowHeight(i);
    }
    canvas.EndLayers();
}

}  // namespace

// Points are 1/72 inch: Letter is 8.5 * 72 = 612 by 11 * 72 = 792, and A4 is rounded to whole
// points.
PageSize PageSizeOf(PaperSize paper) {
    switch (paper) {
    case PaperSize::A4: return {595, 842};
    case PaperSize::Letter: return {612, 792};
    }
    // Reached only by a value outside the enumeration, which gets A4.
    return {595, 842};
}

std::string PlanPdf(const NightPlan& plan, PaperSize paper, double nowDayNumber) {
    return PlanPdf(plan, ChartFiguresOf(plan), paper, nowDayNumber);
}

std::string PlanPdf(const NightPlan& plan, const ChartFigures& figures, PaperSize paper, double nowDayNumber) {
    const PageSize page = PageSizeOf(paper);
    std::string bytes;
    {
        const Surface surface(
            cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, page.widthPoints, page.heightPoints));
        Check(cairo_surface_status(surface.get()));
        const LocalMinute made = LocalMinuteOf(nowDayNumber, 0);
        char date[40];
        std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:00Z", made.date.year, made.date.month, made.date.day,
                      made.minutes / 60, made.minutes % 60);
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date);
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                       ("Night plan: " + ShownText(plan.run.siteName)).c_str());
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Vesperin");
        const Context cr(cairo_create(surface.get()));
        CairoCanvas canvas(cr.get());

        const Columns at = ColumnsOf(page);
        const RowMeasures planRow = PlanRowMeasures();
        const std::vector<RowLabelPlaces> labels = PlacedLabels(figures, canvas, planRow.label, at.hourWidth, kLabelGap);
        PageKit kit{canvas, canvas, plan, figures, figures.rows, labels, page, at};
        // The hour lines of a plan's bar, which every plan page shows.
        DefineHourLines(canvas, at.Frame(), kit.planRow);
        // The plan's months, then each charted target's.
        const std::vector<MonthOfNights> months = MonthsOf(plan);
        const int pages = int(months.size() * (1 + figures.charted.size()));
        int pageNumber = 0;
        for (std::size_t chart = 0; chart <= figures.charted.size(); ++chart) {
            const std::size_t target = chart - 1;
            for (const MonthOfNights& month : months) {
                DrawMonth(kit, month, chart == 0 ? nullptr : &target, ++pageNumber, pages);
                cairo_show_page(cr.get());
                Check(cairo_status(cr.get()));
            }
        }
        cairo_surface_finish(surface.get());
        Check(cairo_surface_status(surface.get()));
    }
    return bytes;
}

}  // namespace vesperin
