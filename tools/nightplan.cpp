// nightplan: the night-by-night plan from the files of moonrise and sunrise.

#include "console/TerminalConsole.h"
#include "tools/Programs.h"

int main() {
    vesperin::TerminalConsole console;
    return vesperin::RunNightplan(console);
}
