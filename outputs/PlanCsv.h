#pragma once
// PLAN.CSV: the plan for spreadsheets and scripts (RFC 4180: a header row,
// fields separated by commas, quoted where they must be, lines ended by CR LF).
// One row per night, in the form a spreadsheet reads as its own: the date and
// the hours the clock is ahead of UT at the night's start; each event in a cell of its own as a
// local date and time ("2024-03-30 18:38"; a second moonrise of a night in
// "moonrise_2", and so for each kind, there on every plan); the markers of what holds all night; the moon's illuminated
// percentage; the moon-free dark minutes; the longest moon-free dark span; a
// change of the clocks as they show it ("2024-10-27 03:00 -> 02:00 +01:00":
// later times carry the new offset; in a repeated hour either); and
// the site and the twilight kind, on every row.

#include <string>
#include <vector>

#include "nights/NightPlan.h"
#include "outputs/PlanSettings.h"

namespace vesperin {

inline constexpr const char* kPlanCsvFileName = "PLAN.CSV";

// An event's column, its name in PLAN.JSON too: "sunset", "twilight_ends",
// "moonrise", "moonset", "twilight_starts", "sunrise".
const char* EventName(EventCode code);

// A field as RFC 4180 writes it: in double quotes, its quotes doubled, when
// it holds a comma, a quote or a line end. No text becomes a formula: a
// field that starts with =, +, -, @, a tab or a carriage return gets a
// leading ' (numbers such as "-7" or "-105.5" stay as they are).
std::string CsvField(const std::string& text);

// The plan's settings (PlanSettings) as both spreadsheets give them after
// the twilight column, which is the twilight's.
std::vector<PlanSetting> CsvSettings(const NightPlan& plan);

// A row of fields, lines ended by CR LF.
std::string CsvRow(const std::vector<std::string>& fields);
// The same fields (each by CsvField's rule), comma-separated, added to
// `text` without a line end: a part of a row.
void AppendCsvCells(std::string& text, const std::vector<std::string>& fields);
// An instant on the plan's clock as a spreadsheet reads a date and time:
// "2024-03-30 18:38".
std::string SheetTime(const NightPlan& plan, double dayNumber);
// Hours ahead of UT as a number a spreadsheet reads: "1", "-7", "5.75".
std::string OffsetHours(int minutes);

std::string PlanCsv(const NightPlan& plan);

}  // namespace vesperin
