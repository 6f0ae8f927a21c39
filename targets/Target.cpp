#include "targets/Target.h"

#include <sstream>

#include "astro/Angles.h"
#include "files/NearestNames.h"
#include "files/SafeFile.h"
#include "targets/Position.h"

namespace vesperin {
namespace {

std::string WithoutBlanksAround(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

TargetFinder::TargetFinder(std::vector<std::string> cataloguePaths) : cataloguePaths_(std::move(cataloguePaths)) {}

TargetOutcome TargetFinder::Find(std::string_view typed, const std::string& label, TargetPlace& place,
                                 std::string& refusal, RunError& error) {
    const std::string text = WithoutBlanksAround(typed);
    if (text.empty()) {
        refusal = "an empty target names no object";
        return TargetOutcome::Refused;
    }
    // The bodies of the solar system by their names, in any case.
    if (const std::optional<Planet> planet = PlanetNamed(text)) {
        place = TargetPlace{PlanetName(*planet), 0, 0, TargetKind::Planet, *planet};
        return TargetOutcome::Found;
    }
    if (NameKey(text) == "moon") {
        place = TargetPlace{"Moon", 0, 0, TargetKind::Moon, Planet::Mercury};
        return TargetOutcome::Found;
    }
    if (LooksLikePosition(text)) {
        TargetPlace made{label.empty() ? text : label, 0, 0};
        if (!ParsePosition(text, made.rightAscensionRadians, made.declinationRadians, refusal)) {
            return TargetOutcome::Refused;
        }
        place = std::move(made);
        return TargetOutcome::Found;
    }
    if (!text_) {
        CatalogueText read;
        if (!LoadCatalogueText(cataloguePaths_, read, error)) return TargetOutcome::Unreadable;
        text_ = std::move(read);
    }
    CatalogueEntry entry;
    switch (text_->Find(text, entry, error)) {
    case CatalogueText::Outcome::Found: break;
    case CatalogueText::Outcome::Damaged: return TargetOutcome::Unreadable;
    case CatalogueText::Outcome::NotFound: {
        // The names near it want the whole catalogue, read and checked.
        if (!catalogue_) {
            Catalogue catalogue;
            if (!LoadCatalogue(cataloguePaths_, catalogue, error)) return TargetOutcome::Unreadable;
            catalogue_ = std::move(catalogue);
        }
        refusal = "no object '" + EchoedText(text) + "' in the catalogue" + DidYouMean(catalogue_->Nearest(text, 3));
        return TargetOutcome::Refused;
    }
    }
    place = {entry.name, entry.rightAscensionDegrees * kDegreesToRadians, entry.declinationDegrees * kDegreesToRadians};
    return TargetOutcome::Found;
}

bool TargetFinder::ReadFile(const std::string& path, std::vector<TargetPlace>& places, RunError& error) {
    // Read as every input is: whole, of a bounded size, a FIFO without a
    // writer as empty.
    InputFile read("", "");
    if (!OpenInputFile(path, read, error)) return false;
    std::string_view bytes = read.bytes();
    // The byte-order mark that some editors put before UTF-8 text.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    std::istringstream file{std::string(bytes)};
    std::vector<TargetPlace> found;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string text = WithoutBlanksAround(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        TargetPlace place;
        std::string refusal;
        const TargetOutcome outcome = Find(text, "", place, refusal, error);
        if (outcome == TargetOutcome::Unreadable) return false;
        if (outcome == TargetOutcome::Refused) {
            error = {path + ":" + std::to_string(number) + ": " + refusal, ""};
            return false;
        }
        found.push_back(std::move(place));
    }
    places.insert(places.end(), found.begin(), found.end());
    return true;
}

}  // namespace vesperin
