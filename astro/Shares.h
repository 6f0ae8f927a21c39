#pragma once
// Work over a run of independent items split into neighbouring shares that
// a few threads work: the dates of a run, the nodes of an ephemeris, the
// nights of a plan. Each item takes a few microseconds and there are
// hundreds, so a handful of threads is plenty and more would cost more to
// start than they give back.

#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace vesperin {

// Threads to take when none is asked for: the machine's cores, at most six
// (more gave nothing on the development machine's 15).
int DefaultShareThreads();

using ShareWork = std::function<void(int first, int end)>;

// Helper threads kept for the several rounds of share work of one program:
// starting a thread costs some sixty microseconds, waking a waiting one a
// few tens. The helpers start in the first round, working it as they come;
// a set that never runs a round starts none.
class ShareThreads {
public:
    // `threads` threads for each round, the calling one among them (0: the
    // default), so threads - 1 helpers; fewer where the system gives no
    // more, and with none the calling thread does all the work.
    explicit ShareThreads(int threads = 0);
    ~ShareThreads();
    ShareThreads(const ShareThreads&) = delete;
    ShareThreads& operator=(const ShareThreads&) = delete;

    // One round: work(first, end) for neighbouring shares covering [0, count),
    // as many shares whatever the count (some may be empty), worked in any
    // order; returns when all are done, with the first exception a share threw.
    void Run(int count, const ShareWork& work);
    // The same, with `meanwhile` run on the calling thread once the helpers
    // have started (before the shares where there is none); the caller then
    // joins the shares. An exception of `meanwhile` comes first.
    void Run(int count, const ShareWork& work, const std::function<void()>& meanwhile);

private:
    void StartHelpers();
    void Serve();
    void WorkPieces();

    int wanted_ = 0;  // helpers: to start in the first round, then started
    std::vector<std::jthread> helpers_;
    const ShareWork* work_ = nullptr;
    int count_ = 0;
    int pieces_ = 0;
    std::atomic<int> next_{0};
    std::atomic<unsigned> round_{0};
    std::atomic<int> pending_{0};
    std::atomic<bool> stopping_{false};
    std::exception_ptr failure_;
    std::atomic<bool> failed_{false};
};

// One round on the given helper threads, or where there are none on
// `threads` threads started for it (0: the default; 1: this thread alone)
// and joined before it returns. The number of threads and of calls does not
// depend on `count`.
void InShares(int count, ShareThreads* helpers, const ShareWork& work, int threads = 0);
inline void InShares(int count, int threads, const ShareWork& work) { InShares(count, nullptr, work, threads); }
// One round as ShareThreads::Run with `meanwhile`, on the given helpers or
// threads started for it.
void InSharesMeanwhile(int count, ShareThreads* helpers, const ShareWork& work, const std::function<void()>& meanwhile);

}  // namespace vesperin
