#pragma once
// What a night plan is asked for: how its nights are made, on which clock,
// and which files beside PLAN.TXT and PLAN.SVG.

#include <optional>
#include <string>

#include "civil/CivilZone.h"
#include "ephemeris/SkyEvents.h"

namespace vesperin {

// The paper of the printable calendar.
enum class PaperSize { A4, Letter };

struct PlanOptions {
    // The events as MOON.DAT and SUN.DAT hold them, in the files' zone, with
    // astronomical twilight: the classic printout.
    bool asFiled = false;
    // The sun's centre altitude that ends twilight.
    TwilightKind twilight = TwilightKind::Astronomical;
    // A zone's civil time instead of the files' zone: each window runs from
    // civil noon to civil noon, 23 or 25 hours on a night the clocks change.
    std::optional<CivilZone> civilZone;
    bool csv = false;  // PLAN.CSV as well
    bool ics = false;  // PLAN.ICS as well
    bool pdf = false;  // PLAN.PDF as well
    PaperSize paper = PaperSize::A4;
};

// A twilight kind from its name (TwilightKindName); false for any other text.
bool ParseTwilightKind(const std::string& name, TwilightKind& kind);

// "a4" or "letter".
const char* PaperSizeName(PaperSize paper);
// A paper size from its name, in either case; false for any other text.
bool ParsePaperSize(const std::string& name, PaperSize& paper);

}  // namespace vesperin
