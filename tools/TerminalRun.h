#pragma once
// How a program's main runs its screens: on the terminal, with one set of
// helper threads for its rounds.

#include <functional>

#include "astro/Shares.h"
#include "console/Console.h"

namespace vesperin {

// Runs `program` on a terminal console with helper threads and ends the
// process with its exit status. The console is closed (its output flushed,
// the terminal restored) first; the helpers stay parked until the process
// ends, which is a fifth of a millisecond sooner than joining them.
[[noreturn]] void RunOnTerminal(const std::function<int(Console& console, ShareThreads& helpers)>& program);

}  // namespace vesperin
