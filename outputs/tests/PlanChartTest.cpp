// The chart's pieces: the sky shading of a night and text made safe for XML.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outputs/PlanChart.h"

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
    // Half a day into the window: 12 hours from the left end of the plot.
    EXPECT_NE(chart.find("class=\"clock-change\" x1=\"466\""), std::string::npos);
}

// The hour lines: 23 for a 24-hour row, drawn once and used by each such
// row; a 25-hour row (the clocks went back) draws its own, a 23-hour one its
// own 22.
TEST(PlanChartTest, HourLinesSharedByDayLongRows) {
    NightPlan run;
    PlanNight plain;
    plain.start = 100;
    plain.end = 101;
    PlanNight longer = plain;
    longer.end = 101 + 1.0 / 24;
    PlanNight shorter = plain;
    shorter.end = 101 - 1.0 / 24;
    run.nights = {plain, longer, plain, shorter};
    const std::string chart = PlanChart(run);
    const std::string step = "m28-16v16";
    const std::size_t shared = chart.find("<path id=\"hour-lines\" class=\"hours\" d=\"M158 0v16");
    ASSERT_NE(shared, std::string::npos);
    EXPECT_EQ(Count(chart.substr(shared, chart.find('>', shared) - shared), step), 22u);
    EXPECT_EQ(Count(chart, "<use href=\"#hour-lines\""), 2u);
    std::vector<std::size_t> ownSteps;
    for (std::size_t at = chart.find("<path class=\"hours\""); at != std::string::npos;
         at = chart.find("<path class=\"hours\"", at + 1)) {
        ownSteps.push_back(Count(chart.substr(at, chart.find('>', at) - at), step));
    }
    ASSERT_EQ(ownSteps.size(), 2u);
    EXPECT_GE(ownSteps[0], 23u);  // 24, and one on the end where the hours come out a hair over 25
    EXPECT_EQ(ownSteps[1], 21u);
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

}  // namespace
}  // namespace vesperin
