/*
 * Asks questions at the console until an answer fits. The public functions differ only in the
 * parser they hand to Ask, which owns the loop, the retry message and the end of input.
 */
#include "console/Keyboard.h"

namespace vesperin {
namespace {

template <typename Parse>
bool Ask(Console& console, std::string_view question, Parse parse, RunError& error) {
    for (;;) {
        console.Write(question);
        console.Write("? ");
        const std::optional<std::string> line = console.ReadLine();
        // Asking again could never succeed once the input has ended.
        if (!line) {
            error = {kInputPastEnd, kKeyboard};
            return false;
        }
        // The length is tested first, so an overlong line, perhaps already cut, is never parsed.
        if (line->size() <= kLongestLine && parse(*line)) return true;
        console.WriteLine(kRedoFromStart);
    }
}

}  // namespace

bool AskText(Console& console, std::string_view question, std::string& answer, RunError& error) {
    return Ask(console, question, [&](const std::string& line) { return ParseTextAnswer(line, answer); }, error);
}

bool AskShortText(Console& console, std::string_view question, int longestCharacters, std::string& answer,
                  RunError& error) {
    // Parses into a local text, so a text that is too long never reaches the caller's answer.
    const auto fits = [&](const std::string& line) {
        std::string text;
        if (!ParseTextAnswer(line, text) || Utf8Length(text) > longestCharacters) return false;
        answer = std::move(text);
        return true;
    };
    return Ask(console, question, fits, error);
}

bool AskNumbers(Console& console, std::string_view question, std::span<float> values, RunError& error) {
    return Ask(console, question, [&](const std::string& line) { return ParseNumberAnswer(line, values); }, error);
}

bool AskNumber(Console& console, std::string_view question, float& value, RunError& error) {
    return AskNumbers(console, question, std::span<float>(&value, 1), error);
}

}  // namespace vesperin
