// The crossing search on made-up functions whose crossings are known by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "ephemeris/CrossingSolver.h"

namespace vesperin {
namespace {

constexpr double kSecond = 1.0 / 86400;
// Found instants against the hand-worked ones, days.
constexpr double kTimeTolerance = 0.1 * kSecond;

struct SolverCase {
    std::string name;
    std::function<double(double)> f;  // over the window [0, 1) days
    SearchBounds bounds;
    bool aboveAtStart;
    std::vector<Crossing> expected;  // worked out by hand from f
};

// One turn a day: f = cos(2 pi (t - c)) less a constant; rate <= 2 pi, curvature <= 4 pi^2.
constexpr SearchBounds kDaily = {kTwoPi, kTwoPi * kTwoPi};

std::function<double(double)> Peak(double centre, double level) {
    return [=](double t) { return std::cos(kTwoPi * (t - centre)) - level; };
}

std::vector<SolverCase> Cases() {
    const double half = 0.5 * kSecond;
    const double cosHalf = std::cos(kTwoPi * half);
    return {
        // sin(2 pi (t - c)) rises at c and falls at c + 0.5: c just after the
        // start (the next rise just past the end), and just before the middle.
        {"JustAfterStartAndJustPastEnd", [](double t) { return std::sin(kTwoPi * (t - 1e-6)); }, kDaily, false,
         {{1e-6, true}, {0.5 + 1e-6, false}}},
        {"FallingJustBeforeEnd", [](double t) { return std::sin(kTwoPi * (t - 0.5 + 1e-6)); }, kDaily, false,
         {{0.5 - 1e-6, true}, {1 - 1e-6, false}}},
        // Zero at the start and rising: below at the start, the rise at the start itself.
        {"ZeroAtStart", [](double t) { return std::sin(kTwoPi * t); }, kDaily, false, {{0, true}, {0.5, false}}},
        // Above zero for one second around 0.3: rises 0.5 s before, sets 0.5 s after.
        {"TwoCrossingsASecondApart", Peak(0.3, cosHalf), kDaily, false, {{0.3 - half, true}, {0.3 + half, false}}},
        // The mirror image: below zero for one second.
        {"DipOfOneSecond", [=](double t) { return cosHalf - std::cos(kTwoPi * (t - 0.7)); }, kDaily, true,
         {{0.7 - half, false}, {0.7 + half, true}}},
        // Reaches zero at 0.4 and turns back: no crossing, from below or from above.
        {"TouchFromBelow", Peak(0.4, 1), kDaily, false, {}},
        {"TouchFromAbove", [](double t) { return 1 - std::cos(kTwoPi * (t - 0.4)); }, kDaily, true, {}},
        {"AlwaysAbove", Peak(0.5, -1.5), kDaily, true, {}},
        {"AlwaysBelow", Peak(0.5, 1.5), kDaily, false, {}},
        // Five turns a day: rises at 0.2 k + 0.05 less acos(0.5) / (10 pi), sets as far after.
        {"FiveTurns", [](double t) { return std::cos(5 * kTwoPi * t - kTwoPi / 4) - 0.5; },
         {5 * kTwoPi, 25 * kTwoPi * kTwoPi}, false,
         [] {
             std::vector<Crossing> c;
             const double width = std::acos(0.5) / (5 * kTwoPi);
             for (int k = 0; k < 5; ++k) {
                 c.push_back({0.2 * k + 0.05 - width, true});
                 c.push_back({0.2 * k + 0.05 + width, false});
             }
             return c;
         }()},
    };
}

TEST(FindCrossings, MadeUpFunctions) {
    for (const SolverCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const CrossingSeries series = FindCrossings(c.f, 0.0, 1.0, c.bounds);
        EXPECT_EQ(series.aboveAtStart, c.aboveAtStart);
        ASSERT_EQ(series.crossings.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(series.crossings[i].time, c.expected[i].time, kTimeTolerance) << "crossing " << i;
            EXPECT_EQ(series.crossings[i].rising, c.expected[i].rising) << "crossing " << i;
        }
        EXPECT_EQ(series.State(), c.expected.empty()
                                      ? (c.aboveAtStart ? DayState::AlwaysUp : DayState::AlwaysDown)
                                      : DayState::Events);
    }
}

// The same function over windows that split it: each crossing lies in exactly
// one window, and each window starts on the side the last one ended.
TEST(FindCrossings, AdjacentWindowsShareNothing) {
    const auto f = [](double t) { return std::cos(5 * kTwoPi * t) - 0.3; };
    const SearchBounds bounds{5 * kTwoPi, 25 * kTwoPi * kTwoPi};
    const CrossingSeries whole = FindCrossings(f, 0.0, 1.0, bounds);
    std::vector<Crossing> joined;
    bool above = whole.aboveAtStart;
    for (double start = 0; start < 1; start += 0.125) {
        const CrossingSeries part = FindCrossings(f, start, start + 0.125, bounds);
        EXPECT_EQ(part.aboveAtStart, above) << "window at " << start;
        above = part.crossings.empty() ? part.aboveAtStart : part.crossings.back().rising;
        joined.insert(joined.end(), part.crossings.begin(), part.crossings.end());
    }
    ASSERT_EQ(joined.size(), whole.crossings.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
        EXPECT_NEAR(joined[i].time, whole.crossings[i].time, kTimeTolerance);
        EXPECT_EQ(joined[i].rising, whole.crossings[i].rising);
    }
}

}  // namespace
}  // namespace vesperin
