#include "outputs/PlanSettings.h"

#include <charconv>

#include "files/ShownText.h"

namespace vesperin {
namespace {

// The shortest text that reads back as the value: "0.172", "30".
std::string Shortest(double value) {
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
        if (options.maxAirmass) {
            settings.push_back({"--max-airmass", "max_airmass", Shortest(*options.maxAirmass)});
        } else {
            settings.push_back({"--min-altitude", "min_altitude", Shortest(options.minAltitudeDegrees)});
        }
    }
    return settings;
}

}  // namespace vesperin
