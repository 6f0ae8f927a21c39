#pragma once
// What a plan writes beside PLAN.TXT and PLAN.SVG, and on what paper: the
// files, not the nights (those are PlanOptions).

#include <string>

namespace vesperin {

// The paper of the printable calendar.
enum class PaperSize { A4, Letter };

struct PlanExports {
    bool csv = false;         // PLAN.CSV as well (and PLAN-TARGETS.CSV for targets)
    bool ics = false;         // PLAN.ICS as well
    bool icsMoonlit = false;  // calendar events for the usable moonlit spans too
    bool pdf = false;         // PLAN.PDF as well
    bool json = false;        // PLAN.JSON as well
    bool html = false;        // PLAN.HTML as well
    PaperSize paper = PaperSize::A4;
};

// "a4" or "letter".
const char* PaperSizeName(PaperSize paper);
// A paper size from its name, in either case; false for any other text.
bool ParsePaperSize(const std::string& name, PaperSize& paper);

}  // namespace vesperin
