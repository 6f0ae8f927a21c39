/*
 * Checks typed option values and stores the accepted ones. The helpers share one convention: they
 * return the reason for a refusal, or an empty string once the value is stored. PutValue picks the
 * helper and the field for each PlanValue; CheckPlanOptions runs it on the caller's records and
 * puts the option's name before a refusal, while PlanValueRefusal runs it on throwaway records
 * just to get the reason.
 */
#include "planning/OptionChecks.h"

#include "files/NearestNames.h"
#include "files/NumberText.h"

namespace vesperin {
namespace {

constexpr std::size_t kNearestZones = 3;

std::string ZoneRefusal(const std::string& name, std::optional<CivilZone>& zone) {
    // Assigned before the test, so an unknown name also clears a zone set earlier.
    zone = CivilZone::Find(name);
    if (zone) return "";
    return "no zone '" + EchoedText(name) + "' in the tz database" +
           DidYouMean(CivilZone::NearestNames(name, kNearestZones));
}

// A number of our own from `lowest` to `highest`, which `range` names.
std::string RangeRefusal(const std::string& text, double lowest, double highest, const std::string& range,
                         double& value) {
    // Read into a local first, so value keeps its old content when the text is refused. Both
    // bounds are accepted.
    double read = 0;
    if (!ParseDecimalNumber(text, read)) return "'" + EchoedText(text) + "' is not a number";
    if (read < lowest || read > highest) return EchoedText(text) + " is outside " + range;
    value = read;
    return "";
}

// DIST,WIDTH: the distance at full moon, more than 0 and up to 180 degrees,
// and the width, more than 0 and up to 30 days.
std::string AvoidanceRefusal(const std::string& text, std::optional<MoonAvoidance>& avoidance) {
    // For "15,6" the comma is at 2, giving 15 degrees and 6 days. The npos test has to come first:
    // comma + 1 would otherwise wrap to 0 and read the whole text as the width. The ranges are
    // written as negated conditions so that a NaN, which fails every comparison, is refused as
    // well.
    const std::size_t comma = text.find(',');
    MoonAvoidance read;
    if (comma == std::string::npos ||
        !ParseDecimalNumber(std::string_view(text).substr(0, comma), read.distanceDegrees) ||
        !ParseDecimalNumber(std::string_view(text).substr(comma + 1), read.widthDays) ||
        !(read.distanceDegrees > 0 && read.distanceDegrees <= 180) || !(read.widthDays > 0 && read.widthDays <= 30)) {
        return "'" + EchoedText(text) + "' is not DIST,WIDTH (degrees up to 180, days up to 30), e.g. 15,6";
    }
    avoidance = read;
    return "";
}

// Puts one typed value into the options or the exports; the refusal, or empty.
std::string PutValue(PlanValue value, const std::string& text, PlanOptions& options, PlanExports& exports) {
    switch (value) {
    case PlanValue::Tz: return ZoneRefusal(text, options.civilZone);
    case PlanValue::Twilight:
        if (ParseTwilightKind(text, options.twilight)) return "";
        return "'" + EchoedText(text) + "' is none of astronomical, nautical, civil";
    case PlanValue::Extinction:
        return RangeRefusal(text, 0, 2, "0 to 2 magnitudes per airmass", options.sky.extinction);
    case PlanValue::DarkSky:
        return RangeRefusal(text, 15, 23, "15 to 23 magnitudes", options.sky.darkZenithMagnitude);
    case PlanValue::MoonBrightening:
        return RangeRefusal(text, 0, 10, "0 to 10 magnitudes", options.moonBrighteningLimit);
    case PlanValue::MoonAvoidance: return AvoidanceRefusal(text, options.moonAvoidance);
    case PlanValue::NarrowbandBrightening:
        return RangeRefusal(text, 0, 10, "0 to 10 magnitudes", options.narrowbandBrighteningLimit);
    case PlanValue::NarrowbandAvoidance: {
        // A local optional tells whether a pair was accepted; on a refusal the pair already in the
        // options stays.
        std::optional<MoonAvoidance> avoidance;
        const std::string refusal = AvoidanceRefusal(text, avoidance);
        if (avoidance) options.narrowbandAvoidance = *avoidance;
        return refusal;
    }
    case PlanValue::Paper:
        if (ParsePaperSize(text, exports.paper)) return "";
        return "'" + EchoedText(text) + "' is none of a4, letter";
    }
    return "";
}

}  // namespace

bool FileNumberOption(const std::string& option, const std::string& text, float& value, std::string& error) {
    // Checks only that the text is a number; no range is applied here, and the parser writes
    // straight into the caller's float.
    if (ParseDecimalNumber(text, value)) return true;
    error = option + ": '" + EchoedText(text) + "' is not a number";
    return false;
}

const char* PlanValueOption(PlanValue value) {
    switch (value) {
    case PlanValue::Tz: return "--tz";
    case PlanValue::Twilight: return "--twilight";
    case PlanValue::Extinction: return "--extinction";
    case PlanValue::DarkSky: return "--dark-sky";
    case PlanValue::MoonBrightening: return "--moon-brightening";
    case PlanValue::MoonAvoidance: return "--moon-avoidance";
    case PlanValue::Paper: return "--paper";
    case PlanValue::NarrowbandBrightening: return "--narrowband-brightening";
    case PlanValue::NarrowbandAvoidance: return "--narrowband-avoidance";
    }
    return "";
}

std::string PlanValueRefusal(PlanValue value, const std::string& text) {
    // Scratch records take the stored value and are dropped, so this check applies the same rules
    // as CheckPlanOptions without changing a plan.
    PlanOptions options;
    PlanExports exports;
    return PutValue(value, text, options, exports);
}

bool RangeOption(const std::string& option, const std::string& text, double lowest, double highest,
                 const std::string& range, double& value, std::string& error) {
    // An empty refusal means value has been set; otherwise value is unchanged and error carries
    // the option's name.
    const std::string refusal = RangeRefusal(text, lowest, highest, range, value);
    if (refusal.empty()) return true;
    error = option + ": " + refusal;
    return false;
}

bool CheckPlanOptions(const TypedPlanOptions& typed, PlanOptions& options, PlanExports& exports,
                      std::string& usageError) {
    // The order here decides which refusal is reported when several values are bad: with both --tz
    // and --paper wrong, --tz is named. A new PlanValue needs a row here as well as a case in
    // PutValue and PlanValueOption, or its typed text is never looked at.
    const std::pair<PlanValue, const std::optional<std::string>*> values[] = {
        {PlanValue::Tz, &typed.tz},
        {PlanValue::Twilight, &typed.twilight},
        {PlanValue::Extinction, &typed.extinction},
        {PlanValue::DarkSky, &typed.darkSky},
        {PlanValue::MoonBrightening, &typed.moonBrightening},
        {PlanValue::MoonAvoidance, &typed.moonAvoidance},
        {PlanValue::Paper, &typed.paper},
        {PlanValue::NarrowbandBrightening, &typed.narrowbandBrightening},
        {PlanValue::NarrowbandAvoidance, &typed.narrowbandAvoidance},
    };
    for (const auto& [value, text] : values) {
        // An option not typed is passed over, which keeps the value the caller put in.
        if (!*text) continue;
        const std::string refusal = PutValue(value, **text, options, exports);
        if (refusal.empty()) continue;
        // Values accepted earlier in the loop are already stored by now, so after false the
        // options and exports may be partly updated.
        usageError = std::string(PlanValueOption(value)) + ": " + refusal;
        return false;
    }
    return true;
}

}  // namespace vesperin
