#include "astro/Shares.h"

#include <algorithm>
#include <system_error>

namespace vesperin {
namespace {

constexpr int kMostThreads = 6;
// Pieces of a round for each thread that works it.
constexpr int kPiecesPerThread = 4;

int ShareStart(int count, int shares, int share) { return int(long(count) * share / shares); }

}  // namespace

int DefaultShareThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(int(cores), 1, kMostThreads);
}

ShareThreads::ShareThreads(int threads)
    // The calling thread works each round with its helpers.
    : wanted_(std::max((threads > 0 ? threads : DefaultShareThreads()) - 1, 0)) {
    helpers_.reserve(std::size_t(wanted_));
}

// Starting a thread takes some sixty microseconds, so the helpers start in
// the first round, one after the other, and each works that round's pieces
// at once while the next is started.
void ShareThreads::StartHelpers() {
    for (int helper = 0; helper < wanted_; ++helper) {
        try {
            helpers_.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            // The rounds share out over the threads there are; this one
            // waits for no helper that never started.
            pending_ -= wanted_ - helper;
            break;
        }
    }
    wanted_ = int(helpers_.size());
}

ShareThreads::~ShareThreads() {
    stopping_ = true;
    ++round_;
    round_.notify_all();
    for (std::jthread& helper : helpers_) helper.join();
}

void ShareThreads::Serve() {
    unsigned seen = 0;
    for (;;) {
        round_.wait(seen);
        seen = round_.load();
        if (stopping_) return;
        WorkPieces();
        if (pending_.fetch_sub(1) == 1) pending_.notify_one();
    }
}

void ShareThreads::WorkPieces() {
    for (int piece = next_.fetch_add(1); piece < pieces_; piece = next_.fetch_add(1)) {
        try {
            (*work_)(ShareStart(count_, pieces_, piece), ShareStart(count_, pieces_, piece + 1));
        } catch (...) {
            if (!failed_.exchange(true)) failure_ = std::current_exception();
        }
    }
}

// The round is cut into more pieces than there are threads, and each thread,
// the caller's too, takes the next piece when it is done with one: a thread
// that the system holds back (another's core, a busy machine) then delays
// the round by one small piece, not by a whole share.
void ShareThreads::Run(int count, const ShareWork& work) { Run(count, work, {}); }

void ShareThreads::Run(int count, const ShareWork& work, const std::function<void()>& meanwhile) {
    // The shares are worked whatever `meanwhile` does.
    std::exception_ptr meanwhileFailure;
    auto runMeanwhile = [&] {
        if (!meanwhile) return;
        try {
            meanwhile();
        } catch (...) {
            meanwhileFailure = std::current_exception();
        }
    };
    const int helpers = wanted_;
    if (helpers == 0) {
        runMeanwhile();
        work(0, count);
        if (meanwhileFailure) std::rethrow_exception(meanwhileFailure);
        return;
    }
    work_ = &work;
    count_ = count;
    pieces_ = kPiecesPerThread * (helpers + 1);
    next_ = 0;
    failed_ = false;
    failure_ = nullptr;
    pending_ = helpers;
    ++round_;
    round_.notify_all();
    if (int(helpers_.size()) < helpers) StartHelpers();
    runMeanwhile();
    WorkPieces();
    for (int left = pending_.load(); left != 0; left = pending_.load()) pending_.wait(left);
    if (meanwhileFailure) std::rethrow_exception(meanwhileFailure);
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

void InSharesMeanwhile(int count, ShareThreads* helpers, const ShareWork& work, const std::function<void()>& meanwhile) {
    if (helpers != nullptr) {
        helpers->Run(count, work, meanwhile);
        return;
    }
    ShareThreads started;
    started.Run(count, work, meanwhile);
}

}  // namespace vesperin
