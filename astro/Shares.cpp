#include "astro/Shares.h"

#include <algorithm>
#include <system_error>

namespace vesperin {
namespace {

constexpr int kMostThreads = 4;

int ShareStart(int count, int shares, int share) { return int(long(count) * share / shares); }

}  // namespace

int DefaultShareThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(int(cores), 1, kMostThreads);
}

ShareThreads::ShareThreads(int threads) {
    const int wanted = threads > 0 ? threads : DefaultShareThreads();
    helpers_.reserve(std::size_t(std::max(wanted, 0)));
    for (int helper = 0; helper < wanted; ++helper) {
        try {
            helpers_.emplace_back([this, helper] { Serve(helper); });
        } catch (const std::system_error&) {
            break;  // the rounds share out over the threads there are
        }
    }
}

ShareThreads::~ShareThreads() {
    stopping_ = true;
    ++round_;
    round_.notify_all();
    for (std::jthread& helper : helpers_) helper.join();
}

void ShareThreads::Serve(int helper) {
    unsigned seen = 0;
    for (;;) {
        round_.wait(seen);
        seen = round_.load();
        if (stopping_) return;
        const int shares = int(helpers_.size());
        try {
            (*work_)(ShareStart(count_, shares, helper), ShareStart(count_, shares, helper + 1));
        } catch (...) {
            if (!failed_.exchange(true)) failure_ = std::current_exception();
        }
        if (pending_.fetch_sub(1) == 1) pending_.notify_one();
    }
}

// The calling thread only waits: a helper that the system has put on the
// calling thread's core would otherwise start its share only when the
// caller's share is done.
void ShareThreads::Run(int count, const ShareWork& work) {
    if (helpers_.empty()) {
        work(0, count);
        return;
    }
    work_ = &work;
    count_ = count;
    failed_ = false;
    failure_ = nullptr;
    pending_ = int(helpers_.size());
    ++round_;
    round_.notify_all();
    for (int left = pending_.load(); left != 0; left = pending_.load()) pending_.wait(left);
    if (failure_) std::rethrow_exception(failure_);
}

void InShares(int count, ShareThreads* helpers, const ShareWork& work, int threads) {
    if (helpers != nullptr) {
        helpers->Run(count, work);
        return;
    }
    if (threads == 1) {
        work(0, count);
        return;
    }
    ShareThreads started(threads);
    started.Run(count, work);
}

}  // namespace vesperin
