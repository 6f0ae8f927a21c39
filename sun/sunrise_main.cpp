/*
 * Gives RunSunrise a terminal console and returns its result as exit status.
 */
#include "console/TerminalConsole.h"
#include "sun/SunRun.h"

int main() {
    vesperin::TerminalConsole console;
    return vesperin::RunSunrise(console);
}
