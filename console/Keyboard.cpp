#include "console/Keyboard.h"

#include <cmath>
#include <cstdlib>

namespace vesperin {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanksAndTabs(std::string_view line, std::size_t pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    return pos;
}

std::string_view DropTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Both scanners leave pos at the comma after the item or at the line end.
bool ScanTextItem(std::string_view line, std::size_t& pos, std::string& text) {
    pos = SkipBlanksAndTabs(line, pos);
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        if (close == std::string_view::npos) {
            text = line.substr(pos + 1);
            pos = line.size();
            return true;
        }
        text = line.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        while (pos < line.size() && line[pos] == ' ') ++pos;
        return pos == line.size() || line[pos] == ',';
    }
    std::size_t end = line.find(',', pos);
    if (end == std::string_view::npos) end = line.size();
    text = DropTrailingBlanks(line.substr(pos, end - pos));
    pos = end;
    return true;
}

bool ScanNumberItem(std::string_view line, std::size_t& pos, float& value) {
    pos = SkipBlanksAndTabs(line, pos);
    std::size_t end = line.find(',', pos);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view item = DropTrailingBlanks(line.substr(pos, end - pos));
    pos = end;
    if (item.empty()) {
        value = 0;
        return true;
    }
    return ParseDecimalNumber(item, value);
}

// Steps over the comma between items, or checks that the line ends after the last.
bool EndOfItem(std::string_view line, std::size_t& pos, bool last) {
    if (last) return pos == line.size();
    if (pos >= line.size() || line[pos] != ',') return false;
    ++pos;
    return true;
}

template <typename Parse>
bool Ask(Console& console, std::string_view question, Parse parse, RunError& error) {
    for (;;) {
        console.Write(question);
        console.Write("? ");
        const std::optional<std::string> line = console.ReadLine();
        if (!line) {
            error = {kInputPastEnd, kKeyboard};
            return false;
        }
        if (line->size() <= kLongestLine && parse(*line)) return true;
        console.WriteLine(kRedoFromStart);
    }
}

}  // namespace

bool ParseDecimalNumber(std::string_view text, float& value) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t mantissaDigits = 0;
    while (pos < text.size() && IsDigit(text[pos])) ++pos, ++mantissaDigits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) ++pos, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        std::size_t exponentDigits = 0;
        while (pos < text.size() && IsDigit(text[pos])) ++pos, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (pos != text.size()) return false;

    // The text is checked above, so strtof reads all of it; it rounds
    // correctly and gives an infinity for values beyond the float range.
    const std::string copy(text);
    const float parsed = std::strtof(copy.c_str(), nullptr);
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool ParseTextAnswer(std::string_view line, std::string& text) {
    std::size_t pos = 0;
    std::string item;
    if (!ScanTextItem(line, pos, item) || !EndOfItem(line, pos, true)) return false;
    text = std::move(item);
    return true;
}

bool ParseNumberAnswer(std::string_view line, std::span<float> values) {
    float parsed[8];
    if (values.size() > std::size(parsed)) return false;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!ScanNumberItem(line, pos, parsed[i])) return false;
        if (!EndOfItem(line, pos, i + 1 == values.size())) return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = parsed[i];
    return true;
}

bool AskText(Console& console, std::string_view question, std::string& answer, RunError& error) {
    return Ask(console, question, [&](const std::string& line) { return ParseTextAnswer(line, answer); }, error);
}

bool AskNumbers(Console& console, std::string_view question, std::span<float> values, RunError& error) {
    return Ask(console, question, [&](const std::string& line) { return ParseNumberAnswer(line, values); }, error);
}

bool AskNumber(Console& console, std::string_view question, float& value, RunError& error) {
    return AskNumbers(console, question, std::span<float>(&value, 1), error);
}

}  // namespace vesperin
