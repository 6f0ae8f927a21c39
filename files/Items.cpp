#include "files/Items.h"

#include <algorithm>

#include "files/NumberText.h"
#include "files/ShownText.h"

namespace vesperin {
namespace {

constexpr const char* kInputPastEndOfFile = "Input past end of file";
constexpr int kZoneWidth = 14;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::size_t SkipBlanksAndTabs(std::string_view line, std::size_t pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    return pos;
}

std::string_view DropTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Takes a CR LF (or a lone LF or CR) at the position; false when there is none.
bool TakeLineEnd(const std::string& bytes, std::size_t& pos) {
    if (pos < bytes.size() && bytes[pos] == '\r') {
        ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        return true;
    }
    if (pos < bytes.size() && bytes[pos] == '\n') {
        ++pos;
        return true;
    }
    return false;
}

// Whether the text item rule gives the text back when it is written as
// held: blanks and tabs before it would be skipped, blanks after it dropped
// (tabs too, at the end of INITAL.DAT), a comma or line end would end it and
// a quote at its start would open a quoted item.
bool ReadsBackUnquoted(const std::string& text) {
    if (text.empty() || IsBlank(text.front()) || IsBlank(text.back()) || text.front() == '"') return false;
    return text.find_first_of(",\r\n") == std::string::npos;
}

}  // namespace

std::string TextAsRead(const std::string& text) {
    if (ReadsBackUnquoted(text)) return text;
    std::string read = text;
    std::replace(read.begin(), read.end(), '"', '\'');
    return read;
}

namespace {

std::string TextAsWritten(const std::string& text) {
    return ReadsBackUnquoted(text) ? text : "\"" + TextAsRead(text) + "\"";
}

// A typed number item ends at the comma; leaves pos there or at the end.
bool ScanNumberAnswerItem(std::string_view line, std::size_t& pos, float& value) {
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

// Steps over the comma between typed items, or checks that the line ends after the last.
bool EndOfAnswerItem(std::string_view line, std::size_t& pos, bool last) {
    if (last) return pos == line.size();
    if (pos >= line.size() || line[pos] != ',') return false;
    ++pos;
    return true;
}

}  // namespace

bool RestIsBlank(std::string_view bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i) {
        if (!IsBlank(bytes[i]) && !IsLineEnd(bytes[i])) return false;
    }
    return true;
}

namespace {

// Bytes of the character at `pos`: a well-formed UTF-8 sequence, or one byte
// that starts none (it is shown as a character of its own).
std::size_t CharacterBytes(std::string_view text, std::size_t pos) {
    return std::max<std::size_t>(Utf8CharacterLength(text, pos), 1);
}

}  // namespace

int Utf8Length(std::string_view text) {
    int count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharacterBytes(text, pos)) ++count;
    return count;
}

std::string FirstCharacters(const std::string& text, int count) {
    std::size_t pos = 0;
    for (int seen = 0; seen < count && pos < text.size(); ++seen) pos += CharacterBytes(text, pos);
    return text.substr(0, pos);
}

void WriteZonedLine(OutputFile& file, const std::vector<Item>& items) {
    std::string line;
    line.reserve(std::size_t(kZoneWidth) * (items.size() + 1));
    int length = 0;  // characters so far: the zones count characters, not bytes
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.isNumber) {
            // A number's text is plain ASCII, and a blank ends it.
            const std::string text = FormatNumber(item.number);
            line.append(text).push_back(' ');
            length += int(text.size()) + 1;
        } else {
            const std::string text = TextAsWritten(item.text);
            line += text;
            length += Utf8Length(text);
        }
        if (i + 1 == items.size()) break;
        const int pad = kZoneWidth - length % kZoneWidth;  // blanks up to the next zone
        line.append(std::size_t(pad), ' ');
        length += pad;
    }
    line += "\r\n";
    file.Append(line);
}

void ScanTextItem(std::string_view line, std::size_t& pos, std::string& text) {
    pos = SkipBlanksAndTabs(line, pos);
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        if (close == std::string_view::npos) {
            text = line.substr(pos + 1);
            pos = line.size();
            return;
        }
        text = line.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        while (pos < line.size() && line[pos] == ' ') ++pos;
        return;
    }
    std::size_t end = line.find(',', pos);
    if (end == std::string_view::npos) end = line.size();
    text = DropTrailingBlanks(line.substr(pos, end - pos));
    pos = end;
}

bool ReadNumberItem(InputFile& file, float& value, RunError& error) {
    const std::string& bytes = file.bytes();
    std::size_t pos = file.position;
    while (pos < bytes.size() && (IsBlank(bytes[pos]) || IsLineEnd(bytes[pos]))) ++pos;
    if (pos >= bytes.size()) {
        error = {kInputPastEndOfFile, file.name()};
        return false;
    }
    const std::size_t start = pos;
    while (pos < bytes.size() && !IsBlank(bytes[pos]) && bytes[pos] != ',' && !IsLineEnd(bytes[pos])) ++pos;
    const std::string_view item(bytes.data() + start, pos - start);
    while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
    if (pos < bytes.size() && bytes[pos] == ',') ++pos;
    else TakeLineEnd(bytes, pos);

    file.position = pos;
    ++file.itemsRead;
    float parsed = 0;
    if (!ParseDecimalNumber(item, parsed)) {
        error = {"Bad number in item " + std::to_string(file.itemsRead), file.name()};
        return false;
    }
    value = parsed;
    return true;
}

bool ReadTextItem(InputFile& file, std::string& value, RunError& error) {
    const std::string& bytes = file.bytes();
    std::size_t pos = SkipBlanksAndTabs(bytes, file.position);
    if (pos >= bytes.size()) {
        error = {kInputPastEndOfFile, file.name()};
        return false;
    }
    // A quoted text may run over line ends to its closing quote; without one
    // it is the rest of the line, as any other text.
    std::size_t lineEnd = pos;
    while (lineEnd < bytes.size() && !IsLineEnd(bytes[lineEnd])) ++lineEnd;
    const bool quoteCloses = bytes[pos] == '"' && bytes.find('"', pos + 1) != std::string::npos;
    const std::string_view line(bytes.data(), quoteCloses ? bytes.size() : lineEnd);
    std::string text;
    ScanTextItem(line, pos, text);
    pos = SkipBlanksAndTabs(line, pos);
    if (pos < bytes.size() && bytes[pos] == ',') ++pos;
    else TakeLineEnd(bytes, pos);
    file.position = pos;
    ++file.itemsRead;
    if (TextTooLong(text, file, file.itemsRead, error)) return false;
    value = std::move(text);
    return true;
}

bool TextTooLong(const std::string& text, const InputFile& file, int item, RunError& error) {
    // Counting stops early: the text may be most of a file of megabytes.
    int characters = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharacterBytes(text, pos)) {
        if (++characters > kLongestText) {
            error = {"Text longer than " + std::to_string(kLongestText) + " characters in item " + std::to_string(item),
                     file.name()};
            return true;
        }
    }
    return false;
}

bool ParseTextAnswer(std::string_view line, std::string& text) {
    std::size_t pos = 0;
    std::string item;
    ScanTextItem(line, pos, item);
    if (pos != line.size()) return false;
    text = std::move(item);
    return true;
}

bool ParseNumberAnswer(std::string_view line, std::span<float> values) {
    float parsed[8];
    if (values.size() > std::size(parsed)) return false;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!ScanNumberAnswerItem(line, pos, parsed[i])) return false;
        if (!EndOfAnswerItem(line, pos, i + 1 == values.size())) return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = parsed[i];
    return true;
}

}  // namespace vesperin
