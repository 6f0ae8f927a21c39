#include "outputs/PlanFiles.h"

#include "outputs/PlanCalendar.h"
#include "outputs/PlanChart.h"
#include "outputs/PlanCsv.h"
#include "outputs/PlanHtml.h"
#include "outputs/PlanJson.h"
#include "outputs/PlanPdf.h"
#include "outputs/PlanText.h"
#include "outputs/TargetCsv.h"

namespace vesperin {
namespace {

OutputFile WholeFile(const char* name, const std::string& content) {
    OutputFile file(name);
    file.Append(content);
    return file;
}

}  // namespace

void StagePlanFiles(const NightPlan& plan, const std::vector<std::string>& lines, double nowDayNumber,
                    FileSet& files) {
    files.Add(WholeFile(kPlanTextFileName, PlanText(plan, lines)));
    files.Add(WholeFile(kPlanChartFileName, PlanChart(plan)));
    if (plan.options.csv) files.Add(WholeFile(kPlanCsvFileName, PlanCsv(plan)));
    else files.Remove(kPlanCsvFileName);
    if (plan.options.csv && !plan.targets.empty()) files.Add(WholeFile(kTargetCsvFileName, TargetCsv(plan)));
    else files.Remove(kTargetCsvFileName);
    if (plan.options.ics) files.Add(WholeFile(kPlanCalendarFileName, PlanCalendar(plan, nowDayNumber)));
    else files.Remove(kPlanCalendarFileName);
    if (plan.options.pdf) files.Add(WholeFile(kPlanPdfFileName, PlanPdf(plan, nowDayNumber)));
    else files.Remove(kPlanPdfFileName);
    if (plan.options.json) files.Add(WholeFile(kPlanJsonFileName, PlanJson(plan)));
    else files.Remove(kPlanJsonFileName);
    if (plan.options.html) files.Add(WholeFile(kPlanHtmlFileName, PlanHtml(plan)));
    else files.Remove(kPlanHtmlFileName);
}

std::string PlanFileNames(const PlanOptions& options) {
    std::string names = std::string(kPlanTextFileName) + " and " + kPlanChartFileName;
    if (options.csv) names += std::string(", ") + kPlanCsvFileName;
    if (options.csv && !options.targets.empty()) names += std::string(", ") + kTargetCsvFileName;
    if (options.ics) names += std::string(", ") + kPlanCalendarFileName;
    if (options.pdf) names += std::string(", ") + kPlanPdfFileName;
    if (options.json) names += std::string(", ") + kPlanJsonFileName;
    if (options.html) names += std::string(", ") + kPlanHtmlFileName;
    return names;
}

}  // namespace vesperin
