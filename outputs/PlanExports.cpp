/*
 * Maps a paper size to its lower-case name and back; the parser compares against PaperSizeName, so
 * both directions share one spelling.
 */
#include "outputs/PlanExports.h"

namespace vesperin {

const char* PaperSizeName(PaperSize paper) { return paper == PaperSize::Letter ? "letter" : "a4"; }

bool ParsePaperSize(const std::string& name, PaperSize& paper) {
    // "A4" as it is printed on the packet.
    std::string lower = name;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    for (PaperSize candidate : {PaperSize::A4, PaperSize::Letter}) {
        if (lower == PaperSizeName(candidate)) {
            paper = candidate;
            return true;
        }
    }
    // An unknown name leaves the caller's paper untouched.
    return false;
}

}  // namespace vesperin
