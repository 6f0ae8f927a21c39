#pragma once
// Values on evenly spaced nodes in time, read back at any instant between
// them by six-point Lagrange interpolation: the expensive positions are
// worked out once per node and each later sample costs a few multiplications.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vesperin {

// Nodes used for one interpolation: three on each side of the instant's interval.
inline constexpr int kInterpolationPoints = 6;

struct LagrangeWeights {
    int first = 0;  // index of the first of the six nodes
    std::array<double, kInterpolationPoints> w{};
};

// Weights of nodes first .. first + 5 at `time`, the instant lying between
// nodes first + 2 and first + 3. An instant closer than two and a half
// steps to either end of the grid is extrapolated from the six nodes at that
// end (less accurate; the grids are built with that margin).
// Given:   firstTime, time of node 0; inverseStep, nodes per day; count >= 6.
inline LagrangeWeights WeightsAt(double firstTime, double inverseStep, int count, double time) {
    const double u = (time - firstTime) * inverseStep;
    int base = int(std::floor(u));
    if (base < 2) base = 2;
    if (base > count - 4) base = count - 4;
    const double x = u - base;
    // Distances to nodes base-2 .. base+3 in steps.
    const double d[kInterpolationPoints] = {x + 2, x + 1, x, x - 1, x - 2, x - 3};
    // Reciprocals of the products of the other nodes' offsets, (j - k) for k != j.
    constexpr double kInverseDenominators[kInterpolationPoints] = {-1.0 / 120, 1.0 / 24, -1.0 / 12,
                                                                   1.0 / 12,   -1.0 / 24, 1.0 / 120};
    double before[kInterpolationPoints];
    double after[kInterpolationPoints];
    before[0] = 1;
    for (int j = 1; j < kInterpolationPoints; ++j) before[j] = before[j - 1] * d[j - 1];
    after[kInterpolationPoints - 1] = 1;
    for (int j = kInterpolationPoints - 2; j >= 0; --j) after[j] = after[j + 1] * d[j + 1];
    LagrangeWeights weights;
    weights.first = base - 2;
    for (int j = 0; j < kInterpolationPoints; ++j) weights.w[j] = before[j] * after[j] * kInverseDenominators[j];
    return weights;
}

// Coefficients of the six Lagrange polynomials on the offsets -2 .. 3 in
// powers of the offset: L_j(x) = sum over m of [j][m] x^m.
constexpr std::array<std::array<double, kInterpolationPoints>, kInterpolationPoints> LagrangePowers() {
    std::array<std::array<double, kInterpolationPoints>, kInterpolationPoints> powers{};
    for (int j = 0; j < kInterpolationPoints; ++j) {
        std::array<double, kInterpolationPoints> product{};
        product[0] = 1;
        double denominator = 1;
        for (int k = 0; k < kInterpolationPoints; ++k) {
            if (k == j) continue;
            // Multiply by (x - (k - 2)).
            const double root = k - 2;
            for (int m = kInterpolationPoints - 1; m > 0; --m) product[std::size_t(m)] = product[std::size_t(m - 1)] - root * product[std::size_t(m)];
            product[0] = -root * product[0];
            denominator *= j - k;
        }
        for (int m = 0; m < kInterpolationPoints; ++m) powers[std::size_t(j)][std::size_t(m)] = product[std::size_t(m)] / denominator;
    }
    return powers;
}
inline constexpr auto kLagrangePowers = LagrangePowers();

// N values per node.
template <int N>
struct NodeGrid {
    using Polynomial = std::array<double, kInterpolationPoints>;

    double firstTime = 0;  // Julian Date UT of node 0
    double step = 1;       // days
    std::vector<std::array<double, N>> nodes;
    // Each interval's interpolant as a polynomial in the fraction of a step,
    // interval i lying between nodes i + 2 and i + 3 (StartIntervals and
    // FitIntervals fill them once the nodes are set): a sample is then one
    // Horner sum a component.
    // Left unset until fitted, so that the threads fitting them are the first
    // to touch their memory.
    std::unique_ptr<std::array<Polynomial, N>[]> intervals;
    double inverseStep = 1;

    double TimeOf(int index) const { return firstTime + step * index; }
    LagrangeWeights Weights(double time) const { return WeightsAt(firstTime, 1 / step, int(nodes.size()), time); }
    // Components [begin, begin + count) at the weights' instant.
    template <int Count>
    std::array<double, Count> Values(const LagrangeWeights& weights, int begin) const {
        std::array<double, Count> out{};
        for (int j = 0; j < kInterpolationPoints; ++j) {
            const auto& node = nodes[std::size_t(weights.first + j)];
            for (int c = 0; c < Count; ++c) out[std::size_t(c)] += weights.w[std::size_t(j)] * node[std::size_t(begin + c)];
        }
        return out;
    }

    // The intervals made room for, then fitted in any order of neighbouring
    // runs [first, end) once every node is set.
    void StartIntervals() {
        inverseStep = 1 / step;
        intervals = std::make_unique_for_overwrite<std::array<Polynomial, N>[]>(std::size_t(IntervalCount()));
    }
    int IntervalCount() const { return std::max(int(nodes.size()) - 5, 0); }
    void FitIntervals(int first, int end) {
        for (std::size_t i = std::size_t(first); i < std::size_t(end); ++i) {
            std::array<Polynomial, N> fitted{};
            for (std::size_t j = 0; j < kInterpolationPoints; ++j) {
                const auto& node = nodes[i + j];
                for (std::size_t c = 0; c < N; ++c) {
                    for (std::size_t m = 0; m < kInterpolationPoints; ++m) {
                        fitted[c][m] += kLagrangePowers[j][m] * node[c];
                    }
                }
            }
            intervals[i] = fitted;
        }
    }

    // Components [begin, begin + count) at `time`, from the fitted intervals;
    // the same six-point interpolant as Values, extrapolated the same way
    // near the ends.
    template <int Count>
    std::array<double, Count> Interpolated(double time, int begin) const {
        const double u = (time - firstTime) * inverseStep;
        // Below node 2 the first interval serves, so truncation does for floor.
        int base = u < 2 ? 2 : int(u);
        const int last = IntervalCount() + 1;
        if (base > last) base = last;
        const double x = u - base;
        const auto& interval = intervals[std::size_t(base - 2)];
        std::array<double, Count> out{};
        for (int c = 0; c < Count; ++c) {
            const Polynomial& p = interval[std::size_t(begin + c)];
            double sum = p[kInterpolationPoints - 1];
            for (int m = kInterpolationPoints - 2; m >= 0; --m) sum = sum * x + p[std::size_t(m)];
            out[std::size_t(c)] = sum;
        }
        return out;
    }
};

}  // namespace vesperin
