// vesperin plan's request made into a job: the default first night; the
// targets and their altitude, the catalogue read only for a name.

#include "planning/PlanJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;

// A site by coordinates on a fixed zone (hours east of UT as typed) or on a
// zone of the tz database.
PlanRequest SiteRequest(const std::string& longitude, const std::string& latitude, const std::string& zone,
                        const std::optional<std::string>& tz = std::nullopt) {
    // No start is set here, so MakePlanJob has to pick the first night from the instant it is
    // given; that choice is what the test below checks.
    PlanRequest request;
    request.longitude = longitude;
    request.latitude = latitude;
    request.zone = zone;
    // A case gives its zone either as hours in zone or as a tz name; the Berlin case leaves the
    // zone text empty so that Europe/Berlin alone decides.
    request.typedOptions.tz = tz;
    return request;
}

// The night in progress: before local noon the night that began the day
// before, from noon the coming one; hand-checked instants.
TEST(PlanJob, DefaultFirstNightIsTheNightInProgress) {
    // Local noon is the boundary and belongs to the coming night: 05:07 on June 11 in Tokyo still
    // gives June 10, while 03:00 UT, exactly 12:00 there, gives June 11. The Berlin case steps
    // back over a month and a year at once, from January 1, 2024 to December 31, 2023.
    const struct {
        const char* where;
        PlanRequest request;
        std::chrono::system_clock::time_point now;
        // Whole numbers of this size are exact in a float, so EXPECT_EQ can compare them without a
        // tolerance.
        float month, day, year;
    } cases[] = {
        // 2024-06-10 20:07 UT is 05:07 on June 11 in Tokyo (UT+9).
        {"Tokyo 05:07", SiteRequest("139.7", "35.7", "9"),
         sys_days(std::chrono::year(2024) / 6 / 10) + 20h + 7min, 6, 10, 2024},
        {"Tokyo 12:00", SiteRequest("139.7", "35.7", "9"),
         sys_days(std::chrono::year(2024) / 6 / 11) + 3h, 6, 11, 2024},
        // 2024-01-01 10:59 UT is 11:59 in Berlin: still New Year's Eve's night.
        {"Berlin 11:59", SiteRequest("13.4", "52.5", "", "Europe/Berlin"),
         sys_days(std::chrono::year(2024) / 1 / 1) + 10h + 59min, 12, 31, 2023},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        PlanJob job;
        std::string usage;
        RunError error;
        // A failed ASSERT leaves the whole test, not just this case, since the dates of a job that
        // was not made mean nothing. Both texts are streamed because a refusal may come through
        // either.
        ASSERT_TRUE(MakePlanJob(c.request, c.now, job, usage, error)) << usage << error.message;
        EXPECT_EQ(job.parameters.month, c.month);
        EXPECT_EQ(job.parameters.day, c.day);
        EXPECT_EQ(job.parameters.year, c.year);
    }
}

// The macro must expand to a string literal: the compiler joins it to the path beside it.
const std::vector<std::string> kCommitted = {VESPERIN_SOURCE_DIR "/targets/data/catalogue.tsv"};

// A site and dates that need nothing more, with the changes of a case.
PlanRequest Request(const std::function<void(PlanRequest&)>& change) {
    PlanRequest request;
    request.longitude = "-100";
    request.latitude = "40";
    request.zone = "-7";
    // With a start typed, the default first night is not needed, so the tests built on this
    // request pass {} (the clock's epoch) as the present instant.
    request.start = "1990-01-01";
    request.cataloguePaths = kCommitted;
    // Runs after the defaults are in place, so a case can replace any of them, cataloguePaths too.
    change(request);
    return request;
}

// Each request must give a job with exactly these labels and limits. A name comes back in the
// catalogue's form (M31 as M 31, Orion Nebula as M 42), while a place without a name is labelled
// with its coordinates as typed.
TEST(PlanJob, TargetsAndTheirAltitude) {
    const struct {
        const char* what;
        PlanRequest request;
        std::vector<std::string> labels;
        // Stays at 30 when only an airmass is given: that limit is carried in maxAirmass and not
        // turned into an altitude here. The values in the table are exact in binary, so they are
        // compared with EXPECT_EQ.
        double minAltitudeDegrees;
        std::optional<double> maxAirmass;
    } cases[] = {
        {"none: 30 degrees", Request([](PlanRequest&) {}), {}, 30, std::nullopt},
        {"names and places in the order --target, --ra and --dec",
         Request([](PlanRequest& r) {
             r.targets = {"M31", "Orion Nebula", "10.68 41.27"};
             r.rightAscension = "05:35:17";
             r.declination = "-05:23:28";
             // The blanks around the name must be gone from the label, which is expected as
             // Trapezium.
             r.targetName = "  Trapezium ";
             r.minAltitude = "45.5";
         }),
         {"M 31", "M 42", "10.68 41.27", "Trapezium"}, 45.5, std::nullopt},
        {"--ra and --dec without a name", Request([](PlanRequest& r) {
             r.rightAscension = "83.82";
             r.declination = "-5.39";
             r.maxAirmass = "2";
         }),
         {"83.82 -5.39"}, 30, 2.0},
        {"the edges", Request([](PlanRequest& r) { r.minAltitude = "0"; }), {}, 0, std::nullopt},
        {"the edges", Request([](PlanRequest& r) { r.minAltitude = "90"; }), {}, 90, std::nullopt},
        {"the edges", Request([](PlanRequest& r) { r.maxAirmass = "40"; }), {}, 30, 40.0},
        {"the edges", Request([](PlanRequest& r) { r.maxAirmass = "1"; }), {}, 30, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanJob job;
        std::string usage;
        RunError error;
        ASSERT_TRUE(MakePlanJob(c.request, {}, job, usage, error)) << usage << error.message;
        // Comparing the whole list checks the number and the order of the targets together, and an
        // empty list for the cases without any.
        std::vector<std::string> labels;
        for (const TargetPlace& place : job.options.targets) labels.push_back(place.label);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(job.options.minAltitudeDegrees, c.minAltitudeDegrees);
        EXPECT_EQ(job.options.maxAirmass, c.maxAirmass);
    }
    // The places themselves, J2000 radians: the catalogue's M 31 and the one typed.
    PlanJob job;
    std::string usage;
    RunError error;
    // Takes the second case by its index, so a case put in before it would change what is checked.
    // Its target 0 is M 31 and its target 3 the Trapezium of --ra and --dec.
    ASSERT_TRUE(MakePlanJob(cases[1].request, {}, job, usage, error));
    // The expected degrees have six decimals; half a unit of the last is about 0.9e-8 radians,
    // just inside the tolerance.
    EXPECT_NEAR(job.options.targets[0].rightAscensionRadians, 10.684792 * kDegreesToRadians, 1e-8);
    EXPECT_NEAR(job.options.targets[0].declinationRadians, 41.269056 * kDegreesToRadians, 1e-8);
    // The minus sign covers minutes and seconds too: -05:23:28 is -5.3911 degrees, where a sign on
    // the degrees alone would give -4.6089. The divisors are floating point because 23 / 60 in
    // integers is 0.
    EXPECT_NEAR(job.options.targets[3].declinationRadians, -(5 + 23 / 60.0 + 28 / 3600.0) * kDegreesToRadians, 1e-12);
}

// Bad arguments must be refused with a usage text that names the option at fault. The range cases
// sit just beyond the edges accepted above, such as 0.99 and 41 for an airmass of 1 to 40.
TEST(PlanJob, RefusedTargetsAndAltitudes) {
    const struct {
        PlanRequest request;
        // The beginning of the text expected; what follows it is not compared.
        const char* usage;
    } cases[] = {
        {Request([](PlanRequest& r) { r.targets = {"M 31", "M 311"}; }),
         "--target: no object 'M 311' in the catalogue; did you mean M 31, M 11?"},
        {Request([](PlanRequest& r) { r.targets = {""}; }), "--target: an empty target names no object"},
        {Request([](PlanRequest& r) { r.targets = {"12 95"}; }),
         "--target: '95' is no declination (+DD:MM:SS or decimal degrees, -90 to +90)"},
        {Request([](PlanRequest& r) { r.rightAscension = "24:00:00", r.declination = "0"; }),
         "--ra: '24:00:00' is no right ascension (HH:MM:SS, hours 0 to 23, or decimal degrees, 0 to 360)"},
        {Request([](PlanRequest& r) { r.rightAscension = "0", r.declination = "+90:00:01"; }),
         "--dec: '+90:00:01' is no declination (+DD:MM:SS or decimal degrees, -90 to +90)"},
        {Request([](PlanRequest& r) { r.rightAscension = "0"; }), "--ra and --dec go together"},
        {Request([](PlanRequest& r) { r.targetName = "x"; }), "--ra and --dec go together"},
        {Request([](PlanRequest& r) { r.rightAscension = "0", r.declination = "0", r.targetName = "a\nb"; }),
         "--target-name: control characters (line ends among them) cannot stand in the files"},
        {Request([](PlanRequest& r) { r.minAltitude = "95"; }), "--min-altitude: 95 is outside 0 to 90 degrees"},
        {Request([](PlanRequest& r) { r.minAltitude = "-0.5"; }), "--min-altitude: -0.5 is outside 0 to 90 degrees"},
        {Request([](PlanRequest& r) { r.minAltitude = "nan"; }), "--min-altitude: 'nan' is not a number"},
        {Request([](PlanRequest& r) { r.minAltitude = "30 deg"; }), "--min-altitude: '30 deg' is not a number"},
        {Request([](PlanRequest& r) { r.minAltitude = ""; }), "--min-altitude: '' is not a number"},
        {Request([](PlanRequest& r) { r.maxAirmass = "0.99"; }), "--max-airmass: 0.99 is outside 1 to 40"},
        {Request([](PlanRequest& r) { r.maxAirmass = "41"; }), "--max-airmass: 41 is outside 1 to 40"},
        {Request([](PlanRequest& r) { r.minAltitude = "20", r.maxAirmass = "2"; }),
         "--min-altitude and --max-airmass exclude each other"},
    };
    for (const auto& c : cases) {
        PlanJob job;
        std::string usage;
        RunError error;
        EXPECT_FALSE(MakePlanJob(c.request, {}, job, usage, error));
        // Cuts the text to the expected length before comparing. A shorter text is left whole by
        // substr and so fails.
        EXPECT_EQ(usage.substr(0, std::string(c.usage).size()), c.usage);
        // A bad argument is reported through usage alone; error is kept for files, as the next
        // test shows from the other side.
        EXPECT_EQ(error.message, "");
    }
}

// Places need no catalogue; a name, on the command line or in a file, does,
// and a catalogue that cannot be read is a file error.
TEST(PlanJob, TheCatalogueIsReadForNamesOnly) {
    testing::TemporaryDirectory folder;
    const std::string damaged = (folder.path() / "damaged.tsv").string();
    // The third line has two cells parted by one tab, which gives both the line number and the
    // cell count in the message expected below.
    testing::WriteWholeFile(damaged, "# objects: 1\n# messier: 0\nNGC 1\tgalaxy\n");
    const std::string list = (folder.path() / "list.txt").string();
    // M 45 is a name, so reading this list calls for the catalogue just as a name in --target
    // does.
    testing::WriteWholeFile(list, "# tonight\nM 45\n");
    const struct {
        const char* what;
        PlanRequest request;
        const char* fileError;  // empty when the job is made
    } cases[] = {
        {"places alone", Request([](PlanRequest& r) {
             // The path leads nowhere on purpose: the job can be made only if the catalogue is
             // never opened for targets given as places.
             r.cataloguePaths = {"/no/such/catalogue.tsv"};
             r.targets = {"05:35:17 -05:23:28"};
             r.rightAscension = "1", r.declination = "2";
         }),
         ""},
        {"a name", Request([](PlanRequest& r) {
             r.cataloguePaths = {"/no/such/catalogue.tsv"};
             r.targets = {"M 31"};
         }),
         "File not found"},
        {"a name in a file", Request([&](PlanRequest& r) {
             r.cataloguePaths = {"/no/such/catalogue.tsv"};
             // The list itself exists, so the missing file reported here is the catalogue.
             // Capturing by reference is sound because Request runs the change before it returns.
             r.targetsFile = list;
         }),
         "File not found"},
        {"a damaged catalogue", Request([&](PlanRequest& r) {
             r.cataloguePaths = {damaged};
             r.targets = {"M 31"};
         }),
         "Damaged catalogue in line 3 (2 cells where 10 belong)"},
        {"a file of targets not there", Request([&](PlanRequest& r) { r.targetsFile = list + ".old"; }),
         "File not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanJob job;
        std::string usage;
        RunError error;
        // An empty fileError starts with its terminating zero, so the right side is true just
        // where the job should be made.
        EXPECT_EQ(MakePlanJob(c.request, {}, job, usage, error), *c.fileError == 0) << usage << error.message;
        // Holds for failures as well: a file that cannot be read is no mistake in the arguments
        // and must leave usage empty.
        EXPECT_EQ(usage, "");
        EXPECT_EQ(error.message, c.fileError);
    }
}

}  // namespace
}  // namespace vesperin
