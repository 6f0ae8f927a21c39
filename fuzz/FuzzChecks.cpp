#include "fuzz/FuzzChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "console/Keyboard.h"
#include "testing/ScreenConsole.h"
#include "files/EventFile.h"
#include "files/InitialFile.h"
#include "files/Items.h"
#include "files/LocationFile.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"

namespace vesperin::fuzzing {
namespace {

// ---- A second reading of the item rules, written apart from the reader. ----

enum class Outcome { Value, PastEnd, BadItem };

struct Expected {
    Outcome outcome = Outcome::PastEnd;
    float number = 0;
    std::string text;
    std::size_t next = 0;  // read position after the item
};

bool Blank(char c) { return c == ' ' || c == '\t'; }
bool LineEndByte(char c) { return c == '\r' || c == '\n'; }

// Blanks after an item, then one comma or one line end (CR LF, LF or CR).
std::size_t AfterSeparator(std::string_view bytes, std::size_t pos) {
    while (pos < bytes.size() && Blank(bytes[pos])) ++pos;
    if (pos < bytes.size() && bytes[pos] == ',') return pos + 1;
    if (bytes.substr(pos, 2) == "\r\n") return pos + 2;
    if (pos < bytes.size() && LineEndByte(bytes[pos])) return pos + 1;
    return pos;
}

// The number form by the C library's own conversion, kept to the characters
// of the form (so no hexadecimal, infinity or nan spellings) and to finite
// floats.
std::optional<float> DecimalValue(std::string_view text) {
    if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string_view::npos) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

Expected NumberItem(std::string_view bytes, std::size_t pos) {
    Expected item;
    while (pos < bytes.size() && (Blank(bytes[pos]) || LineEndByte(bytes[pos]))) ++pos;
    item.next = pos;
    if (pos == bytes.size()) return item;
    std::size_t end = pos;
    while (end < bytes.size() && !Blank(bytes[end]) && bytes[end] != ',' && !LineEndByte(bytes[end])) ++end;
    item.next = AfterSeparator(bytes, end);
    const std::optional<float> value = DecimalValue(bytes.substr(pos, end - pos));
    item.outcome = value ? Outcome::Value : Outcome::BadItem;
    if (value) item.number = *value;
    return item;
}

Expected UnboundedTextItem(std::string_view bytes, std::size_t pos) {
    Expected item;
    while (pos < bytes.size() && Blank(bytes[pos])) ++pos;
    item.next = pos;
    if (pos == bytes.size()) return item;
    item.outcome = Outcome::Value;
    if (bytes[pos] == '"') {
        const std::size_t close = bytes.find('"', pos + 1);
        if (close != std::string_view::npos) {
            item.text = bytes.substr(pos + 1, close - pos - 1);
            item.next = AfterSeparator(bytes, close + 1);
            return item;
        }
        std::size_t end = bytes.find_first_of("\r\n", pos + 1);
        if (end == std::string_view::npos) end = bytes.size();
        item.text = bytes.substr(pos + 1, end - pos - 1);
        item.next = AfterSeparator(bytes, end);
        return item;
    }
    std::size_t end = bytes.find_first_of(",\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(pos, end - pos);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    item.text = text;
    item.next = AfterSeparator(bytes, end);
    return item;
}

// Characters of UTF-8 text: the bytes that are no continuation bytes.
std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// A text item longer than the longest text is refused like an item that
// holds no number: an error naming the file.
Expected TextItem(std::string_view bytes, std::size_t pos) {
    Expected item = UnboundedTextItem(bytes, pos);
    if (item.outcome == Outcome::Value && Characters(item.text) > std::size_t(kLongestText)) item.outcome = Outcome::BadItem;
    return item;
}

// Item 9 of INITAL.DAT: a quoted text as any text item, otherwise the rest of
// the line without its trailing blanks and tabs; nothing at all is an empty name.
Expected SiteNameItem(std::string_view bytes, std::size_t pos) {
    while (pos < bytes.size() && Blank(bytes[pos])) ++pos;
    if (pos < bytes.size() && bytes[pos] == '"') return TextItem(bytes, pos);
    Expected item;
    item.outcome = Outcome::Value;
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(pos, end - pos);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    item.text = text;
    item.next = end;
    if (Characters(item.text) > std::size_t(kLongestText)) item.outcome = Outcome::BadItem;
    return item;
}

std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string Shown(std::string_view text) {
    std::string shown;
    for (unsigned char c : text.substr(0, 60)) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            shown += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return text.size() > 60 ? shown + "...(" + std::to_string(text.size()) + " bytes)" : shown;
}

std::string NumberText(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

// Compares what a reader call did with what the rules say; empty when alike.
std::string Compare(const std::string& what, bool ok, const RunError& error, const std::string& fileName,
                    const Expected& expected) {
    switch (expected.outcome) {
    case Outcome::Value:
        if (!ok) return what + ": expected an item, got the error '" + error.message + "'";
        return "";
    case Outcome::PastEnd:
        if (ok) return what + ": expected 'Input past end of file', got an item";
        if (error.message != "Input past end of file") return what + ": past the end, got '" + error.message + "'";
        break;
    case Outcome::BadItem:
        if (ok) return what + ": expected an error for an item that holds no number, got a number";
        if (error.message.empty() || error.message == "Input past end of file") {
            return what + ": an item that holds no number gave '" + error.message + "'";
        }
        break;
    }
    if (error.subject != fileName) return what + ": the error names '" + error.subject + "', not the file";
    return "";
}

bool WriteFile(const char* name, std::string_view bytes) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// The float that the written text form of a value reads back as.
float Rewritten(float value) { return std::strtof(FormatNumber(value).c_str(), nullptr); }

// Numbers written and read back once more: each comes back as the float
// nearest to its 7-digit text form. (Not always with that text again: 1E+28
// reads back as 9.99999944E+27, which is written 9.999999E+27.)
std::string CheckRewritten(const std::string& what, float read, float readAgain) {
    if (Bits(readAgain) != Bits(Rewritten(read))) {
        return what + ": " + NumberText(read) + " written as" + FormatNumber(read) + " read back as " +
               NumberText(readAgain);
    }
    return "";
}

// A site name that survives being written and read: nothing the reader
// takes as the end of the item or drops.
bool PlainName(const std::string& name) {
    if (name.find_first_of(",\r\n") != std::string::npos) return false;
    if (!name.empty() && (Blank(name.front()) || name.front() == '"' || Blank(name.back()))) return false;
    return true;
}

// ---- Keyboard answers ----

std::optional<std::string> TextAnswer(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size() && Blank(line[pos])) ++pos;
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        if (close == std::string_view::npos) return std::string(line.substr(pos + 1));
        if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
        return std::string(line.substr(pos + 1, close - pos - 1));
    }
    std::string_view text = line.substr(pos);
    if (text.find(',') != std::string_view::npos) return std::nullopt;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

std::optional<std::vector<float>> NumberAnswer(std::string_view line, std::size_t count) {
    std::vector<float> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        std::string_view item = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!item.empty() && Blank(item.front())) item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.empty()) {
            values.push_back(0);
        } else {
            const std::optional<float> value = DecimalValue(item);
            if (!value) return std::nullopt;
            values.push_back(*value);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (values.size() != count) return std::nullopt;
    return values;
}

// The answer asked through the console: taken, or "Redo from start" and
// then the end of the scripted input.
template <typename Ask>
std::string CheckAsked(const std::string& what, const std::string& line, bool fits, Ask ask) {
    ScreenConsole screen({line});
    RunError error;
    const bool taken = ask(screen, error);
    if (taken != fits) return what + (fits ? ": a fitting answer was not taken" : ": an answer that does not fit was taken");
    if (taken) return "";
    if (error.message != kInputPastEnd || error.subject != kKeyboard) return what + ": wrong error at the end of input";
    if (screen.ScreensAtInput().size() != 2) return what + ": asked " + std::to_string(screen.ScreensAtInput().size()) + " times";
    const ScreenShot& again = screen.ScreenAtInput(1);
    if (again.cursorRow < 2 || again.Row(again.cursorRow - 1) != kRedoFromStart) {
        return what + ": no \"Redo from start\" above the repeated question";
    }
    return "";
}

}  // namespace

std::optional<std::string> TextAnswerByRules(std::string_view line) { return TextAnswer(line); }
std::optional<std::vector<float>> NumberAnswerByRules(std::string_view line, std::size_t count) {
    return NumberAnswer(line, count);
}

std::string CheckItemStream(std::string_view bytes) {
    const unsigned kinds = bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]);
    const std::string_view content = bytes.empty() ? bytes : bytes.substr(1);
    const std::string name = "stream.dat";
    InputFile file(name, std::string(content));
    std::size_t position = 0;
    for (std::size_t i = 0; i <= content.size(); ++i) {
        const bool number = ((kinds >> (i % 8)) & 1u) == 0;
        const std::string what = "item " + std::to_string(i + 1) + (number ? " (number)" : " (text)") + " of '" +
                                 Shown(content) + "'";
        RunError error;
        bool ok = false;
        Expected expected;
        float value = 0;
        std::string text;
        if (number) {
            expected = NumberItem(content, position);
            ok = ReadNumberItem(file, value, error);
        } else {
            expected = TextItem(content, position);
            ok = ReadTextItem(file, text, error);
        }
        if (std::string failure = Compare(what, ok, error, name, expected); !failure.empty()) return failure;
        if (!ok) return "";  // the run stops at the first error
        if (number && Bits(value) != Bits(expected.number)) {
            return what + ": read " + NumberText(value) + ", expected " + NumberText(expected.number);
        }
        if (!number && text != expected.text) return what + ": read '" + Shown(text) + "', expected '" + Shown(expected.text) + "'";
        if (file.position != expected.next) {
            return what + ": stopped at byte " + std::to_string(file.position) + ", expected " + std::to_string(expected.next);
        }
        if (expected.next <= position) return what + ": took nothing";
        position = expected.next;
    }
    return "more items than bytes in '" + Shown(content) + "'";
}

std::string CheckLocationFile(std::string_view bytes) {
    const std::string name = "fuzz.loc";
    if (!WriteFile(name.c_str(), bytes)) return "cannot write " + name;
    Location site;
    RunError error;
    const bool ok = ReadLocationFile(name, site, error);

    // Three numbers and a text; the first error ends the reading.
    const std::string what = "location file '" + Shown(bytes) + "'";
    std::size_t position = 0;
    Location expected;
    const char* items[] = {"longitude", "latitude", "zone"};
    float* fields[] = {&expected.longitude, &expected.latitude, &expected.zoneHours};
    for (int i = 0; i < 4; ++i) {
        const Expected item = i < 3 ? NumberItem(bytes, position) : TextItem(bytes, position);
        if (item.outcome != Outcome::Value) return Compare(what + ", item " + std::to_string(i + 1), ok, error, name, item);
        if (i < 3) *fields[i] = item.number;
        else expected.siteName = item.text;
        position = item.next;
    }
    if (!ok) return what + ": expected a site, got the error '" + error.message + "'";
    for (int i = 0; i < 3; ++i) {
        const float got[] = {site.longitude, site.latitude, site.zoneHours};
        if (Bits(got[i]) != Bits(*fields[i])) return what + ": " + items[i] + " read as " + NumberText(got[i]);
    }
    if (site.siteName != expected.siteName) return what + ": name read as '" + Shown(site.siteName) + "'";

    // Saved again and loaded again.
    const std::string again = "fuzz-again.loc";
    Location reloaded;
    if (!WriteLocationFile(again, site, error) || !ReadLocationFile(again, reloaded, error)) {
        return what + ": written again and read back: " + error.message;
    }
    for (const auto& [label, read, readAgain] : {std::tuple{"longitude", site.longitude, reloaded.longitude},
                                                 std::tuple{"latitude", site.latitude, reloaded.latitude},
                                                 std::tuple{"zone", site.zoneHours, reloaded.zoneHours}}) {
        if (std::string failure = CheckRewritten(what + ", " + label, read, readAgain); !failure.empty()) return failure;
    }
    // Every name comes back; one written between quotes has its own quotes
    // as apostrophes.
    std::string writtenName = site.siteName;
    if (!PlainName(writtenName)) std::replace(writtenName.begin(), writtenName.end(), '"', '\'');
    if (reloaded.siteName != writtenName) {
        return what + ": name '" + Shown(site.siteName) + "' written and read back as '" + Shown(reloaded.siteName) + "'";
    }
    return "";
}

std::string CheckInitialFile(std::string_view bytes) {
    if (!WriteFile(kInitialFileName, bytes)) return "cannot write INITAL.DAT";
    InitialValues values;
    RunError error;
    const bool ok = ReadInitialFile(values, error);

    const std::string what = "INITAL.DAT '" + Shown(bytes) + "'";
    const float* got[] = {&values.dayCount, &values.longitude, &values.latitudeRadians, &values.day,
                          &values.month,    &values.year,      &values.zoneHours, &values.latitude};
    std::size_t position = 0;
    float expectedCount = 0;
    for (int i = 0; i < 8; ++i) {
        const Expected item = NumberItem(bytes, position);
        if (i == 0) expectedCount = item.number;
        const std::string label = what + ", item " + std::to_string(i + 1);
        if (item.outcome != Outcome::Value) return Compare(label, ok, error, kInitialFileName, item);
        if (ok && Bits(*got[i]) != Bits(item.number)) return label + ": read as " + NumberText(*got[i]);
        position = item.next;
    }
    // Past the numbers: the site name, and the count the run must fit.
    const Expected name = SiteNameItem(bytes, position);
    if (name.outcome != Outcome::Value) return Compare(what + ", item 9", ok, error, kInitialFileName, name);
    if (ok && values.siteName != name.text) return what + ": name read as '" + Shown(values.siteName) + "'";
    const bool countFits = expectedCount >= 0 && expectedCount <= kLargestDayCount;
    if (ok != countFits) {
        return what + (ok ? ": a day count outside 0 to 400 was taken" : ": refused with '" + error.message + "'");
    }
    if (!ok) return "";

    RunParameters parameters;
    parameters.dayCount = values.dayCount;
    parameters.site.longitude = values.longitude;
    parameters.latitudeRadians = values.latitudeRadians;
    parameters.startDate = {values.month, values.day, values.year};
    parameters.site.zoneHours = values.zoneHours;
    parameters.site.latitude = values.latitude;
    parameters.site.siteName = "again";
    InitialValues reread;
    if (!WriteInitialFile(parameters, error) || !ReadInitialFile(reread, error)) {
        return what + ": written again and read back: " + error.message;
    }
    const float* again[] = {&reread.dayCount, &reread.longitude, &reread.latitudeRadians, &reread.day,
                            &reread.month,    &reread.year,      &reread.zoneHours, &reread.latitude};
    for (int i = 0; i < 8; ++i) {
        if (std::string failure = CheckRewritten(what + ", item " + std::to_string(i + 1), *got[i], *again[i]);
            !failure.empty()) {
            return failure;
        }
    }
    return "";
}

std::string CheckKeyboardLine(std::string_view bytes) {
    const std::string line(bytes.substr(0, bytes.find('\n')));
    const std::string what = "answer '" + Shown(line) + "'";

    const std::optional<float> number = DecimalValue(line);
    float parsed = -7;
    if (ParseDecimalNumber(line, parsed) != number.has_value()) {
        return what + (number ? ": a decimal number was refused" : ": taken as a decimal number");
    }
    if (number && Bits(parsed) != Bits(*number)) return what + ": read as " + NumberText(parsed);

    const std::optional<std::string> text = TextAnswer(line);
    std::string answer = "untouched";
    if (ParseTextAnswer(line, answer) != text.has_value()) {
        return what + (text ? ": a text answer was refused" : ": taken as a text answer");
    }
    if (text ? answer != *text : answer != "untouched") return what + ": text read as '" + Shown(answer) + "'";

    for (std::size_t count : {1u, 3u}) {
        const std::optional<std::vector<float>> expected = NumberAnswer(line, count);
        float values[3] = {-7, -7, -7};
        const std::span<float> span(values, count);
        const std::string label = what + " to " + std::to_string(count) + " numbers";
        if (ParseNumberAnswer(line, span) != expected.has_value()) {
            return label + (expected ? ": refused" : ": taken");
        }
        for (std::size_t i = 0; i < count; ++i) {
            const float want = expected ? (*expected)[i] : -7.0f;
            if (Bits(values[i]) != Bits(want)) return label + ": item " + std::to_string(i + 1) + " is " + NumberText(values[i]);
        }
    }

    const bool fits = line.size() <= kLongestLine;
    if (std::string failure = CheckAsked(what + " asked as a text", line, fits && text.has_value(),
                                         [](ScreenConsole& screen, RunError& error) {
                                             std::string ignored;
                                             return AskText(screen, "Enter name of site", ignored, error);
                                         });
        !failure.empty()) {
        return failure;
    }
    if (std::string failure = CheckAsked(what + " asked as one number", line, fits && NumberAnswer(line, 1).has_value(),
                                         [](ScreenConsole& screen, RunError& error) {
                                             float ignored = 0;
                                             return AskNumber(screen, "", ignored, error);
                                         });
        !failure.empty()) {
        return failure;
    }
    return CheckAsked(what + " asked as three numbers", line, fits && NumberAnswer(line, 3).has_value(),
                      [](ScreenConsole& screen, RunError& error) {
                          float ignored[3] = {};
                          return AskNumbers(screen, "", ignored, error);
                      });
}

}  // namespace vesperin::fuzzing
