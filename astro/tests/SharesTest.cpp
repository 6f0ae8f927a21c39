#include "astro/Shares.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vesperin {
namespace {

// Every item is worked exactly once, in neighbouring shares, whether the
// round has its own threads or the kept ones, over many rounds of one set;
// the kept threads cut every round into as many shares.
TEST(SharesTest, EveryItemOnceInNeighbouringShares) {
    ShareThreads kept(3);
    int keptCalls = -1;
    for (const int count : {0, 1, 2, 3, 5, 400}) {
        for (const int threads : {0, 1, 2, 4, 7, -1}) {
            SCOPED_TRACE(testing::Message() << count << " items, threads " << threads);
            std::vector<std::atomic<int>> worked(static_cast<std::size_t>(count));
            std::atomic<int> calls{0};
            const ShareWork work = [&](int first, int end) {
                ASSERT_LE(0, first);
                ASSERT_LE(first, end);
                ASSERT_LE(end, count);
                ++calls;
                for (int i = first; i < end; ++i) ++worked[std::size_t(i)];
            };
            if (threads < 0) {
                InShares(count, &kept, work);
                EXPECT_GE(calls, 3);
                if (keptCalls >= 0) {
                    EXPECT_EQ(calls, keptCalls);
                }
                keptCalls = calls;
            } else {
                InShares(count, threads, work);
            }
            for (int i = 0; i < count; ++i) EXPECT_EQ(worked[std::size_t(i)], 1) << i;
        }
    }
}

// A share that throws hands its exception to the caller once all are done;
// the threads stay usable for the next round.
TEST(SharesTest, AThrowingShareReachesTheCaller) {
    ShareThreads kept(4);
    std::atomic<int> done{0};
    std::atomic<int> failedShare{0};
    const ShareWork failing = [&](int first, int end) {
        if (first == 0) {
            failedShare = end;
            throw std::runtime_error("share failed");
        }
        done += end - first;
    };
    // Every other share is still worked.
    EXPECT_THROW(kept.Run(100, failing), std::runtime_error);
    EXPECT_GT(failedShare, 0);
    EXPECT_EQ(done, 100 - failedShare);
    EXPECT_THROW(InShares(100, 4, failing), std::runtime_error);

    std::atomic<int> total{0};
    kept.Run(10, [&](int first, int end) { total += end - first; });
    EXPECT_EQ(total, 10);
}

// What the caller does meanwhile runs on the calling thread, and the shares
// are all worked whether it returns or throws; its exception comes first.
TEST(SharesTest, MeanwhileOnTheCallingThread) {
    for (const int threads : {1, 3}) {
        ShareThreads kept(threads);
        std::atomic<int> total{0};
        const ShareWork work = [&](int first, int end) { total += end - first; };
        std::thread::id ranOn;
        kept.Run(100, work, [&] { ranOn = std::this_thread::get_id(); });
        EXPECT_EQ(ranOn, std::this_thread::get_id());
        EXPECT_EQ(total, 100);

        total = 0;
        EXPECT_THROW(kept.Run(100, work, [] { throw std::runtime_error("meanwhile failed"); }), std::runtime_error);
        EXPECT_EQ(total, 100);
        total = 0;
        InSharesMeanwhile(10, nullptr, work, [] {});
        EXPECT_EQ(total, 10);
    }
}

}  // namespace
}  // namespace vesperin
