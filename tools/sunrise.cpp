// sunrise: the sun's events for the run that moonrise set up in INITAL.DAT.

#include "console/TerminalConsole.h"
#include "tools/Programs.h"

int main() {
    vesperin::TerminalConsole console;
    return vesperin::RunSunrise(console);
}
