/*
 * Renders a plan's outputs into one FileSet, where each optional export is either added or staged
 * for removal. The chart figures are worked out once and handed to the SVG, the PDF and the page.
 * PlanFileNames repeats the same conditions in the same order, so a new export has to be put in
 * both functions.
 */
#include "outputs/PlanFiles.h"

#include "outputs/PlanCalendar.h"
#include "outputs/PlanChart.h"
#include "outputs/PlanCsv.h"
#include "outputs/PlanHtml.h"
#include "outputs/PlanJson.h"
#include "outputs/PlanPdf.h"
#include "outputs/PlanText.h"
#include "outputs/ScheduleText.h"
#include "outputs/TargetCsv.h"

namespace vesperin {
namespace {

OutputFile WholeFile(const char* name, std::string content) { return OutputFile(name, std::move(content)); }

}  // namespace

void StagePlanFiles(const NightPlan& plan, const PlanExports& exports, const std::vector<std::string>& lines,
                    double nowDayNumber, FileSet& files, const RunSchedule* schedule,
                    const PlanRanking* ranking) {
    // The text and the chart have no removal branch, because they are written for every plan.
    files.Add(WholeFile(kPlanTextFileName, PlanText(plan, lines)));
    // What the chart and the printable calendar both show, computed once.
    const ChartFigures figures = ChartFiguresOf(plan, schedule);
    files.Add(WholeFile(kPlanChartFileName, PlanChart(plan, figures)));
    if (exports.csv) files.Add(WholeFile(kPlanCsvFileName, PlanCsv(plan)));
    else files.Remove(kPlanCsvFileName);
    // With csv set but no targets, this takes the removal branch, so a target table left by an
    // earlier plan goes.
    if (exports.csv && !plan.targets.empty()) files.Add(WholeFile(kTargetCsvFileName, TargetCsv(plan)));
    else files.Remove(kTargetCsvFileName);
    if (exports.csv && schedule) files.Add(WholeFile(kScheduleCsvFileName, ScheduleCsv(plan, *schedule)));
    else files.Remove(kScheduleCsvFileName);
    if (exports.ics) files.Add(WholeFile(kPlanCalendarFileName, PlanCalendar(plan, exports, nowDayNumber, schedule)));
    else files.Remove(kPlanCalendarFileName);
    if (exports.pdf) files.Add(WholeFile(kPlanPdfFileName, PlanPdf(plan, figures, exports.paper, nowDayNumber)));
    else files.Remove(kPlanPdfFileName);
    if (exports.json) files.Add(WholeFile(kPlanJsonFileName, PlanJson(plan, schedule, ranking)));
    else files.Remove(kPlanJsonFileName);
    if (exports.html) files.Add(WholeFile(kPlanHtmlFileName, PlanHtml(plan, figures, schedule, ranking)));
    else files.Remove(kPlanHtmlFileName);
}

// scheduled has to agree with whether StagePlanFiles got a schedule, or the names differ from the
// files staged.
std::string PlanFileNames(const NightPlan& plan, const PlanExports& exports, bool scheduled) {
    // With csv and pdf and no targets or schedule: PLAN.TXT and PLAN.SVG, PLAN.CSV, PLAN.PDF.
    std::string names = std::string(kPlanTextFileName) + " and " + kPlanChartFileName;
    if (exports.csv) names += std::string(", ") + kPlanCsvFileName;
    if (exports.csv && !plan.targets.empty()) names += std::string(", ") + kTargetCsvFileName;
    if (exports.csv && scheduled) names += std::string(", ") + kScheduleCsvFileName;
    if (exports.ics) names += std::string(", ") + kPlanCalendarFileName;
    if (exports.pdf) names += std::string(", ") + kPlanPdfFileName;
    if (exports.json) names += std::string(", ") + kPlanJsonFileName;
    if (exports.html) names += std::string(", ") + kPlanHtmlFileName;
    return names;
}

}  // namespace vesperin
