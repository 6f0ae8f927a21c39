/*
 * Checks a typed ranking request into a job, then carries the job out. MakeBestJob settles the
 * site and run, then the filters, then the row count; RunBestJob hands that job to RankJob, which
 * reads the catalogue and solves the nights, and only then writes files and prints.
 */
#include "planning/BestJob.h"

#include <cstdio>

#include "files/EventTable.h"
#include "files/InitialFile.h"
#include "files/NearestNames.h"
#include "files/SafeFile.h"
#include "nights/SolvedNights.h"
#include "ranking/RankingText.h"
#include "targets/Target.h"

namespace vesperin {
namespace {

// BestJob::top starts from the same number in the header; change both together.
constexpr std::size_t kDefaultTop = 25;

}  // namespace

bool MakeBestJob(const PlanRequest& site, const BestRequest& request, std::chrono::system_clock::time_point now,
                 BestJob& job, std::string& usageError, RunError& fileError) {
    // Filled aside, so a refusal leaves the caller's job untouched.
    BestJob made;
    if (!MakePlanJob(site, now, made.plan, usageError, fileError)) return false;
    if (!CheckRankingFilter(request.filter, site.cataloguePaths, made.filter, usageError, fileError)) return false;
    if (request.top) {
        double top = 0;
        if (!RangeOption("--top", *request.top, 1, 100000, "1 to 100000", top, usageError)) return false;
        // The cast drops the fraction: 12.5 becomes 12, differs and is refused. It must follow the
        // range check, because a double too large for size_t has no defined conversion.
        if (top != double(std::size_t(top))) {
            usageError = "--top: '" + EchoedText(*request.top) + "' is not a whole number";
            return false;
        }
        made.top = std::size_t(top);
    } else {
        made.top = kDefaultTop;
    }
    made.perMonth = request.perMonth;
    made.csv = request.csv;
    made.targetsOut = request.targetsOut;
    made.cataloguePaths = site.cataloguePaths;
    job = std::move(made);
    return true;
}

bool RankJob(const PlanJob& job, const RankingFilter& filter, const std::vector<std::string>& cataloguePaths,
             Ranking& ranking, RunError& error) {
    Catalogue catalogue;
    // Loaded first, so an unreadable catalogue ends the run before the nights are solved.
    if (!LoadCatalogue(cataloguePaths, catalogue, error)) return false;
    // The nights as a plan solves them from its INITAL.DAT, without targets.
    PlanOptions options = job.options;
    options.targets.clear();
    const RunParameters run = AsFiled(job.parameters);
    const SolvedNights solved = SolveNights(run, EventTable{}, EventTable{}, options);
    ranking = RankObjects(solved, options, double(run.zoneHours), catalogue, filter);
    return true;
}

bool RunBestJob(Console& console, const BestJob& job, RunError& error) {
    Ranking ranking;
    if (!RankJob(job.plan, job.filter, job.cataloguePaths, ranking, error)) return false;
    // Each file whole, before anything is shown.
    const auto write = [&](const std::string& path, const std::string& content) {
        OutputFile file(path);
        file.Append(content);
        return file.Commit(error);
    };
    // The CSV is made from the whole ranking, the targets file from job.top as well. If the second
    // write fails, the first file has already been replaced.
    if (job.csv && !write(*job.csv, RankingCsv(ranking))) return false;
    if (job.targetsOut && !write(*job.targetsOut, RankingTargets(ranking, job.top))) return false;
    // The heading prefers the place found, then the site's own name, then its coordinates to two
    // decimals.
    std::string siteName = job.plan.placeFound.empty() ? job.plan.parameters.siteName : job.plan.placeFound;
    if (siteName.empty()) {
        char text[64];
        std::snprintf(text, sizeof text, "longitude %.2f, latitude %.2f", double(job.plan.parameters.longitude),
                      double(job.plan.parameters.latitude));
        siteName = text;
    }
    for (const std::string& line : RankingLines(ranking, siteName, job.top, job.perMonth)) console.WriteLine(line);
    return true;
}

}  // namespace vesperin
