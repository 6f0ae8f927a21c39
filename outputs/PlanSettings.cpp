/*
 * Lists a plan's options as triples of option, spreadsheet column and value text, with numbers in
 * the fewest digits that read back the same. Six entries come first whatever the plan holds, and
 * one that is not in use keeps its place with an empty value. Entries for the horizon, the
 * altitude limit, the narrowband rules and the schedule follow only where the options call for
 * them. PlanHeader prints the list in this order and skips the empty values.
 */
#include "outputs/PlanSettings.h"

#include <algorithm>
#include <charconv>

#include "files/ShownText.h"

namespace vesperin {
namespace {

// The shortest text that reads back as the value: "0.172", "30".
std::string Shortest(double value) {
    // The longest shortest form of a double, such as "-2.2250738585072014e-308", takes 24
    // characters, so 32 are enough. to_chars writes no closing zero, so the string must be built
    // up to the returned pointer.
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

std::vector<PlanSetting> PlanSettings(const NightPlan& plan) {
    const PlanOptions& options = plan.options;
    std::vector<PlanSetting> settings = {
        {"--tz", "tz", options.civilZone && !options.asFiled ? options.civilZone->Name() : ""},
        {"--twilight", "twilight", TwilightKindName(options.twilight)},
        {"--extinction", "extinction", Shortest(options.sky.extinction)},
        {"--dark-sky", "dark_sky", Shortest(options.sky.darkZenithMagnitude)},
        {"--moon-brightening", "moon_brightening", Shortest(options.moonBrighteningLimit)},
        {"--moon-avoidance", "moon_avoidance",
         options.moonAvoidance
             ? Shortest(options.moonAvoidance->distanceDegrees) + "," + Shortest(options.moonAvoidance->widthDays)
             : ""},
    };
    if (options.horizon) settings.push_back({"--horizon", "horizon", ShownText(options.horizon->fileName)});
    if (!options.targets.empty()) {
        // An airmass limit takes the place of the altitude limit, so exactly one of the two is
        // listed.
        if (options.maxAirmass) {
            settings.push_back({"--max-airmass", "max_airmass", Shortest(*options.maxAirmass)});
        } else {
            settings.push_back({"--min-altitude", "min_altitude", Shortest(options.minAltitudeDegrees)});
        }
    }
    // The narrowband rules where a target takes them, and the schedule's.
    if (std::any_of(options.targets.begin(), options.targets.end(),
                    [](const TargetPlace& t) { return t.wishes.narrowband; })) {
        settings.push_back({"--narrowband-brightening", "narrowband_brightening",
                            Shortest(options.narrowbandBrighteningLimit)});
        settings.push_back({"--narrowband-avoidance", "narrowband_avoidance",
                            Shortest(options.narrowbandAvoidance.distanceDegrees) + "," +
                                Shortest(options.narrowbandAvoidance.widthDays)});
    }
    if (options.schedule) {
        settings.push_back({"--min-block", "min_block", std::to_string(options.schedule->minBlockMinutes)});
        // A pause of 0 minutes is listed as "0"; an unset one has an empty value.
        settings.push_back({"--flip-pause", "flip_pause",
                            options.schedule->flipPauseMinutes ? std::to_string(*options.schedule->flipPauseMinutes) : ""});
        settings.push_back({"--switch-cost", "switch_cost", std::to_string(options.schedule->switchCostMinutes)});
    }
    return settings;
}

}  // namespace vesperin
