// The plan's options checked: one number rule for every option, and each
// refusal naming its option.

#include "planning/OptionChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace vesperin {
namespace {

// Uses --extinction as the sample option. Its range includes zero, so "0" tests the number rule
// without meeting a range refusal.
TEST(OptionChecks, NumbersOfOneRule) {
    const struct {
        const char* text;
        bool taken;
        double value;
    } cases[] = {
        {"0.1", true, 0.1},
        {"+0.1", true, 0.1},
        {".5", true, 0.5},
        {"1.", true, 1},
        {"1e-1", true, 0.1},
        {"2E0", true, 2},
        {"0", true, 0},
        {" 0.1", false, 0},  // blanks are no part of a number
        {"0.1 ", false, 0},
        {"0x1", false, 0},   // nor hexadecimal
        {"nan", false, 0},
        {"inf", false, 0},
        {"1e400", false, 0},  // beyond a double
        {"", false, 0},
        {".", false, 0},
        {"1e", false, 0},
        {"1,5", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so that a value taken in one row cannot hide a failure in the next.
        TypedPlanOptions typed;
        typed.extinction = c.text;
        PlanOptions options;
        PlanExports exports;
        std::string refusal;
        EXPECT_EQ(CheckPlanOptions(typed, options, exports, refusal), c.taken) << refusal;
        if (c.taken) {
            // Compares exactly, without a tolerance: "0.1", "+0.1" and "1e-1" must all give the
            // same double as the literal 0.1.
            EXPECT_EQ(options.sky.extinction, c.value);
        } else {
            // "inf" and "1e400" must be refused as no number, not as a number outside the range.
            EXPECT_EQ(refusal, "--extinction: '" + std::string(c.text) + "' is not a number");
            EXPECT_EQ(options.sky.extinction, SkyConditions{}.extinction);  // left as it was
        }
    }
}

TEST(OptionChecks, EachValueInItsRange) {
    // Gives back the refusal so that each case below is one comparison. It uses EXPECT_FALSE
    // because gtest's ASSERT macros need a function that returns nothing.
    const auto refused = [](void (*put)(TypedPlanOptions&)) {
        TypedPlanOptions typed;
        put(typed);
        PlanOptions options;
        PlanExports exports;
        std::string refusal;
        EXPECT_FALSE(CheckPlanOptions(typed, options, exports, refusal));
        return refusal;
    };
    // Values just past one end of their range: 2.01 above 2, 14.9 below 15 and -0.1 below 0. The
    // message repeats the number as it was typed.
    EXPECT_EQ(refused([](TypedPlanOptions& t) { t.extinction = "2.01"; }),
              "--extinction: 2.01 is outside 0 to 2 magnitudes per airmass");
    EXPECT_EQ(refused([](TypedPlanOptions& t) { t.darkSky = "14.9"; }),
              "--dark-sky: 14.9 is outside 15 to 23 magnitudes");
    EXPECT_EQ(refused([](TypedPlanOptions& t) { t.moonBrightening = "-0.1"; }),
              "--moon-brightening: -0.1 is outside 0 to 10 magnitudes");
    const std::string avoidance = "' is not DIST,WIDTH (degrees up to 180, days up to 30), e.g. 15,6";
    // One message covers every fault. "0,6" and "15,0" show that both parts must be above zero,
    // and 180.5 and 30.5 pass the upper limits. The others are malformed: a part missing or one
    // too many, a blank, a trailing letter, or nan.
    for (const char* text : {"", "0,6", "15,0", "180.5,6", "15,30.5", "15", "15,6x", "15, 6", ",6", "15,6,1", "nan,6"}) {
        TypedPlanOptions typed;
        typed.moonAvoidance = text;
        PlanOptions options;
        PlanExports exports;
        std::string refusal;
        EXPECT_FALSE(CheckPlanOptions(typed, options, exports, refusal)) << text;
        EXPECT_EQ(refusal, "--moon-avoidance: '" + std::string(text) + avoidance);
        EXPECT_FALSE(options.moonAvoidance);
    }
    EXPECT_EQ(refused([](TypedPlanOptions& t) { t.twilight = "dusk"; }),
              "--twilight: 'dusk' is none of astronomical, nautical, civil");
    EXPECT_EQ(refused([](TypedPlanOptions& t) { t.paper = "legal"; }), "--paper: 'legal' is none of a4, letter");
    EXPECT_EQ(refused([](TypedPlanOptions& t) { t.tz = "Mars/Olympus_Mons"; }),
              "--tz: no zone 'Mars/Olympus_Mons' in the tz database");
    // Wrong case and a missing letter still lead to a suggestion, while the Mars name above gets
    // none.
    EXPECT_EQ(refused([](TypedPlanOptions& t) { t.tz = "europe/berln"; }),
              "--tz: no zone 'europe/berln' in the tz database; did you mean Europe/Berlin?");
}

// Range ends belong to the range: 2 is the highest extinction, 15 the lowest sky magnitude, 0 the
// lowest brightening, and 180,30 the top of both avoidance parts.
TEST(OptionChecks, TakenValuesAndTheEdges) {
    TypedPlanOptions typed;
    typed.tz = "Europe/Berlin";
    typed.twilight = "nautical";
    typed.extinction = "2";
    typed.darkSky = "15";
    typed.moonBrightening = "0";
    typed.moonAvoidance = "180,30";
    // Taken with a capital, although the refusal lists the names in lower case.
    typed.paper = "Letter";
    PlanOptions options;
    PlanExports exports;
    std::string refusal;
    ASSERT_TRUE(CheckPlanOptions(typed, options, exports, refusal)) << refusal;
    ASSERT_TRUE(options.civilZone);
    EXPECT_EQ(options.civilZone->Name(), "Europe/Berlin");
    EXPECT_EQ(options.twilight, TwilightKind::Nautical);
    EXPECT_EQ(options.sky.extinction, 2);
    EXPECT_EQ(options.sky.darkZenithMagnitude, 15);
    EXPECT_EQ(options.moonBrighteningLimit, 0);
    // Asserted rather than expected, because the next lines dereference the optional.
    ASSERT_TRUE(options.moonAvoidance);
    EXPECT_EQ(options.moonAvoidance->distanceDegrees, 180);
    EXPECT_EQ(options.moonAvoidance->widthDays, 30);
    EXPECT_EQ(exports.paper, PaperSize::Letter);
}

// A typed value far longer than any is echoed cut short.
TEST(OptionChecks, ALongValueIsEchoedCutShort) {
    TypedPlanOptions typed;
    typed.tz = std::string(100000, 'E');
    PlanOptions options;
    PlanExports exports;
    std::string refusal;
    EXPECT_FALSE(CheckPlanOptions(typed, options, exports, refusal));
    // Of 100,000 letters the message keeps 60 and adds three dots. The exact match also shows that
    // no nearest name is suggested.
    EXPECT_EQ(refusal, "--tz: no zone '" + std::string(60, 'E') + "...' in the tz database");
}

}  // namespace
}  // namespace vesperin
