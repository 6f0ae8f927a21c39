#pragma once
// Work over a run of independent items split into neighbouring shares, one
// thread each: the dates of a run, the nodes of an ephemeris, the nights of
// a plan. Each item takes a few microseconds and there are hundreds, so a
// handful of threads is plenty and more would cost more to start than they
// give back.

#include <functional>

namespace vesperin {

// Threads to take when none is asked for: the machine's cores, at most four.
int DefaultShareThreads();

// Calls work(first, end) for neighbouring shares covering [0, count), on
// `threads` threads (0: the default), and returns when all are done. The
// last share runs on the calling thread; where no thread can be started,
// the calling thread takes the rest. The number of threads and of calls
// does not depend on `count`.
void InShares(int count, int threads, const std::function<void(int first, int end)>& work);

}  // namespace vesperin
