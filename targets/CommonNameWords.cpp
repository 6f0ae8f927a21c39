/*
 * Finds catalogue entries by whole words of their common names, and compares and prints an entry's
 * names. HoldingWords splits the query and each common name with the same NameWords, then looks
 * for the query's words as an unbroken run. HasName instead compares whole names by NameKey, where
 * blanks don't count. The pointers returned point into the catalogue's own entries, so the
 * catalogue must outlive them unchanged.
 */
#include "targets/CommonNameWords.h"

#include <algorithm>

namespace vesperin {
namespace {

bool IsWordCharacter(char c) {
    // Any byte outside ASCII ends a word, in queries and names alike.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\'';
}

bool HoldsInARow(const std::vector<std::string>& words, const std::vector<std::string>& run) {
    return std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

}  // namespace

std::vector<std::string> NameWords(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : name) {
        if (IsWordCharacter(c)) {
            word += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word.
            word.clear();
        }
    }
    // A word that reaches the end of the name has no separator after it to store it.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::vector<const CatalogueEntry*> HoldingWords(const Catalogue& catalogue, std::string_view query) {
    const std::vector<std::string> run = NameWords(query);
    std::vector<const CatalogueEntry*> holding;
    // std::search finds an empty run at the start of any word list, so nearly every named entry
    // would match.
    if (run.empty()) return holding;
    for (const CatalogueEntry& entry : catalogue.entries()) {
        // Stops at the first name that matches, so an entry is added once however many of its
        // names hold the run.
        if (std::any_of(entry.commonNames.begin(), entry.commonNames.end(),
                        [&](const std::string& name) { return HoldsInARow(NameWords(name), run); })) {
            holding.push_back(&entry);
        }
    }
    return holding;
}

bool HasName(const CatalogueEntry& entry, std::string_view name) {
    const std::string key = NameKey(name);
    const auto same = [&](const std::string& own) { return NameKey(own) == key; };
    return same(entry.name) || std::any_of(entry.otherNames.begin(), entry.otherNames.end(), same) ||
           std::any_of(entry.commonNames.begin(), entry.commonNames.end(), same);
}

std::string NameWithCommonNames(const CatalogueEntry& entry) {
    std::string text = entry.name;
    for (std::size_t i = 0; i < entry.commonNames.size(); ++i) {
        text += (i == 0 ? " (" : ", ") + entry.commonNames[i];
    }
    return entry.commonNames.empty() ? text : text + ")";
}

}  // namespace vesperin
