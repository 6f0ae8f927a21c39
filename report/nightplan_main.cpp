// nightplan: the night-by-night plan from the files of moonrise and sunrise.

#include "console/TerminalConsole.h"
#include "report/NightPlan.h"

int main() {
    vesperin::TerminalConsole console;
    return vesperin::RunNightplan(console);
}
