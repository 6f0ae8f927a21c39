#include "astro/Shares.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace vesperin {
namespace {

constexpr int kMostThreads = 4;

}  // namespace

int DefaultShareThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(int(cores), 1, kMostThreads);
}

void InShares(int count, int threads, const std::function<void(int first, int end)>& work) {
    const int shares = threads > 0 ? threads : DefaultShareThreads();
    const auto shareStart = [count, shares](int share) { return int(long(count) * share / shares); };
    std::vector<std::jthread> helpers;
    helpers.reserve(std::size_t(shares - 1));
    int ownFirst = shareStart(shares - 1);
    for (int share = 0; share + 1 < shares; ++share) {
        try {
            helpers.emplace_back(work, shareStart(share), shareStart(share + 1));
        } catch (const std::system_error&) {
            ownFirst = shareStart(share);  // no thread to be had: the rest on this one
            break;
        }
    }
    work(ownFirst, count);
}

}  // namespace vesperin
