#pragma once
// Every instant in a window at which a smooth function of time changes sign.
// Sampling is coarse where the function is far from zero (its rate bound says
// how far it may go), a sign change is refined by a safeguarded secant rule,
// and an interval in which the function could dip across zero and back (by
// its rate and curvature bounds) is searched for its turning point, so a
// short excursion across is found and a touch without a crossing is not.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vesperin {

// What the sky's functions are, relative to zero: above (positive) or not.
enum class DayState { Events, AlwaysUp, AlwaysDown };

struct Crossing {
    double time = 0;      // days (Julian Date UT for the sky)
    bool rising = false;  // above zero afterwards
};

struct CrossingSeries {
    bool aboveAtStart = false;
    std::vector<Crossing> crossings;  // in time order, rising and falling in turn
    DayState State() const {
        if (!crossings.empty()) return DayState::Events;
        return aboveAtStart ? DayState::AlwaysUp : DayState::AlwaysDown;
    }
};

// Bounds the function never exceeds in the window (per day, per day squared).
// The curvature bound need only hold where the function is near zero.
struct SearchBounds {
    double rate = 0;
    double curvature = 0;
};

// Sampling limits, days. The shortest step is the one at which a dip is
// looked for; the longest keeps a loose bound from skipping far.
inline constexpr double kSearchMinStepDays = 20.0 / 1440;
inline constexpr double kSearchMaxStepDays = 6.0 / 24;
// Instants are refined to this, days (0.1 s).
inline constexpr double kSearchToleranceDays = 0.1 / 86400;

namespace detail {

inline constexpr int kIterationLimit = 200;
// The dip test with a little room, for bounds that are met with equality.
inline constexpr double kBoundSlack = 1.01;

// An instant in [a, b] at which f changes sign, f(a) and f(b) being on the
// two sides (above meaning > 0). Illinois variant of the secant rule: each
// step stays inside the bracket, and a stale end has its value halved.
template <class F>
double RefineSignChange(const F& f, double a, double fa, double b, double fb) {
    if (fa == 0) return a;
    const bool aboveA = fa > 0;
    int kept = 0;  // the end that stayed in the last step: -1 a, +1 b
    for (int i = 0; i < kIterationLimit && b - a > kSearchToleranceDays; ++i) {
        double t = fb == fa ? (a + b) / 2 : b - fb * (b - a) / (fb - fa);
        if (!(t > a && t < b)) t = (a + b) / 2;
        // Never closer to an end than half the tolerance: once the estimate
        // has settled beside one end, the next step lands across the root and
        // closes the bracket (the same move as Brent's tolerance step).
        const double margin = kSearchToleranceDays / 2;
        if (b - a > 2 * margin) t = std::clamp(t, a + margin, b - margin);
        const double ft = f(t);
        if ((ft > 0) == aboveA) {
            a = t;
            fa = ft;
            if (kept == 1) fb /= 2;
            kept = 1;
        } else {
            b = t;
            fb = ft;
            if (kept == -1) fa /= 2;
            kept = -1;
        }
    }
    return (a + b) / 2;
}

// The turning point of f in [a, b] by golden section: the minimum when
// `minimum`, else the maximum.
template <class F>
double TurningPoint(const F& f, double a, double b, bool minimum) {
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    auto g = [&](double t) { return minimum ? f(t) : -f(t); };
    double x1 = b - ratio * (b - a);
    double x2 = a + ratio * (b - a);
    double g1 = g(x1);
    double g2 = g(x2);
    for (int i = 0; i < kIterationLimit && b - a > kSearchToleranceDays; ++i) {
        if (g1 < g2) {
            b = x2;
            x2 = x1;
            g2 = g1;
            x1 = b - ratio * (b - a);
            g1 = g(x1);
        } else {
            a = x1;
            x1 = x2;
            g1 = g2;
            x2 = a + ratio * (b - a);
            g2 = g(x2);
        }
    }
    return g1 < g2 ? x1 : x2;
}

}  // namespace detail

// Every crossing of each of N levels by g in [start, end), with the side of
// each level at the start: one pass of samples serves all the levels (the
// step is set by the nearest), so the Sun's horizon and a twilight altitude
// cost little more than one of them.
// Given:   g, a function of time (days); bounds on g valid on the window.
// Returns: per level, crossings in time order, alternating from aboveAtStart.
template <std::size_t N, class G>
std::array<CrossingSeries, N> FindLevelCrossings(const G& g, const std::array<double, N>& levels, double start,
                                                 double end, const SearchBounds& bounds) {
    std::array<CrossingSeries, N> series;
    std::array<bool, N> above{};
    double a = start;
    double ga = g(a);
    for (std::size_t i = 0; i < N; ++i) {
        series[i].aboveAtStart = ga - levels[i] > 0;
        above[i] = series[i].aboveAtStart;
    }
    auto add = [&](std::size_t i, double t, bool rising) {
        // A crossing that repeats the current side adds nothing; one at the
        // instant of the last, to the tolerance, cancels it (a touch at a sample).
        std::vector<Crossing>& list = series[i].crossings;
        if (t >= end || rising == above[i]) return;
        if (!list.empty() && t - list.back().time <= 2 * kSearchToleranceDays) {
            list.pop_back();
        } else {
            list.push_back({t, rising});
        }
        above[i] = rising;
    };
    while (a < end) {
        double nearest = std::fabs(ga - levels[0]);
        for (std::size_t i = 1; i < N; ++i) nearest = std::min(nearest, std::fabs(ga - levels[i]));
        const double reach = bounds.rate > 0 ? nearest / bounds.rate : kSearchMaxStepDays;
        const double b = std::min(end, a + std::clamp(reach, kSearchMinStepDays, kSearchMaxStepDays));
        const double gb = g(b);
        const double h = b - a;
        for (std::size_t i = 0; i < N; ++i) {
            const double level = levels[i];
            const auto f = [&](double t) { return g(t) - level; };
            const double fa = ga - level;
            const double fb = gb - level;
            if ((fa > 0) != (fb > 0)) {
                add(i, detail::RefineSignChange(f, a, fa, b, fb), fb > 0);
            } else if (std::fabs(fa) + std::fabs(fb) <= detail::kBoundSlack * bounds.rate * h &&
                       std::min(std::fabs(fa), std::fabs(fb)) <= detail::kBoundSlack * bounds.curvature * h * h / 8) {
                // Room to reach the level and come back within [a, b]: look at the turn.
                const bool fromAbove = fa > 0;
                const double turn = detail::TurningPoint(f, a, b, fromAbove);
                const double ft = f(turn);
                if (fromAbove ? ft < 0 : ft > 0) {
                    add(i, detail::RefineSignChange(f, a, fa, turn, ft), !fromAbove);
                    add(i, detail::RefineSignChange(f, turn, ft, b, fb), fromAbove);
                }
            }
        }
        a = b;
        ga = gb;
    }
    return series;
}

// Every sign change of f in [start, end), with the side at the start.
template <class F>
CrossingSeries FindCrossings(const F& f, double start, double end, const SearchBounds& bounds) {
    return FindLevelCrossings<1>(f, {0.0}, start, end, bounds)[0];
}

}  // namespace vesperin
