#pragma once
// PLAN.PDF, the printable calendar: a page per month of the run, on A4 or
// letter paper, each with the month's rows as PLAN.SVG draws them (the sky,
// the moon, every event time, clock changes, midnight sun and polar night)
// and beside each row the night's dark hours, its moon-free dark hours and
// the moon's phase; then a page per month for each target that rises, with
// its altitude and limit over the nights' sky. Drawn with cairo.

#include <string>

#include "nights/NightPlan.h"
#include "outputs/ChartDrawing.h"
#include "outputs/PlanExports.h"

namespace vesperin {

inline constexpr const char* kPlanPdfFileName = "PLAN.PDF";

struct PageSize {
    double widthPoints = 0;
    double heightPoints = 0;
};
// A4 595 x 842 points, letter 612 x 792.
PageSize PageSizeOf(PaperSize paper);

// The bytes of PLAN.PDF on the paper given; `nowDayNumber` (UT) is its
// creation date, so that the bytes depend on the plan and the time alone.
std::string PlanPdf(const NightPlan& plan, PaperSize paper, double nowDayNumber);
// The same from the chart's figures, computed once for PLAN.SVG and PLAN.PDF.
std::string PlanPdf(const NightPlan& plan, const ChartFigures& figures, PaperSize paper, double nowDayNumber);

}  // namespace vesperin
