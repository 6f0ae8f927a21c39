// moonrise: the set-up dialog, then the moon's events for every date of the run.

#include "console/DirectoryListing.h"
#include "console/TerminalConsole.h"
#include "tools/Programs.h"

int main() {
    vesperin::TerminalConsole console;
    vesperin::FileSystemLister lister;
    return vesperin::RunMoonrise(console, lister);
}
