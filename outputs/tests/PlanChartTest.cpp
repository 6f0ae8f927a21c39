// The chart's pieces: the sky shading of a night and text made safe for XML.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outputs/HorizonPlot.h"
#include "outputs/PlanChart.h"
#include "outputs/SvgCanvas.h"
#include "outputs/TargetText.h"

namespace vesperin {
namespace {

TEST(PlanChartTest, SkyIsDarkWhereDarkDayWhereTheSunIsUpTwilightBetween) {
    Night night;
    night.sunUp = {{0, 4.5}, {19, 24}};  // sets 16:30, rises 07:00
    night.dark = {{6, 17.5}};             // 18:00 to 05:30
    const std::vector<SkySpan> spans = SkySpans(night);
    const std::vector<SkySpan> expected = {{{0, 4.5}, Sky::Day},
                                           {{4.5, 6}, Sky::Twilight},
                                           {{6, 17.5}, Sky::Dark},
                                           {{17.5, 19}, Sky::Twilight},
                                           {{19, 24}, Sky::Day}};
    ASSERT_EQ(spans.size(), expected.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].span.begin, expected[i].span.begin) << i;
        EXPECT_EQ(spans[i].span.end, expected[i].span.end) << i;
        EXPECT_EQ(spans[i].sky, expected[i].sky) << i;
    }

    Night polar;  // no sun, no darkness: twilight from noon to noon
    ASSERT_EQ(SkySpans(polar).size(), 1u);
    EXPECT_EQ(SkySpans(polar)[0].sky, Sky::Twilight);
}

// A 25-hour window (the clocks went back) is shaded to its end.
TEST(PlanChartTest, LongWindowShadedToItsEnd) {
    Night night;
    night.sunUp = {{0, 5}, {20, 25}};
    night.dark = {{7, 18}};
    const std::vector<SkySpan> spans = SkySpans(night, 25);
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.back().span.end, 25);
    EXPECT_EQ(spans.back().sky, Sky::Day);
}

TEST(PlanChartTest, LongTextWrappedAtBlanksOrCutWithAnEllipsis) {
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct {
        std::string text;
        std::size_t characters, lines;
        std::vector<std::string> wrapped;
    } cases[] = {
        {"Home", 10, 2, {"Home"}},
        {"Mill Creek north field", 10, 2, {"Mill Creek", "north fie" + ellipsis}},
        {"Mill Creek north", 10, 2, {"Mill Creek", "north"}},
        {"Mill Creek", 10, 1, {"Mill Creek"}},
        {"Mill Creek north", 10, 1, {"Mill Cree" + ellipsis}},
        {"Abcdefghijklmnop", 10, 2, {"Abcdefghij", "klmnop"}},
        // Characters, not bytes: each "ø" is two bytes.
        {"øøøøøøøøøøøø", 10, 1, {"øøøøøøøøø" + ellipsis}},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapText(c.text, c.characters, c.lines), c.wrapped) << c.text;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A night on which the clocks change is marked where they change, and the
// legend explains the mark; a run without a change has neither.
TEST(PlanChartTest, ClockChangeMarkedOnItsRow) {
    NightPlan run;
    run.run.siteName = "Test site";
    PlanNight plain;
    plain.start = 100;
    plain.end = 101;
    run.nights = {plain};
    EXPECT_EQ(Count(PlanChart(run), "clock-change"), 0u);
    EXPECT_EQ(Count(PlanChart(run), "Clocks change"), 0u);
    PlanNight changing = plain;
    changing.end = 101 + 1.0 / 24;  // 25 hours
    changing.clockChanges = {{100.5, 120, 60}};
    run.nights = {plain, changing};
    const std::string chart = PlanChart(run);
    EXPECT_EQ(Count(chart, "class=\"clock-change\""), 1u);
    EXPECT_EQ(Count(chart, "Clocks change"), 1u);
    // Half a day into the window the clock goes back from hour 12 of the
    // axis to hour 11: the box stands round the hour that comes twice.
    const std::size_t box = chart.find("class=\"clock-change\"");
    const std::size_t start = chart.rfind("<rect", box);
    EXPECT_EQ(chart.substr(start, chart.find(" y=", start) - start), "<rect x=\"438\"");
    EXPECT_NE(chart.substr(start, box - start).find("width=\"28\""), std::string::npos);
}

// The hour lines: 23, drawn once and used by every row, a row of 23 or 25
// hours too (its axis is the clock's 24 hours from noon).
TEST(PlanChartTest, HourLinesSharedByEveryRow) {
    NightPlan run;
    PlanNight plain;
    plain.start = 100;
    plain.end = 101;
    PlanNight longer = plain;
    longer.end = 101 + 1.0 / 24;
    longer.clockChanges = {{100.6, 120, 60}};
    PlanNight shorter = plain;
    shorter.end = 101 - 1.0 / 24;
    shorter.clockChanges = {{100.6, 60, 120}};
    run.nights = {plain, longer, plain, shorter};
    const std::string chart = PlanChart(run);
    const std::string step = "m28-16v16";
    const std::size_t shared = chart.find("<g id=\"hour-lines\">\n<path class=\"hours\" d=\"M158 0v16");
    ASSERT_NE(shared, std::string::npos);
    EXPECT_EQ(Count(chart.substr(shared, chart.find("/>", shared) - shared), step), 22u);
    EXPECT_EQ(Count(chart, "<use href=\"#hour-lines\""), 4u);
    EXPECT_EQ(Count(chart, "<path class=\"hours\""), 1u);  // the figure's alone
    // The hour the clocks skip is drawn as no sky at all.
    EXPECT_EQ(Count(chart, "class=\"skipped\""), 1u);
}

// A night of midnight sun or polar night has a mark of its own beside the
// date and its word among the times; the legend explains the marks the
// run has.
TEST(PlanChartTest, PolarNightsHaveAMarkOfTheirOwn) {
    NightPlan run;
    PlanNight plain;
    plain.start = 100;
    plain.end = 101;
    plain.night.events = {{EventCode::Sunset, 5}, {EventCode::Sunrise, 19}};
    PlanNight sun = plain;
    sun.night.events.clear();
    sun.night.noSunEvent = true;
    sun.night.sunUp = {{0, 24}};
    PlanNight dark = sun;
    dark.night.sunUp.clear();
    run.nights = {plain};
    EXPECT_EQ(Count(PlanChart(run), "midnight-sun"), 0u);
    EXPECT_EQ(Count(PlanChart(run), "polar-night"), 0u);
    run.nights = {plain, sun, sun, dark};
    const std::string chart = PlanChart(run);
    EXPECT_EQ(Count(chart, "class=\"midnight-sun\""), 3u);  // two rows and the legend
    EXPECT_EQ(Count(chart, "class=\"polar-night\""), 2u);
    EXPECT_EQ(Count(chart, ">Midnight sun<"), 1u);
    EXPECT_EQ(Count(chart, ">Polar night<"), 1u);
    EXPECT_EQ(Count(chart, ">midnight sun<"), 2u);
    EXPECT_EQ(Count(chart, ">polar night<"), 1u);
}

// Each target that rises has a chart of its own under its title, a row a
// night drawing the night's sky once for all of them; one that never rises
// has its title alone.
TEST(PlanChartTest, AChartForEachTargetThatRises) {
    NightPlan run;
    PlanNight plain;
    plain.start = 100;
    plain.end = 101;
    plain.night.dark = {{6, 18}};
    run.nights = {plain, plain, plain};
    EXPECT_EQ(Count(PlanChart(run), "sky-"), 0u);
    const auto target = [&](const char* label, TargetReach reach) {
        TargetPlan plan;
        plan.target.label = label;
        plan.reach = reach;
        plan.nights.resize(run.nights.size());
        return plan;
    };
    run.targets = {target("M 31", TargetReach::Reaches), target("Far south", TargetReach::NeverRises),
                   target("Pole star", TargetReach::AlwaysAbove)};
    const std::string chart = PlanChart(run);
    EXPECT_EQ(Count(chart, "<g class=\"target\""), 3u);
    for (const TargetPlan& t : run.targets) {
        EXPECT_EQ(Count(chart, "<g class=\"target\" data-label=\"" + t.target.label + "\">"), 1u) << t.target.label;
        EXPECT_EQ(Count(chart, "class=\"target-title\">" + TargetTitle(t) + "<"), 1u) << t.target.label;
    }
    EXPECT_EQ(Count(chart, "<g class=\"target-night\""), 6u);
    EXPECT_EQ(Count(chart, "<g class=\"night\""), 3u);
    for (const char* sky : {"sky-0", "sky-1", "sky-2"}) {
        EXPECT_EQ(Count(chart, std::string("<g id=\"") + sky + "\">"), 1u) << sky;
        EXPECT_EQ(Count(chart, std::string("<use href=\"#") + sky + "\""), 2u) << sky;
    }
    EXPECT_EQ(Count(chart, "<path class=\"limit\""), 6u);
}

// A page shows the plan's rows of a month and each target's apart: each
// drawing holds its own month's rows and skies, and one target at most.
TEST(PlanChartTest, AMonthsNightsAndEachTargetsMonthDrawnApart) {
    NightPlan run;
    for (const CivilDate date : {CivilDate{2024, 1, 30}, CivilDate{2024, 1, 31}, CivilDate{2024, 2, 1}}) {
        PlanNight night;
        night.start = 100 + double(run.nights.size());
        night.end = night.start + 1;
        night.night.date = date;
        night.night.dark = {{6, 18}};
        run.nights.push_back(night);
    }
    for (const char* label : {"M 31", "M 42"}) {
        TargetPlan target;
        target.target.label = label;
        target.nights.resize(run.nights.size());
        run.targets.push_back(target);
    }
    const ChartFigures figures = ChartFiguresOf(run);
    ASSERT_EQ(MonthsOf(run).size(), 2u);

    const std::string nights = NightsMonthChart(run, figures, 0);
    EXPECT_EQ(Count(nights, "<g class=\"night\""), 2u);
    EXPECT_EQ(Count(nights, "data-date=\"2024-02-01\""), 0u);
    EXPECT_EQ(Count(nights, "<g class=\"target\""), 0u);
    EXPECT_EQ(Count(nights, "sky-"), 0u);

    const std::string target = TargetMonthChart(run, figures, 1, 1);
    EXPECT_EQ(Count(target, "<g class=\"target\" data-label=\"M 42\">"), 1u);
    EXPECT_EQ(Count(target, "data-label=\"M 31\""), 0u);
    EXPECT_EQ(Count(target, "<g class=\"night\""), 0u);
    EXPECT_EQ(Count(target, "<g class=\"target-night\" data-date=\"2024-02-01\">"), 1u);
    EXPECT_EQ(Count(target, "<g class=\"target-night\""), 1u);
    // The sky of its one night, none of the other month's.
    EXPECT_EQ(Count(target, "<g id=\"sky-2\">"), 1u);
    EXPECT_EQ(Count(target, "<g id=\"sky-"), 1u);
}

TEST(PlanChartTest, TextIsMadeSafeForXml) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"Mill Creek, north field", "Mill Creek, north field"},
        {"A&B <\"x\"> 'y'", "A&amp;B &lt;&quot;x&quot;&gt; &apos;y&apos;"},
        {"Troms\xC3\xB8", "Troms\xC3\xB8"},                   // UTF-8 kept
        {"Troms\xF8", "Troms\xEF\xBF\xBD"},                    // Latin-1 byte replaced
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // cut sequence
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"tab\tbell\a", "tab\tbell"},
    };
    for (const auto& c : cases) EXPECT_EQ(XmlEscape(c.text), c.escaped) << c.text;
}

// One month of the chart as a document of its own: that month's rows of
// the plan and of each target, and the figures they use.
TEST(PlanChartTest, AMonthDrawnAlone) {
    NightPlan run;
    run.run.siteName = "Test site";
    PlanNight night;
    night.night.dark = {{6, 18}};
    for (int day : {30, 31, 1, 2, 3}) {
        night.night.date = {2024, day >= 30 ? 1 : 2, day};
        night.start = night.end;
        night.end = night.start + 1;
        run.nights.push_back(night);
    }
    TargetPlan target;
    target.target.label = "M 31";
    target.reach = TargetReach::Reaches;
    target.nights.resize(run.nights.size());
    run.targets = {target};
    const ChartFigures figures = ChartFiguresOf(run);
    ASSERT_EQ(MonthsOf(run).size(), 2u);
    const std::string february = PlanMonthChart(run, figures, 1);
    EXPECT_EQ(february.rfind("<?xml", 0), 0u);
    EXPECT_EQ(Count(february, "<g class=\"night\""), 3u);
    EXPECT_EQ(Count(february, "<g class=\"target-night\""), 3u);
    EXPECT_EQ(Count(february, "data-date=\"2024-01-"), 0u);
    EXPECT_EQ(Count(february, ">February 2024<"), 2u);  // over the plan's rows and the target's
    EXPECT_EQ(Count(february, ">January 2024<"), 0u);
    for (const char* used : {"hour-lines", "target-hour-lines", "sky-2", "over-sky-2"}) {
        EXPECT_EQ(Count(february, std::string("<g id=\"") + used + "\">"), 1u) << used;
    }
    EXPECT_EQ(Count(february, "<g id=\"sky-1\">"), 0u);  // January's
    // The whole chart holds both months.
    EXPECT_EQ(Count(PlanChart(run, figures), "<g class=\"night\""), 5u);
}

}  // namespace
}  // namespace vesperin

namespace vesperin {
namespace {

// A step whose second number rounds to zero from below is written "0" and
// keeps the blank before it: "m24.07 0", not "m24.070".
TEST(SvgCanvasSteps, ASecondNumberRoundedToZeroKeepsItsBlank) {
    SvgCanvas canvas({11, Face::Plain, {}, Align::Left}, {}, {});
    canvas.Segments({{{0, 0}, {1, 2}}, {{25.07, 1.999}, {26, 3}}}, {{}, 1}, {});
    const std::string body = canvas.TakeBody();
    EXPECT_NE(body.find("m24.07 0l"), std::string::npos) << body;
}

// The horizon's plot: the hidden sky as strokes from the rim to the
// profile's altitude (a wall of 45 degrees over the east), and from the
// zenith to its upper limit.
TEST(HorizonPlotTest, StrokesReachTheProfile) {
    SvgCanvas canvas({11, Face::Plain, {}, Align::Left}, {}, {});
    const HorizonProfile profile =
        MakeHorizonProfile("yard", {{0, 0, {}}, {80, 0, {}}, {80, 45, {}}, {100, 45, {}}, {100, 0, 60.0}});
    DrawHorizonPlot(canvas, profile, 100, 100, 90, {8, Face::Plain, {}, Align::Left});
    const std::string svg = canvas.TakeBody();
    const std::size_t hatch = svg.find("class=\"horizon-hidden\" d=\"M");
    ASSERT_NE(hatch, std::string::npos) << svg;
    // The first stroke is at azimuth 81 degrees, the wall's first of every
    // 3: from the rim, 100 + 90 (sin 81, -cos 81) = (188.89, 85.92), in by
    // half the radius to 45 degrees.
    EXPECT_EQ(svg.substr(hatch + 26, 26), "M188.89 85.92l-44.45 7.04m") << svg.substr(hatch, 80);
    EXPECT_NE(svg.find("<g class=\"horizon-plot\">"), std::string::npos);
    for (const char* compass : {">N<", ">E<", ">S<", ">W<"}) EXPECT_NE(svg.find(compass), std::string::npos);
}

}  // namespace
}  // namespace vesperin
