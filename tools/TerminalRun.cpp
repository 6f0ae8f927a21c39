#include "tools/TerminalRun.h"

#include <cstdlib>

#include "console/TerminalConsole.h"

namespace vesperin {

void RunOnTerminal(const std::function<int(Console& console, ShareThreads& helpers)>& program) {
    // Made before the console and never destroyed: std::exit ends the
    // process without unwinding this frame.
    ShareThreads helpers;
    int status = 0;
    {
        TerminalConsole console;
        status = program(console, helpers);
    }
    std::exit(status);
}

}  // namespace vesperin
