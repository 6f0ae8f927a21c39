#pragma once
// Values on evenly spaced nodes in time, read back at any instant between
// them by six-point Lagrange interpolation: the expensive positions are
// worked out once per node and each later sample costs a few multiplications.

#include <array>
#include <cmath>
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

// Nodes of one plain struct of doubles. The struct comes with
//   void AddWeighted(Node& sum, double weight, const Node& node);
// adding weight times each of the node's numbers to the sum's.
template <class Node>
struct NodeGrid {
    double firstTime = 0;  // Julian Date UT of node 0
    double step = 1;       // days
    std::vector<Node> nodes;

    double TimeOf(int index) const { return firstTime + step * index; }

    // The node's numbers at `time`, each the weighted sum of its six neighbours'.
    Node At(double time) const {
        const LagrangeWeights weights = WeightsAt(firstTime, 1 / step, int(nodes.size()), time);
        Node sum{};
        for (int j = 0; j < kInterpolationPoints; ++j) {
            AddWeighted(sum, weights.w[std::size_t(j)], nodes[std::size_t(weights.first + j)]);
        }
        return sum;
    }
};

}  // namespace vesperin
