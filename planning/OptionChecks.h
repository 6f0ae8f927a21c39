#pragma once
// The options of a plan checked, nightplan's and vesperin plan's alike: the
// programs bind the typed texts and flags, and every number is read here by
// the one number rule of the files (ParseDecimalNumber), in a float where a
// file keeps it and in a double where none does.

#include <optional>
#include <string>

#include "nights/PlanOptions.h"
#include "outputs/PlanExports.h"

namespace vesperin {

// The plan's options that take a value, as typed; each given or not.
struct TypedPlanOptions {
    std::optional<std::string> tz;               // a zone of the tz database
    std::optional<std::string> twilight;         // astronomical, nautical, civil
    std::optional<std::string> extinction;       // 0 to 2 magnitudes per airmass
    std::optional<std::string> darkSky;          // 15 to 23 mag per square arcsecond
    std::optional<std::string> moonBrightening;  // 0 to 10 magnitudes
    std::optional<std::string> moonAvoidance;    // DIST,WIDTH
    std::optional<std::string> paper;            // a4, letter
    std::optional<std::string> narrowbandBrightening;  // 0 to 10 magnitudes
    std::optional<std::string> narrowbandAvoidance;    // DIST,WIDTH
};

// The options of TypedPlanOptions, one by one.
enum class PlanValue {
    Tz, Twilight, Extinction, DarkSky, MoonBrightening, MoonAvoidance, Paper, NarrowbandBrightening, NarrowbandAvoidance
};
// "--tz".
const char* PlanValueOption(PlanValue value);
// Why a typed value is refused, without the option's name ("'dusk' is none
// of astronomical, nautical, civil"); empty when it is taken. For a command
// line that checks each option as it is read, before the options' relations.
std::string PlanValueRefusal(PlanValue value, const std::string& text);

// Puts each typed option, checked, into the plan's options and exports;
// what is not typed stays as it is. False with the first refusal, which
// names the option ("--tz: no zone 'Europe/Berln' in the tz database; did
// you mean Europe/Berlin?"): a usage error.
bool CheckPlanOptions(const TypedPlanOptions& typed, PlanOptions& options, PlanExports& exports,
                      std::string& usageError);

// A number option that INITAL.DAT keeps (--lon, --lat, --zone, --nights):
// read as the dialog reads a typed number, so that the same text gives the
// same float in the file.
bool FileNumberOption(const std::string& option, const std::string& text, float& value, std::string& error);

// A number of our own, from `lowest` to `highest`, which `range` names in
// the refusal ("0 to 90 degrees").
bool RangeOption(const std::string& option, const std::string& text, double lowest, double highest,
                 const std::string& range, double& value, std::string& error);

}  // namespace vesperin
