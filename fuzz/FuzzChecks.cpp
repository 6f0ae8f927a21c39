/*
 * Runs parts of the planner on arbitrary bytes and compares what they do with a second, plainer
 * reading of the same rules, written out here. Each Check function returns an empty string when
 * both agree, otherwise a sentence with the input and the difference. The checks that need files
 * write them under fixed names in the working folder, so two checks must not share a folder at the
 * same time. Where a reader accepts its input, several checks also write the values again and
 * reread them. The helpers in the unnamed namespaces hold the rules, so a changed rule must be
 * changed here as well as in the program.
 */
#include "fuzz/FuzzChecks.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <optional>
#include <regex>
#include <span>
#include <sstream>
#include <tuple>
#include <vector>

#include "astro/AstroContext.h"
#include "civil/CivilZone.h"
#include "console/Keyboard.h"
#include "testing/ScreenConsole.h"
#include "files/CommitRecord.h"
#include "files/EventFile.h"
#include "files/FileSet.h"
#include "files/InitialFile.h"
#include "files/Items.h"
#include "files/LocationFile.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"
#include "files/ShownText.h"
#include "horizon/HorizonProfile.h"
#include "nights/NightPlan.h"
#include "nights/SolvedNights.h"
#include "outputs/PlanCalendar.h"
#include "outputs/PlanChart.h"
#include "outputs/PlanCsv.h"
#include "outputs/PlanHtml.h"
#include "outputs/PlanJson.h"
#include "outputs/PlanText.h"
#include "planning/PlanJob.h"
#include "tools/CommandLine.h"
#include "tools/PlanCommandLine.h"

namespace vesperin::fuzzing {
namespace {

// ---- A second reading of the item rules, written apart from the reader. ----

enum class Outcome { Value, PastEnd, BadItem };

// What one read of an item must give. It starts as PastEnd, so a function that finds no bytes left
// can return it as it stands. Callers use the number or the text only when the outcome is Value; a
// refused text item may still carry its text.
struct Expected {
    Outcome outcome = Outcome::PastEnd;
    float number = 0;
    std::string text;
    std::size_t next = 0;  // read position after the item
};

// Blanks are kept apart from line ends because the item kinds treat them differently: a number
// item skips both in front of it, a text item skips blanks alone.
bool Blank(char c) { return c == ' ' || c == '\t'; }
bool LineEndByte(char c) { return c == '\r' || c == '\n'; }

// Blanks after an item, then one comma or one line end (CR LF, LF or CR).
std::size_t AfterSeparator(std::string_view bytes, std::size_t pos) {
    while (pos < bytes.size() && Blank(bytes[pos])) ++pos;
    // At most one separator is taken. In "1,,2" the first number ends behind the first comma, so
    // the next number item starts on the second comma, is empty and counts as a bad item.
    if (pos < bytes.size() && bytes[pos] == ',') return pos + 1;
    // The pair must be tested before the single bytes. Otherwise CR LF would count as a line end
    // at the CR, and the LF left over would give a following text item an empty text.
    if (bytes.substr(pos, 2) == "\r\n") return pos + 2;
    if (pos < bytes.size() && LineEndByte(bytes[pos])) return pos + 1;
    // Blanks alone also separate: in "1 2" the position moves past the blank and stands on the 2.
    // At the end of the bytes the position is simply their size.
    return pos;
}

// The number form by the C library's own conversion, kept to the characters
// of the form (so no hexadecimal, infinity or nan spellings) and to finite
// floats.
std::optional<float> DecimalValue(std::string_view text) {
    // The filter comes before the conversion because strtof also takes leading white space, "inf",
    // "nan" and "0x10". It also refuses a NUL byte, at which the C string below would end early.
    if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string_view::npos) return std::nullopt;
    // The view need not end in a NUL byte, which strtof relies on, hence the copy.
    const std::string copy(text);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    // The conversion must use up the whole text: "1.5.2" stops after "1.5" and is refused. "1e39"
    // is well formed but overflows a float to infinity, so the finite test refuses it.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads one number item from `pos`. For " 12,5" from 0 the blank is skipped, the item ends at the
// comma at 3, the number is 12 and the next read starts at 4. Line ends in front are skipped too,
// so empty lines between numbers do not matter. A quote has no meaning here and makes the item a
// bad one.
Expected NumberItem(std::string_view bytes, std::size_t pos) {
    Expected item;
    while (pos < bytes.size() && (Blank(bytes[pos]) || LineEndByte(bytes[pos]))) ++pos;
    // Set before the end test, so that PastEnd reports the position behind the skipped blanks and
    // line ends.
    item.next = pos;
    if (pos == bytes.size()) return item;
    std::size_t end = pos;
    while (end < bytes.size() && !Blank(bytes[end]) && bytes[end] != ',' && !LineEndByte(bytes[end])) ++end;
    // The next position is worked out before the value is judged, so a bad item has one as well.
    item.next = AfterSeparator(bytes, end);
    const std::optional<float> value = DecimalValue(bytes.substr(pos, end - pos));
    item.outcome = value ? Outcome::Value : Outcome::BadItem;
    if (value) item.number = *value;
    return item;
}

// Reads one text item in one of three forms: between quotes, behind a quote that never closes, or
// bare. Line ends in front are not skipped, unlike for numbers: CR LF followed by "abc" gives an
// empty text and a next position of 2. The length is not judged here; TextItem does that.
Expected UnboundedTextItem(std::string_view bytes, std::size_t pos) {
    Expected item;
    while (pos < bytes.size() && Blank(bytes[pos])) ++pos;
    item.next = pos;
    if (pos == bytes.size()) return item;
    item.outcome = Outcome::Value;
    if (bytes[pos] == '"') {
        // The closing quote is looked for in all the remaining bytes, so a quoted text may hold
        // commas and line ends. For "a,b" in quotes, then a blank, a comma and c, the text is a,b
        // and the next item starts at the c.
        const std::size_t close = bytes.find('"', pos + 1);
        if (close != std::string_view::npos) {
            item.text = bytes.substr(pos + 1, close - pos - 1);
            item.next = AfterSeparator(bytes, close + 1);
            return item;
        }
        // Without a closing quote the text runs to the end of the line. Commas belong to it and
        // trailing spaces stay, because nothing is trimmed on this path.
        std::size_t end = bytes.find_first_of("\r\n", pos + 1);
        if (end == std::string_view::npos) end = bytes.size();
        item.text = bytes.substr(pos + 1, end - pos - 1);
        item.next = AfterSeparator(bytes, end);
        return item;
    }
    std::size_t end = bytes.find_first_of(",\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    // The loop below drops spaces alone from the end, so a trailing tab stays in the text.
    // SiteNameItem drops both.
    std::string_view text = bytes.substr(pos, end - pos);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    item.text = text;
    item.next = AfterSeparator(bytes, end);
    return item;
}

// Characters of UTF-8 text: the bytes that are no continuation bytes.
std::size_t Characters(std::string_view text) {
    // The bytes need not be well formed. A lead byte counts as one even when its character is cut
    // short, and a stray continuation byte counts as none. The two bytes C3 A9 count as one
    // character.
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// A text item longer than the longest text is refused like an item that
// holds no number: an error naming the file.
Expected TextItem(std::string_view bytes, std::size_t pos) {
    // The length is measured after quotes and trailing spaces are gone, so they do not count
    // towards it. A text of exactly kLongestText characters is still taken.
    Expected item = UnboundedTextItem(bytes, pos);
    if (item.outcome == Outcome::Value && Characters(item.text) > std::size_t(kLongestText)) item.outcome = Outcome::BadItem;
    return item;
}

// Item 9 of INITAL.DAT: a quoted text as any text item, otherwise the rest of
// the line without its trailing blanks and tabs; nothing at all is an empty name.
Expected SiteNameItem(std::string_view bytes, std::size_t pos) {
    while (pos < bytes.size() && Blank(bytes[pos])) ++pos;
    // The quoted form goes through TextItem from the quote on, so an unclosed quote and a text too
    // long are treated as in any other text item.
    if (pos < bytes.size() && bytes[pos] == '"') return TextItem(bytes, pos);
    Expected item;
    // Unlike the other items this one cannot be past the end: a file that stops after its numbers
    // has an empty name, not an error.
    item.outcome = Outcome::Value;
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(pos, end - pos);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    item.text = text;
    // The line end is not stepped over here, which differs from the other items. The one caller
    // uses the text and the outcome and reads nothing behind the name.
    item.next = end;
    if (Characters(item.text) > std::size_t(kLongestText)) item.outcome = Outcome::BadItem;
    return item;
}

// Values are compared by their bits rather than with ==, so that -0 and 0 count as different and a
// NaN would equal itself. memcpy is the defined way to look at the bytes of a float.
std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Makes arbitrary bytes printable for a message. The backslash is escaped too, so that a shown
// \x0a always stands for the byte 0x0A and not for four characters of the input. From 61 bytes on
// the text is cut after 60 and its full size added.
std::string Shown(std::string_view text) {
    std::string shown;
    // The bytes are taken as unsigned: a negative char would be widened with its sign and print as
    // more than two hexadecimal digits.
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

// Nine significant digits are enough to tell any two floats apart, so two values that differ in
// their bits do not look the same in a message, which the shorter form written to files could not
// promise.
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
        // Success alone is compared here. The caller knows whether a number or a text was read and
        // compares the value itself.
        if (!ok) return what + ": expected an item, got the error '" + error.message + "'";
        return "";
    case Outcome::PastEnd:
        if (ok) return what + ": expected 'Input past end of file', got an item";
        // The end of the input has one fixed message, so the wording must match exactly. For a bad
        // item any other message will do, as long as it is not empty and not this one.
        if (error.message != "Input past end of file") return what + ": past the end, got '" + error.message + "'";
        break;
    case Outcome::BadItem:
        if (ok) return what + ": expected an error for an item that holds no number, got a number";
        if (error.message.empty() || error.message == "Input past end of file") {
            return what + ": an item that holds no number gave '" + error.message + "'";
        }
        break;
    }
    // Both kinds of error get here through their break, so either must name the file it came from.
    if (error.subject != fileName) return what + ": the error names '" + error.subject + "', not the file";
    return "";
}

// Binary mode keeps CR and LF as given on platforms that translate line ends. A false result means
// that the file was not opened or not written in full.
bool WriteFile(const char* name, std::string_view bytes) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed first and `ok` looked at second, so a short write does not leave it open.
    // Closing can fail too, when the buffered bytes are written out only then.
    return std::fclose(file) == 0 && ok;
}

// The float that the written text form of a value reads back as.
float Rewritten(float value) { return std::strtof(FormatNumber(value).c_str(), nullptr); }

// Numbers written and read back once more: each comes back as the float
// nearest to its 7-digit text form. (Not always with that text again: 1E+28
// reads back as 9.99999944E+27, which is written 9.999999E+27.)
std::string CheckRewritten(const std::string& what, float read, float readAgain) {
    // The yardstick is the value after one trip through its text form, not `read` itself, because
    // the text form may drop digits that the float held.
    if (Bits(readAgain) != Bits(Rewritten(read))) {
        return what + ": " + NumberText(read) + " written as" + FormatNumber(read) + " read back as " +
               NumberText(readAgain);
    }
    return "";
}

// A site name that survives being written and read: nothing the reader
// takes as the end of the item or drops.
bool PlainName(const std::string& name) {
    // An empty name is plain, and so is one with a quote inside it, because a quote matters only
    // as the first character. CheckLocationFile uses the answer to tell whether the quotes of a
    // name come back as apostrophes.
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
        // An unclosed quote takes the rest of the line as it is, commas and trailing spaces
        // included.
        if (close == std::string_view::npos) return std::string(line.substr(pos + 1));
        // Behind the closing quote spaces alone may follow. Even a tab there makes the answer
        // unfit, while tabs in front of the text are skipped.
        if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
        return std::string(line.substr(pos + 1, close - pos - 1));
    }
    std::string_view text = line.substr(pos);
    // A bare comma would make a second answer, so it refuses the line; within quotes it is part of
    // the text. An empty line passes as an empty text.
    if (text.find(',') != std::string_view::npos) return std::nullopt;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// Splits the line at its commas and reads each piece as a number, an empty piece as 0. With a
// count of 3, "1,,3" gives 1, 0 and 3 and "1,2" does not fit. With a count of 1 an empty line
// gives 0. A trailing tab makes a piece unfit, since only spaces are dropped from its end.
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
    // The count is compared last, so a bad number refuses the line whatever its number of pieces.
    // A trailing comma counts as one more, empty piece: "1," has two.
    if (values.size() != count) return std::nullopt;
    return values;
}

// The answer asked through the console: taken, or "Redo from start" and
// then the end of the scripted input.
template <typename Ask>
std::string CheckAsked(const std::string& what, const std::string& line, bool fits, Ask ask) {
    // The console is given this one line and nothing else. An unfit answer must lead to the
    // question being asked again, and that second question then finds the script used up, which
    // ends the asking with an error.
    ScreenConsole screen({line});
    RunError error;
    const bool taken = ask(screen, error);
    // `fits` is the verdict of the rules, worked out by the caller. From here on an answer that
    // was taken has passed, and what follows is about a refused one.
    if (taken != fits) return what + (fits ? ": a fitting answer was not taken" : ": an answer that does not fit was taken");
    if (taken) return "";
    if (error.message != kInputPastEnd || error.subject != kKeyboard) return what + ": wrong error at the end of input";
    // One screen for the first question and one for the repeated one. More or fewer would mean
    // that the refusal did not lead to exactly one repetition.
    if (screen.ScreensAtInput().size() != 2) return what + ": asked " + std::to_string(screen.ScreensAtInput().size()) + " times";
    const ScreenShot& again = screen.ScreenAtInput(1);
    // The message must stand in the row directly above the cursor at the second question. The row
    // test comes first so that no row above the screen is looked up.
    if (again.cursorRow < 2 || again.Row(again.cursorRow - 1) != kRedoFromStart) {
        return what + ": no \"Redo from start\" above the repeated question";
    }
    return "";
}

}  // namespace

// Gives code outside this file access to the file-local reading of the rules, so that it needs no
// copy of its own.
std::optional<std::string> TextAnswerByRules(std::string_view line) { return TextAnswer(line); }
std::optional<std::vector<float>> NumberAnswerByRules(std::string_view line, std::size_t count) {
    return NumberAnswer(line, count);
}

// Reads a stream of mixed items and follows it with the rules. The first byte picks the kinds:
// item i, counted from 0, is a number when bit i % 8 is 0 and a text otherwise. With 0x02 the
// second item is a text, the other seven are numbers, and the pattern repeats from the ninth on.
// The remaining bytes are the stream.
std::string CheckItemStream(std::string_view bytes) {
    const unsigned kinds = bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]);
    const std::string_view content = bytes.empty() ? bytes : bytes.substr(1);
    const std::string name = "stream.dat";
    InputFile file(name, std::string(content));
    std::size_t position = 0;
    // Each item that is read takes at least one byte, so after as many items as there are bytes
    // the next read must fail. The loop allows that one extra round; coming out at its end is a
    // failure in itself.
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
            // The rules walk on their own `position`, never on the reader's. The comparison with
            // file.position below is what keeps the two in step.
            expected = NumberItem(content, position);
            ok = ReadNumberItem(file, value, error);
        } else {
            expected = TextItem(content, position);
            ok = ReadTextItem(file, text, error);
        }
        if (std::string failure = Compare(what, ok, error, name, expected); !failure.empty()) return failure;
        // Compare has found the error to be the expected one, so the check ends here as passed.
        // The reader's position after an error is not looked at.
        if (!ok) return "";  // the run stops at the first error
        if (number && Bits(value) != Bits(expected.number)) {
            return what + ": read " + NumberText(value) + ", expected " + NumberText(expected.number);
        }
        if (!number && text != expected.text) return what + ": read '" + Shown(text) + "', expected '" + Shown(expected.text) + "'";
        if (file.position != expected.next) {
            return what + ": stopped at byte " + std::to_string(file.position) + ", expected " + std::to_string(expected.next);
        }
        // This tests the rules above rather than the reader: an item that took no bytes would be
        // read again without end.
        if (expected.next <= position) return what + ": took nothing";
        position = expected.next;
    }
    return "more items than bytes in '" + Shown(content) + "'";
}

namespace {

// The profile's rules read plainly: its points, or the line refused (0 for
// the whole file).
struct HorizonByRules {
    std::vector<HorizonPoint> points;
    // -1 means that the file is taken, 0 that it is refused as a whole, and a positive number is
    // the first refused line. After a refusal `points` may hold the points of earlier lines, so
    // this field must be looked at first.
    int refusedLine = -1;
};

HorizonByRules ReadHorizonByRules(std::string_view bytes) {
    HorizonByRules read;
    // A number has an optional sign, digits with or without a point, or a point followed by
    // digits, and an optional exponent: 5, 5., .5 and -1e3 all match. A point alone does not.
    const std::string n = R"([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)";
    // Two numbers are parted by blanks or by one comma or semicolon with blanks around it, so
    // "1,,2" does not match. CR counts as a blank, which lets lines that end in CR LF pass.
    const std::string gap = R"((?:[ \t\r]+|[ \t\r]*[,;][ \t\r]*))";
    // Groups 1 to 3 are the numbers of a line. The whole content is optional, so that an empty
    // line, or one whose comment has been cut off, matches with no group set.
    const std::regex line("[ \t\r]*(?:(" + n + ")(?:" + gap + "(" + n + "))?(?:" + gap + "(" + n + "))?)?[ \t\r]*");
    int lineNumber = 0;
    // Empty until the first point is read; from then on all points must be of that same kind.
    std::optional<bool> alone;  // the file's points are altitudes alone
    // A byte-order mark before the first line is passed over.
    std::size_t start = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (start < bytes.size()) {
        // The last line may lack its LF: find then gives its largest value and the size wins. An
        // LF at the very end of the file starts no further line.
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string text(bytes.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        text = text.substr(0, text.find('#'));
        std::smatch parts;
        const auto refuse = [&] {
            read.refusedLine = lineNumber;
            return read;
        };
        if (!std::regex_match(text, parts, line)) return refuse();
        if (!parts[1].matched) continue;
        if (parts[3].matched && !parts[2].matched) return refuse();
        std::vector<double> values;
        for (int i = 1; i <= 3 && parts[i].matched; ++i) {
            const std::string cell = parts[i].str();
            // strtod sets errno on a range error but does not clear it on success, so an earlier
            // error would be mistaken for one of this number. "1e400" is refused this way.
            errno = 0;
            const double value = std::strtod(cell.c_str(), nullptr);
            if (errno == ERANGE || !std::isfinite(value) || cell.rfind("+-", 0) == 0) return refuse();
            values.push_back(value);
        }
        const bool one = values.size() == 1;
        if (alone && *alone != one) return refuse();
        alone = one;
        HorizonPoint p;
        // In a file of altitudes alone the azimuth is the number of points before this one: the
        // first altitude belongs to 0 degrees, the fourth to 3. Lines without a point are not
        // counted.
        p.azimuthDegrees = one ? double(read.points.size()) : values[0];
        p.altitudeDegrees = one ? values[0] : values[1];
        if (values.size() == 3) p.upperDegrees = values[2];
        const auto within = [](double v) { return v >= -90 && v <= 90; };
        // All limits are inclusive, and an upper limit may equal the altitude but not lie below
        // it. In a file of altitudes alone the 361st altitude is refused at its own line, while
        // too few of them show only at the end of the file.
        if (!(p.azimuthDegrees >= 0 && p.azimuthDegrees <= 360) || !within(p.altitudeDegrees) ||
            (p.upperDegrees && (!within(*p.upperDegrees) || *p.upperDegrees < p.altitudeDegrees)) ||
            (one && read.points.size() == 360)) {
            return refuse();
        }
        read.points.push_back(p);
    }
    // Reached only when no single line was refused. What remains can be blamed on no line: a file
    // without points, or altitudes alone that are not exactly 360.
    if (read.points.empty() || (alone && *alone && read.points.size() != 360)) read.refusedLine = 0;
    return read;
}

int LineOfRefusal(const RunError& error) {
    const std::size_t at = error.message.rfind(" in line ");
    return at == std::string::npos ? 0 : std::atoi(error.message.c_str() + at + 9);
}

}  // namespace

std::string CheckHorizonFile(std::string_view bytes) {
    const std::string name = "fuzz.hrz";
    if (!WriteFile(name.c_str(), bytes)) return "cannot write " + name;
    const std::string what = "horizon file '" + Shown(bytes) + "'";
    HorizonProfile profile;
    RunError error;
    const bool ok = ReadHorizonFile(name, profile, error);
    const HorizonByRules rules = ReadHorizonByRules(bytes);
    if (!ok) {
        if (rules.refusedLine < 0) return what + ": refused (" + error.message + "), the rules take it";
        // The wording is left open here, but the line must be the same one, so the reader has to
        // stop at the first line that the rules refuse and not at a later one.
        if (LineOfRefusal(error) != rules.refusedLine) {
            return what + ": refused as '" + error.message + "', the rules refuse line " +
                   std::to_string(rules.refusedLine);
        }
        if (error.subject != name) return what + ": the refusal names '" + Shown(error.subject) + "'";
        return "";
    }
    if (rules.refusedLine >= 0) return what + ": read, the rules refuse line " + std::to_string(rules.refusedLine);
    if (profile.points.size() != rules.points.size()) return what + ": a different number of points";
    // The starting values are the opposite ends of the range, so that the first point replaces
    // them. A point without an upper limit leaves `upperLeast` alone; with none at all it stays at
    // 90.
    double lowest = 90, highest = -90, upperLeast = 90;
    for (std::size_t i = 0; i < rules.points.size(); ++i) {
        const HorizonPoint& a = profile.points[i];
        const HorizonPoint& b = rules.points[i];
        if (a.azimuthDegrees != b.azimuthDegrees || a.altitudeDegrees != b.altitudeDegrees ||
            a.upperDegrees != b.upperDegrees) {
            return what + ": point " + std::to_string(i + 1) + " read otherwise";
        }
        lowest = std::min(lowest, a.altitudeDegrees);
        highest = std::max(highest, a.altitudeDegrees);
        if (a.upperDegrees) upperLeast = std::min(upperLeast, *a.upperDegrees);
    }
    // Between points the limits lie between the points' own.
    for (double azimuth = -360; azimuth <= 720; azimuth += 7.25) {
        // The azimuths run over three full turns, so that values below 0 and above 360 are asked
        // for as well as those between the points. The 1e-9 leaves room for rounding, and the
        // negated tests make a NaN fail.
        const HorizonLimit limit = LimitAt(profile, azimuth);
        if (!(limit.lowerDegrees >= lowest - 1e-9 && limit.lowerDegrees <= highest + 1e-9) ||
            !(limit.upperDegrees >= upperLeast - 1e-9 && limit.upperDegrees <= 90 + 1e-9)) {
            return what + ": the limits at azimuth " + std::to_string(azimuth) + " lie outside the points'";
        }
    }
    // A target's night against it: the open sky within the spans given, in order.
    const TargetTrack track{std::sin(0.9), std::cos(0.9), std::sin(0.3), std::cos(0.3), -1.0};
    // The gap between 3.25 and 4 matters: an open span that runs across it lies within neither
    // given span and is reported.
    const std::vector<Interval> spans = {{0.5, 3.25}, {4, 11.5}};
    const std::vector<Interval> open = OpenSkySpans(track, MakeAltitudeLimit(profile, 10), spans);
    double last = -1;
    for (const Interval& span : open) {
        const bool inside = std::any_of(spans.begin(), spans.end(), [&](const Interval& given) {
            return span.begin >= given.begin && span.end <= given.end;
        });
        // Spans must have a length, lie within one of those given and come in order without
        // overlapping. One may start exactly where the last one ended, and -1 lies before the
        // first possible start.
        if (!inside || !(span.begin < span.end) || span.begin < last) return what + ": open sky outside the spans";
        last = span.end;
    }
    return "";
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
    // Pointers to the expected fields in the order of the file, so that the loop can store by item
    // number. `items` above and `got` below must keep the same order.
    float* fields[] = {&expected.longitude, &expected.latitude, &expected.zoneHours};
    for (int i = 0; i < 4; ++i) {
        const Expected item = i < 3 ? NumberItem(bytes, position) : TextItem(bytes, position);
        // `ok` and `error` belong to the reading of the whole file, which ends at its first error.
        // So the first item that the rules refuse decides the verdict, and Compare returning an
        // empty string here ends the check as passed.
        if (item.outcome != Outcome::Value) return Compare(what + ", item " + std::to_string(i + 1), ok, error, name, item);
        if (i < 3) *fields[i] = item.number;
        else expected.siteName = item.text;
        position = item.next;
    }
    // All four items passed by the rules, so the reader has no reason left to refuse.
    if (!ok) return what + ": expected a site, got the error '" + error.message + "'";
    for (int i = 0; i < 3; ++i) {
        const float got[] = {site.longitude, site.latitude, site.zoneHours};
        if (Bits(got[i]) != Bits(*fields[i])) return what + ": " + items[i] + " read as " + NumberText(got[i]);
    }
    if (site.siteName != expected.siteName) return what + ": name read as '" + Shown(site.siteName) + "'";

    // Saved again and loaded again.
    const std::string again = "fuzz-again.loc";
    Location reloaded;
    // The values written are those that the reader gave. The file is read back only once it has
    // been written, and `error` then tells which of the two failed.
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
    // For example, a bare name a"b with a tab behind it keeps that tab, so it is not plain and
    // must come back as a'b with the tab. Without the tab the name is plain and its quote stays.
    if (!PlainName(writtenName)) std::replace(writtenName.begin(), writtenName.end(), '"', '\'');
    if (reloaded.siteName != writtenName) {
        return what + ": name '" + Shown(site.siteName) + "' written and read back as '" + Shown(reloaded.siteName) + "'";
    }
    return "";
}

std::string CheckInitialFile(std::string_view bytes) {
    if (!WriteFile(kInitialFileName, bytes)) return "cannot write INITAL.DAT";
    RunParameters values;
    RunError error;
    const bool ok = ReadInitialFile(values, error);

    const std::string what = "INITAL.DAT '" + Shown(bytes) + "'";
    // The order is that of the items in the file, not of the fields in the struct as one might
    // group them. The two arrays further down follow it too and are compared by the same index.
    const float* got[] = {&values.dayCount, &values.longitude, &values.latitudeRadians, &values.day,
                          &values.month,    &values.year,      &values.zoneHours, &values.latitude};
    std::size_t position = 0;
    float expectedCount = 0;
    for (int i = 0; i < 8; ++i) {
        const Expected item = NumberItem(bytes, position);
        // Kept aside, because an unfit count is judged only after all nine items have been read. A
        // file with a count of 900 that ends after three numbers must still be refused as past its
        // end.
        if (i == 0) expectedCount = item.number;
        const std::string label = what + ", item " + std::to_string(i + 1);
        if (item.outcome != Outcome::Value) return Compare(label, ok, error, kInitialFileName, item);
        // When the reader has refused the file, its values are not looked at; whether the refusal
        // was right is settled by the count below.
        if (ok && Bits(*got[i]) != Bits(item.number)) return label + ": read as " + NumberText(*got[i]);
        position = item.next;
    }
    // Past the numbers: the site name, and the count the run must fit.
    const Expected name = SiteNameItem(bytes, position);
    if (name.outcome != Outcome::Value) return Compare(what + ", item 9", ok, error, kInitialFileName, name);
    if (ok && values.siteName != name.text) return what + ": name read as '" + Shown(values.siteName) + "'";
    // Both ends are allowed. At this point the items are all well formed, so the count is the one
    // thing that may still refuse the file.
    const bool countFits = expectedCount >= 0 && expectedCount <= kLargestDayCount;
    if (ok != countFits) {
        return what + (ok ? ": a day count outside 0 to 400 was taken" : ": refused with '" + error.message + "'");
    }
    if (!ok) return "";

    // Written again and read back, the record is the one AsFiled gives.
    RunParameters reread;
    if (!MakeInitialFile(values).Commit(error) || !ReadInitialFile(reread, error)) {
        return what + ": written again and read back: " + error.message;
    }
    const RunParameters filed = AsFiled(values);
    if (reread.siteName != filed.siteName) {
        return what + ": name read back as '" + Shown(reread.siteName) + "', not '" + Shown(filed.siteName) + "'";
    }
    const float* asFiled[] = {&filed.dayCount, &filed.longitude, &filed.latitudeRadians, &filed.day,
                              &filed.month,    &filed.year,      &filed.zoneHours, &filed.latitude};
    const float* again[] = {&reread.dayCount, &reread.longitude, &reread.latitudeRadians, &reread.day,
                            &reread.month,    &reread.year,      &reread.zoneHours, &reread.latitude};
    for (int i = 0; i < 8; ++i) {
        // Two separate demands on each number: it must be what its text form reads back as, and it
        // must be what AsFiled foretells without any file. `got` still points into the values of
        // the first reading.
        if (std::string failure = CheckRewritten(what + ", item " + std::to_string(i + 1), *got[i], *again[i]);
            !failure.empty()) {
            return failure;
        }
        if (Bits(*asFiled[i]) != Bits(*again[i])) {
            return what + ", item " + std::to_string(i + 1) + ": read back as " + NumberText(*again[i]) +
                   ", kept as filed as " + NumberText(*asFiled[i]);
        }
    }
    return "";
}

// Puts one line to the parsers directly and then to the questions that use them. Bytes from the
// first LF on are dropped, as an answer is a single line.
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
    // A refused answer must leave the caller's string as it was, which is why it starts with a
    // known word.
    if (text ? answer != *text : answer != "untouched") return what + ": text read as '" + Shown(answer) + "'";

    for (std::size_t count : {1u, 3u}) {
        const std::optional<std::vector<float>> expected = NumberAnswer(line, count);
        // The -7 marks numbers that were never stored. If "1,2,x" is refused, all three must still
        // be -7, so the parser may not store the first two before it has judged the third.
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

    // The length limit belongs to the questions, not to the parsers above: a line that is too long
    // may parse well and must still be answered with a repeated question.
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

// ---- The plan's side: event files, the plan of a run, its printouts, the
// command line and the zones. ----

namespace {

// The ellipsis character takes three bytes in UTF-8, so its size in bytes and its length in
// characters must not be mixed up; WrapFault takes it off by bytes.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// 2024-03-30 12:00 UT, as a day number and as an instant: the calendar's
// stamp and vesperin plan's "now".
constexpr double kStampDayNumber = 45380;
constexpr std::chrono::system_clock::time_point kNow{std::chrono::seconds(1711800000)};

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// Lines as an event file is cut into them: ended by CR LF, LF or a lone CR.
std::vector<std::string_view> LinesOf(std::string_view bytes) {
    // An empty line between two line ends is kept, but a line end at the very end adds no line:
    // "a", CR LF, CR LF, "b" gives three lines, the second one empty. The results are views into
    // the bytes, which must outlive them.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

// The well-formed UTF-8 character at `pos`, decoded by its value (shortest
// form, no surrogate, nothing past U+10FFFF); its length, 0 for none.
std::size_t DecodedCharacter(std::string_view text, std::size_t pos, char32_t& code) {
    // `pos` must lie within the text. `code` may hold a partial value when 0 is returned, so the
    // length has to be looked at first.
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // The top bits of the first byte give the length and the bits left over begin the value. For
    // C3 A9 the length is 2, the value starts as 3, and 3 << 6 | 0x29 gives 0xE9. `least` is the
    // smallest value that needs this length.
    if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07, least = 0x10000;
    else return 0;
    // A character cut off by the end of the text is none, and the loop below may then read its
    // bytes without a further test.
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    // The comparison with `least` refuses forms longer than needed: C0 9B decodes to 0x1B, which
    // is below 0x80.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// What a printout may hold: well-formed UTF-8, lines ended by LF or CR LF,
// no other C0 control, no DEL and no C1 control. Empty when it holds.
std::string PrintoutFault(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t code = 0;
        const std::size_t length = DecodedCharacter(text, pos, code);
        const std::string at = " at byte " + std::to_string(pos);
        if (length == 0) return "a byte of no UTF-8 character" + at;
        // substr gives an empty view when the CR is the last byte, so that counts as a fault too.
        if (code == '\r' && text.substr(pos + 1, 1) != "\n") return "a CR that ends no line" + at;
        // The tab is refused along with the other controls. The test is on the decoded value, so a
        // byte 0x80 to 0x9F within a longer character does no harm.
        if ((code < 0x20 && code != '\r' && code != '\n') || (code >= 0x7F && code <= 0x9F)) {
            return "the control character U+" + Hex(unsigned(code)) + at;
        }
        pos += length;
    }
    return "";
}

std::size_t LineFeeds(std::string_view text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

// An '&' that starts an entity of XML or a character reference.
bool EntityAt(std::string_view text, std::size_t pos) {
    for (std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        if (text.substr(pos, entity.size()) == entity) return true;
    }
    if (text.substr(pos, 2) != "&#") return false;
    // A character reference needs at least one letter or digit and then a semicolon, so &#39;
    // passes and &#; does not.
    std::size_t end = pos + 2;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
    return end > pos + 2 && end < text.size() && text[end] == ';';
}

bool StrayAmpersand(std::string_view text) {
    for (std::size_t pos = text.find('&'); pos != std::string_view::npos; pos = text.find('&', pos + 1)) {
        if (!EntityAt(text, pos)) return true;
    }
    return false;
}

// The chart as XML: elements that nest and close, and text and attribute
// values with no raw '<' or '>' and no '&' but an entity's.
std::string XmlFault(std::string_view xml) {
    // The names of the elements open at this point, the innermost last; a closing tag must match
    // the last one. The names are views into `xml`.
    std::vector<std::string_view> open;
    std::size_t pos = 0;
    if (xml.starts_with("<?xml")) {
        pos = xml.find("?>");
        if (pos == std::string_view::npos) return "an XML declaration that never ends";
        pos += 2;
    }
    while (pos < xml.size()) {
        const std::size_t lt = std::min(xml.find('<', pos), xml.size());
        const std::string_view text = xml.substr(pos, lt - pos);
        if (text.find('>') != std::string_view::npos || StrayAmpersand(text)) {
            return "text '" + Shown(text) + "' with a raw '>' or '&'";
        }
        if (lt == xml.size()) break;
        const std::size_t gt = xml.find('>', lt);
        if (gt == std::string_view::npos) return "a tag that never ends at byte " + std::to_string(lt);
        const std::string_view tag = xml.substr(lt + 1, gt - lt - 1);
        // The tag was cut at the first '>', so a raw one within an attribute value splits it and
        // leaves an odd number of quotes. In <a b="x>y"> the tag read is a b="x, with one quote.
        if (tag.empty() || std::count(tag.begin(), tag.end(), '"') % 2 != 0 || StrayAmpersand(tag)) {
            return "the tag <" + Shown(tag) + ">";
        }
        if (tag.front() == '/') {
            if (open.empty() || open.back() != tag.substr(1)) return "</" + Shown(tag.substr(1)) + "> closes nothing open";
            open.pop_back();
        } else if (tag.back() != '/') {
            // A tag ending in a slash is complete in itself and is not kept. A comment or a
            // document type would be pushed like an element and reported as never closed, so the
            // chart can hold neither.
            open.push_back(tag.substr(0, tag.find_first_of(" \t\n")));
        }
        pos = gt + 1;
    }
    if (!open.empty()) return "<" + Shown(open.back()) + "> never closed";
    return "";
}

// ---- Event files ----

std::string CompareTables(const std::string& what, const EventTable& got, const EventTable& want) {
    // The columns refer to the two tables instead of copying them. All slots are compared, also
    // those beyond the lines of a file, so a stray write into an unused slot is found.
    const struct {
        const char* column;
        const std::array<float, kEventSlots>& got;
        const std::array<float, kEventSlots>& want;
    } columns[] = {{"rise time", got.riseTime, want.riseTime},       {"rise azimuth", got.riseAzimuth, want.riseAzimuth},
                   {"rise flag", got.riseFlag, want.riseFlag},       {"set time", got.setTime, want.setTime},
                   {"set azimuth", got.setAzimuth, want.setAzimuth}, {"set flag", got.setFlag, want.setFlag}};
    for (const auto& column : columns) {
        for (int k = 0; k < kEventSlots; ++k) {
            if (Bits(column.got[std::size_t(k)]) != Bits(column.want[std::size_t(k)])) {
                return what + ": slot " + std::to_string(k) + ", " + column.column + " is " +
                       NumberText(column.got[std::size_t(k)]) + ", not " + NumberText(column.want[std::size_t(k)]);
            }
        }
    }
    return "";
}

// ---- The plan of a run ----

// Nights a plan can show: each window some 24 hours, its events in it and in
// time order, its spans inside it, the moon's fraction and the moon-free time
// within their ranges.
std::string NightsFault(const NightPlan& plan) {
    constexpr double kSlack = 1e-6;  // hours: a window's length from two day numbers
    for (std::size_t k = 0; k < plan.nights.size(); ++k) {
        const PlanNight& night = plan.nights[k];
        const std::string which = "night " + std::to_string(k + 1);
        const double hours = night.WindowHours();
        // Written as negated ranges here and below, so that a NaN counts as a fault instead of
        // slipping through.
        if (!(hours > 22 && hours < 26)) return which + ": a window of " + std::to_string(hours) + " hours";
        // Starting at 0 makes the first comparison refuse an event before the window opens. Two
        // events at the same hour are allowed.
        double last = 0;
        for (const NightEvent& event : night.night.events) {
            if (!(event.hours >= last && event.hours <= hours + kSlack)) {
                return which + ": an event at hour " + std::to_string(event.hours) + ", out of order or outside the window";
            }
            last = event.hours;
        }
        for (const auto* spans : {&night.night.sunUp, &night.night.dark, &night.night.moonUp}) {
            for (const Interval& span : *spans) {
                if (!(span.begin >= 0 && span.begin <= span.end && span.end <= hours + kSlack)) {
                    return which + ": a span from " + std::to_string(span.begin) + " to " + std::to_string(span.end);
                }
            }
        }
        if (!(night.night.freeHours >= 0 && night.night.freeHours <= hours + kSlack)) {
            return which + ": " + std::to_string(night.night.freeHours) + " moon-free hours";
        }
        if (!(night.night.illuminatedFraction >= 0 && night.night.illuminatedFraction <= 1)) {
            return which + ": the moon " + std::to_string(night.night.illuminatedFraction) + " illuminated";
        }
    }
    return "";
}

// One output with the name used for it in messages. The name is not owned, so it must point to
// text that lasts, as the constants and the literal below do.
struct Printout {
    const char* name;
    std::string text;
};

// Everything a plan is shown as: the files and the screen's lines.
std::vector<Printout> Printouts(const NightPlan& plan) {
    const std::vector<std::string> lines = PlanLines(plan);
    std::string screen;
    for (const std::string& line : PlanScreenLines(plan, lines)) screen += line + "\n";
    // The order matters to CheckPlanExports, which compares two of these lists index by index and
    // takes the last entry for the calendar.
    return {{kPlanTextFileName, PlanText(plan, lines)},
            {"the screen", screen},
            {kPlanChartFileName, PlanChart(plan)},
            {kPlanCsvFileName, PlanCsv(plan)},
            {kPlanJsonFileName, PlanJson(plan)},
            {kPlanHtmlFileName, PlanHtml(plan)},
            {kPlanCalendarFileName, PlanCalendar(plan, PlanExports{}, kStampDayNumber)}};
}

std::string PrintoutsFault(const std::vector<Printout>& printouts) {
    for (const Printout& printout : printouts) {
        if (std::string fault = PrintoutFault(printout.text); !fault.empty()) return std::string(printout.name) + ": " + fault;
    }
    for (const Printout& printout : printouts) {
        // Compared as text: comparing two char pointers would compare their addresses.
        if (printout.name != std::string_view(kPlanChartFileName)) continue;
        if (std::string fault = XmlFault(printout.text); !fault.empty()) return std::string(printout.name) + ": " + fault;
    }
    return "";
}

// ---- The printouts of a site name ----

// A plan of two nights made by hand at a site of the given name: one with
// every event and a moon-free dark span, one dark and moonless throughout.
NightPlan TwoNightPlan(const std::string& siteName) {
    NightPlan plan;
    // The fields are set by position. The latitude appears twice, in radians as 0.6981317 and in
    // degrees as 40, and the two must be changed together.
    plan.run = {2, -100, 0.6981317f, 1, 1, 1990, 7, 40, siteName};
    const NightInput inputs[] = {
        {{{EventCode::Sunset, 5.3},
          {EventCode::TwilightEnds, 6.9},
          {EventCode::Moonrise, 9.5},
          {EventCode::TwilightStarts, 17.8},
          {EventCode::Sunrise, 19.4},
          {EventCode::Moonset, 20.6}},
         {},
         true,
         false,
         false,
         0.32},
        {{}, {}, false, true, false, 0.02},
    };
    for (int k = 0; k < 2; ++k) {
        const DayNumberWindow window = WindowOf(plan.run, plan.run.zoneHours, k);
        PlanNight night{AssembleNight(DateOfNight(plan.run, k), inputs[k]), window.start, window.end, {}};
        night.night.weekday = WeekdayOfNight(plan.run, k);
        plan.nights.push_back(std::move(night));
    }
    return plan;
}

// At most `lines` lines of at most `characters` characters, holding the
// whole text but its blanks, or a beginning of it and an ellipsis last.
std::string WrapFault(const std::string& text, std::size_t characters, std::size_t lines) {
    const std::vector<std::string> wrapped = WrapText(text, characters, lines);
    const std::string asked = "wrapped to " + std::to_string(lines) + " lines of " + std::to_string(characters);
    if (wrapped.size() > lines) return asked + ": " + std::to_string(wrapped.size()) + " lines";
    // Spaces are taken out of both the lines and the text before comparing, because wrapping may
    // drop the one at a break.
    std::string kept;
    for (const std::string& line : wrapped) {
        if (std::size_t(Utf8Length(line)) > characters) {
            return asked + ": the line '" + Shown(line) + "' of " + std::to_string(Utf8Length(line)) + " characters";
        }
        kept += line;
    }
    std::string whole = text;
    std::erase(whole, ' ');
    std::erase(kept, ' ');
    if (kept == whole || (lines == 0 && wrapped.empty())) return "";
    if (kept.ends_with(kEllipsis)) {
        kept.resize(kept.size() - kEllipsis.size());
        // The shortened text must really be shorter, so an ellipsis behind a complete text is a
        // fault. "Kitt Peak" in one line as "Kitt" and an ellipsis passes, since "Kitt" begins
        // "KittPeak".
        if (kept.size() < whole.size() && whole.starts_with(kept)) return "";
    }
    return asked + ": the lines hold '" + Shown(kept) + "', neither the text nor a beginning of it and an ellipsis";
}

// A calendar TEXT value read back; nullopt when it holds a control
// character, a bare ';' or ',', or a backslash that escapes nothing.
std::optional<std::string> CalendarTextRead(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 || c == 0x7F || c == ';' || c == ',') return std::nullopt;
        if (c != '\\') {
            text += char(c);
            continue;
        }
        // Steps on to the escaped character, so that an escaped semicolon or backslash is not
        // judged by the test above. A backslash at the very end escapes nothing and refuses the
        // value.
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
        case '\\': text += '\\'; break;
        case ';': text += ';'; break;
        case ',': text += ','; break;
        case 'n':
        case 'N': text += '\n'; break;
        default: return std::nullopt;
        }
    }
    return text;
}

// Folded content lines: each at most 75 octets before its CR LF, each after
// the first opening with a blank, no fold inside a UTF-8 character, and
// unfolded the line again. `line` holds no CR or LF.
std::string FoldFault(const std::string& line) {
    const std::string folded = FoldedLine(line);
    const std::string what = "'" + Shown(line) + "' folded";
    // A fold backs up to a byte that starts a character: after a run of bytes
    // that start none, a short line may come before a full one, so two folds
    // of three octets per 74 octets at most.
    if (folded.size() > line.size() + 6 * (line.size() / 74 + 1) + 2) {
        return what + " to " + std::to_string(folded.size()) + " octets";
    }
    if (!folded.ends_with("\r\n")) return what + " ends without CR LF";
    // Marks the positions in the line where a fold may stand, its end included. A byte that
    // belongs to no character counts as one by itself, so a fold may stand on either side of it.
    std::vector<bool> boundary(line.size() + 1, false);
    for (std::size_t pos = 0; pos < line.size();) {
        boundary[pos] = true;
        char32_t code = 0;
        pos += std::max<std::size_t>(DecodedCharacter(line, pos, code), 1);
    }
    boundary[line.size()] = true;
    std::string unfolded;
    for (std::size_t start = 0; start < folded.size();) {
        const std::size_t end = folded.find("\r\n", start);
        std::string_view piece = std::string_view(folded).substr(start, end - start);
        // The 75 octets include the blank that opens a continuation line, which is taken off only
        // afterwards.
        if (piece.size() > 75) return what + ": a line of " + std::to_string(piece.size()) + " octets";
        if (start > 0) {
            if (!piece.starts_with(' ')) return what + ": a continuation line without its blank";
            piece.remove_prefix(1);
            // The size of what has been unfolded so far is the position of this fold in the line.
            // It is checked against the line's size first, so that the lookup stays within the
            // vector.
            if (unfolded.size() > line.size() || !boundary[unfolded.size()]) return what + ": folded inside a character at byte " + std::to_string(unfolded.size());
        }
        unfolded += piece;
        start = end + 2;
    }
    if (unfolded != line) return what + " unfolds to '" + Shown(unfolded) + "'";
    return "";
}

// XmlEscape's rule read plainly: the five markup characters as entities, C0
// controls but the tab left out, a well-formed character kept unless it is
// U+FFFE or U+FFFF, and every other byte as U+FFFD.
std::string EscapedForXml(std::string_view text) {
    std::string escaped;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t code = 0;
        const std::size_t length = DecodedCharacter(text, pos, code);
        if (length == 0 || code == 0xFFFE || code == 0xFFFF) {
            escaped += "\xEF\xBF\xBD";
            // Moves on by one byte, even for U+FFFE, which decodes as a whole. Its other two bytes
            // start no character and are replaced in turn, so its three bytes give three
            // replacements.
            ++pos;
            continue;
        }
        switch (code) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default:
            if (code >= 0x20 || code == '\t') escaped += text.substr(pos, length);
        }
        pos += length;
    }
    return escaped;
}

// A calendar's content lines, unfolded.
std::vector<std::string> UnfoldedLines(const std::string& ics) {
    std::string unfolded = ics;
    // The search goes on from the same position after the erase, because another fold may now
    // begin right there.
    for (std::size_t fold = unfolded.find("\r\n "); fold != std::string::npos; fold = unfolded.find("\r\n ", fold)) {
        unfolded.erase(fold, 3);
    }
    std::vector<std::string> lines;
    for (std::string_view line : LinesOf(unfolded)) lines.emplace_back(line);
    return lines;
}

// The values of one property of a calendar.
std::vector<std::string> CalendarValues(const std::string& ics, const std::string& property) {
    std::vector<std::string> values;
    for (const std::string& line : UnfoldedLines(ics)) {
        // The colon is part of the comparison, so a longer property name that begins alike is not
        // taken. The values come in the order of the calendar and are still escaped;
        // CalendarTextRead undoes that.
        if (line.starts_with(property + ":")) values.push_back(line.substr(property.size() + 1));
    }
    return values;
}

// ---- vesperin plan's command line ----

// Standard output and standard error kept while a command line is parsed.
class CapturedOutput {
public:
    // rdbuf returns the buffer in use until now, which is kept for the destructor. The string
    // streams are declared before the saved pointers and so exist already when their buffers are
    // handed over.
    CapturedOutput() : out_(std::cout.rdbuf(outText_.rdbuf())), err_(std::cerr.rdbuf(errText_.rdbuf())) {}
    // The old buffers must be back before the string streams are destroyed, or the standard
    // streams would point at buffers that are gone. This also happens when an exception leaves the
    // block.
    ~CapturedOutput() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
    }
    // A copy would put the old buffers back a second time, at a moment of its own.
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    std::string Out() const { return outText_.str(); }
    std::string Err() const { return errText_.str(); }

private:
    std::ostringstream outText_;
    std::ostringstream errText_;
    std::streambuf* out_;
    std::streambuf* err_;
};

// A job within the ranges the plan takes: the site, 5 to 399 whole nights, a
// first date of the plan's years, a name the files can hold, a folder.
std::string JobFault(const PlanJob& job) {
    const RunParameters& run = job.parameters;
    const Location site = SiteOf(run);
    if (!(std::fabs(site.longitude) <= kLargestLongitude)) return "longitude " + NumberText(site.longitude);
    if (!(std::fabs(site.latitude) <= kLargestLatitude)) return "latitude " + NumberText(site.latitude);
    if (!(std::fabs(site.zoneHours) <= kLargestZoneHours)) return "zone " + NumberText(site.zoneHours) + " hours";
    // Bounds and wholeness are tested together: 5 and 399 pass, 7.5 does not, and a NaN fails the
    // first comparison.
    if (!(run.dayCount >= 5 && run.dayCount <= 399 && run.dayCount == std::floor(run.dayCount))) {
        return "day count " + NumberText(run.dayCount);
    }
    const CalendarDate start{run.month, run.day, run.year};
    if (!(start.year >= kFirstPlanDate.year && start.year <= kLastPlanDate.year && start.month >= 1 &&
          start.month <= 12 && start.day >= 1 && start.day <= 31)) {
        return "first date " + NumberText(start.year) + "-" + NumberText(start.month) + "-" + NumberText(start.day);
    }
    if (Utf8Length(site.siteName) > kLongestText) return "a name of " + std::to_string(Utf8Length(site.siteName)) + " characters";
    for (const char c : site.siteName) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return "a control character in the name";
    }
    // With the error code the test does not throw; a folder that cannot be looked at counts as
    // missing.
    std::error_code ignored;
    if (!std::filesystem::is_directory(job.directory, ignored)) return "no folder '" + Shown(job.directory) + "'";
    return "";
}

// ---- Zone names ----

// A name that leaves the tz database: an absolute path or a ".." part.
bool ClimbsOut(std::string_view name) {
    if (name.starts_with('/')) return true;
    for (std::size_t start = 0;;) {
        const std::size_t end = name.find('/', start);
        // Whole parts are compared, so "a..b" does not climb out. "Etc/../UTC" does, although it
        // would lead back into the same folder: the part alone is enough.
        if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..") return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

}  // namespace

std::string CheckEventFile(std::string_view bytes) {
    // Bit 0 picks the name the content is filed under, bits 1 and 2 how far the count asked for is
    // off. With 5 that is the sun's file and an offset of -1, so four lines are asked for as
    // three.
    const unsigned choice = bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]);
    const std::string_view content = bytes.empty() ? bytes : bytes.substr(1);
    const std::string name = (choice & 1u) != 0 ? kSunFileName : kMoonFileName;
    if (!WriteFile(name.c_str(), content)) return "cannot write " + name;

    std::vector<std::string_view> lines;
    for (std::string_view line : LinesOf(content)) {
        // Lines of blanks alone are left out, so they count neither towards the number of lines
        // nor in the line numbers of a refusal.
        if (line.find_first_not_of(" \t") != std::string_view::npos) lines.push_back(line);
    }
    // A run asks for the lines there are, or one less or one more; never more than the table holds.
    constexpr int kOffsets[] = {0, 0, -1, 1};
    const int asked = std::clamp(int(lines.size()) + kOffsets[(choice >> 1) & 3u], 0, kEventSlots);
    const std::string what = name + " '" + Shown(content) + "' as " + std::to_string(asked) + " lines";

    EventTable table;
    table.riseTime.fill(-7);  // a refused file leaves the table as it was
    const EventTable before = table;
    RunError error;
    const bool ok = ReadEventFile(name, asked, table, error);

    // The rules: the count first, then six numbers on each line and nothing after them.
    std::string refusal;
    if (int(lines.size()) != asked) {
        refusal = "Line count " + std::to_string(lines.size()) + " does not match the " + std::to_string(asked) +
                  " dates of " + kInitialFileName;
    }
    // Starts as a fresh table, so after a successful read the slots beyond the lines must hold
    // what a new table holds, and the -7 put there beforehand has to be gone.
    EventTable expected;
    for (int k = 0; refusal.empty() && k < asked; ++k) {
        const std::string where = " in line " + std::to_string(k + 1);
        const std::string_view line = lines[std::size_t(k)];
        float values[kEventFileColumns] = {};
        std::size_t position = 0;
        for (int column = 0; refusal.empty() && column < kEventFileColumns; ++column) {
            // The rules see one line at a time, so reaching its end means that an item is missing.
            // The reader must not fetch the rest from the next line.
            const Expected item = NumberItem(line, position);
            if (item.outcome == Outcome::PastEnd) refusal = "Too few items" + where;
            if (item.outcome == Outcome::BadItem) refusal = "Bad number" + where + ", item " + std::to_string(column + 1);
            values[column] = item.number;
            position = item.next;
        }
        // A single comma behind the sixth number was taken as its separator, so "1,2,3,4,5,6,"
        // passes. Anything but blanks after that is too much.
        if (refusal.empty() && line.find_first_not_of(" \t", position) != std::string_view::npos) {
            refusal = "Too many items" + where;
        }
        const std::size_t slot = std::size_t(k);
        expected.riseTime[slot] = values[0];
        expected.riseAzimuth[slot] = values[1];
        expected.riseFlag[slot] = values[2];
        expected.setTime[slot] = values[3];
        expected.setAzimuth[slot] = values[4];
        expected.setFlag[slot] = values[5];
    }

    if (!refusal.empty()) {
        if (ok) return what + ": taken, though the rules say '" + refusal + "'";
        // The message is compared word for word, so a change to the reader's wording must be
        // repeated here.
        if (error.message != refusal || error.subject != name) {
            return what + ": refused with '" + error.message + "' of '" + error.subject + "', not '" + refusal + "'";
        }
        return CompareTables(what + ", refused", table, before);
    }
    if (!ok) return what + ": refused with '" + error.message + "'";
    if (std::string failure = CompareTables(what, table, expected); !failure.empty()) return failure;

    // Written again for the same count and read back: each cell as its text gives it.
    EventTable reread;
    // The count passed for writing is one less than the number of lines read back: for three lines
    // it is 2.
    if (!MakeEventFile(name, table, float(asked - 1)).Commit(error) || !ReadEventFile(name, asked, reread, error)) {
        return what + ": written again and read back: " + error.message;
    }
    // Sends a copy of the table through the text form cell by cell, so that the comparison allows
    // for digits lost in writing and for nothing else.
    EventTable rewritten = table;
    for (auto* column : {&rewritten.riseTime, &rewritten.riseAzimuth, &rewritten.riseFlag, &rewritten.setTime,
                         &rewritten.setAzimuth, &rewritten.setFlag}) {
        for (float& cell : *column) cell = Rewritten(cell);
    }
    return CompareTables(what + ", written and read back", reread, rewritten);
}

std::string CheckNightPlan(std::string_view bytes) {
    const char* const names[] = {kInitialFileName, kMoonFileName, kSunFileName};
    std::string_view rest = bytes;
    bool reached = true;
    for (int i = 0; i < 3; ++i) {
        // All three names are removed, also those that get no content this time. A file left by an
        // earlier call would otherwise become part of this run.
        std::remove(names[i]);
        if (!reached) continue;
        // The bytes are cut at 0x1E into up to three files, and the last one keeps any further
        // such bytes. With a single cut the first two files are written and SUN.DAT is absent,
        // which the plan must cope with.
        const std::size_t cut = i < 2 ? rest.find('\x1e') : std::string_view::npos;
        if (!WriteFile(names[i], rest.substr(0, cut))) return std::string("cannot write ") + names[i];
        reached = cut != std::string_view::npos;
        if (reached) rest.remove_prefix(cut + 1);
    }
    const std::string what = "run '" + Shown(bytes) + "'";

    PlanOptions filedOptions;
    filedOptions.asFiled = true;
    NightPlan solved;
    NightPlan filed;
    RunError solvedError;
    RunError filedError;
    const bool solvedOk = ReadNightPlan(PlanOptions{}, solved, solvedError);
    const bool filedOk = ReadNightPlan(filedOptions, filed, filedError);

    // A solved plan checks all that a filed one does, and more.
    if (solvedOk && !filedOk) return what + ": solved, but refused as filed: " + filedError.message;
    // Whatever stops the filed reading must stop the solved one in the same way, message and
    // subject alike. The solved reading may also fail alone, for a reason of its own.
    if (!filedOk && (solvedError.message != filedError.message || solvedError.subject != filedError.subject)) {
        return what + ": refused as filed with '" + filedError.message + "', solved with '" + solvedError.message + "'";
    }
    // The plans and errors go into the tuples as pointers, so that none of them is copied.
    for (const auto& [label, ok, error, plan] : {std::tuple{"solved", solvedOk, &solvedError, &solved},
                                                 std::tuple{"as filed", filedOk, &filedError, &filed}}) {
        const std::string planned = what + " " + label;
        if (!ok) {
            if (error->message.empty()) return planned + ": refused without a word";
            // A refusal must name one of the three files of the run. Comparing a string with a
            // char pointer compares the text.
            if (std::find(std::begin(names), std::end(names), error->subject) == std::end(names)) {
                return planned + ": the refusal '" + error->message + "' names '" + error->subject + "'";
            }
            continue;
        }
        const float count = plan->run.dayCount;
        // A day count with a fraction is rounded down: 7.5 stands for 7 nights.
        if (plan->nights.size() > 400 || double(plan->nights.size()) != std::floor(double(count))) {
            return planned + ": " + std::to_string(plan->nights.size()) + " nights for a day count of " + NumberText(count);
        }
        if (std::string fault = NightsFault(*plan); !fault.empty()) return planned + ", " + fault;
        if (std::string fault = PrintoutsFault(Printouts(*plan)); !fault.empty()) return planned + ", " + fault;
    }
    return "";
}

std::string CheckPlanExports(std::string_view bytes) {
    const std::size_t lines = bytes.empty() ? 2 : static_cast<unsigned char>(bytes[0]) % 4;
    // The first two bytes choose the shape of the wrapping, 0 to 3 lines of 1 to 256 characters,
    // and the name starts at the third. With fewer than two bytes the name is empty and the width
    // is 41.
    const std::size_t characters = 1 + (bytes.size() < 2 ? 40 : static_cast<unsigned char>(bytes[1]));
    const std::string name(bytes.size() < 2 ? std::string_view() : bytes.substr(2));
    const std::string what = "site name '" + Shown(name) + "'";

    if (std::string fault = WrapFault(name, characters, lines); !fault.empty()) return what + " " + fault;

    const std::string calendarText = CalendarText(name);
    std::string kept = name;
    // What calendar text must preserve: all but the C0 controls and DEL. The line feed stays
    // because it can be written as an escape; the tab and the CR go.
    std::erase_if(kept, [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F; });
    if (CalendarTextRead(calendarText) != kept) return what + ": as calendar text '" + Shown(calendarText) + "'";
    // At worst each byte gets a backslash in front of it, or a line feed becomes two characters,
    // hence twice the size.
    if (calendarText.size() > 2 * name.size()) return what + ": calendar text of " + std::to_string(calendarText.size()) + " bytes";
    // FoldFault needs lines without CR or LF, and calendar text has neither, as a line feed is
    // written there as an escape.
    for (const std::string& line : {calendarText, "LOCATION:" + CalendarText(ShownText(name))}) {
        if (std::string fault = FoldFault(line); !fault.empty()) return what + ": " + fault;
    }
    if (const std::string escaped = XmlEscape(name); escaped != EscapedForXml(name)) {
        return what + ": escaped for XML as '" + Shown(escaped) + "'";
    }

    // Every printout, against the same plan at a site of no name: clean, no
    // line more (the chart's title may take a second), a bounded size.
    const std::vector<Printout> printouts = Printouts(TwoNightPlan(name));
    // The same plan without a name is the measure for the sizes and line counts below. Both lists
    // have the same order, so they can be compared by index.
    const std::vector<Printout> unnamed = Printouts(TwoNightPlan(""));
    if (std::string fault = PrintoutsFault(printouts); !fault.empty()) return what + ", " + fault;
    for (std::size_t i = 0; i < printouts.size(); ++i) {
        const std::string_view text = printouts[i].text;
        std::string kind = printouts[i].name;
        const bool calendar = kind == kPlanCalendarFileName;
        // The page holds the chart of the plan's one month.
        const bool chart = kind == kPlanChartFileName || kind == kPlanHtmlFileName;
        // The calendar is counted after unfolding, because a long name may add folds without
        // adding a content line.
        const std::size_t linesNow = calendar ? UnfoldedLines(printouts[i].text).size() : LineFeeds(text);
        const std::size_t linesBefore = calendar ? UnfoldedLines(unnamed[i].text).size() : LineFeeds(unnamed[i].text);
        // PLAN.TXT and the screen break a long name over lines of 80 columns
        // (each after the first indented, with at least a word of its own).
        const bool page = kind == kPlanTextFileName || kind == "the screen";
        const std::size_t wrapped = page ? std::size_t(Utf8Length(ShownText(name))) / 40 + 1 : 0;
        if (linesNow > linesBefore + (chart ? 1 : 0) + wrapped) {
            return what + ", " + kind + ": " + std::to_string(linesNow) + " lines, not " + std::to_string(linesBefore);
        }
        // The page names the site five times (its title and heading, its
        // header, its chart's title and heading), each byte at worst ten.
        const std::size_t bytesPerByte = kind == kPlanHtmlFileName ? 60 : 24;
        if (text.size() > unnamed[i].text.size() + bytesPerByte * name.size()) {
            return what + ", " + kind + ": " + std::to_string(text.size()) + " bytes";
        }
    }
    // The calendar's LOCATION gives back the name as every printout shows it
    // (the two-night plan's site is 100 W, 40 N).
    const std::vector<std::string> locations = CalendarValues(printouts.back().text, "LOCATION");
    // One for each of the two nights.
    if (locations.size() != 2) return what + ": " + std::to_string(locations.size()) + " LOCATION lines in PLAN.ICS";
    for (const std::string& location : locations) {
        // A site of no name is where it is.
        const std::string expected = name.empty() ? "100 W, 40 N" : ShownText(name);
        if (CalendarTextRead(location) != expected) return what + ": LOCATION:" + Shown(location) + " in PLAN.ICS";
    }
    return "";
}

std::string CheckPlanCommandLine(std::string_view bytes) {
    std::vector<std::string> arguments = {"vesperin"};
    for (std::size_t start = 0; !bytes.empty();) {
        // The bytes are cut at NUL into arguments, and empty ones are kept: a NUL at the very end
        // adds an empty last argument. With no bytes at all only the program name is passed.
        const std::size_t end = bytes.find('\0', start);
        arguments.emplace_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::vector<const char*> argv;
    std::string what = "command line";
    for (const std::string& argument : arguments) {
        // These pointers lead into the strings of `arguments`, so that vector must not change
        // while `argv` is in use.
        argv.push_back(argument.c_str());
        what += " '" + Shown(argument) + "'";
    }
    RunError error;
    // A well-formed site file within reach, so that a command line naming it can get as far as a
    // job.
    if (!WriteLocationFile("home.loc", {-100, 40, 7, "Home"}, error)) return "cannot write home.loc";

    // The application as tools/vesperin.cpp builds it.
    CLI::App app{"", "vesperin"};
    DescribeProgram(app, "Moonlight planner for amateur astronomers.", "");
    CLI::App* plan = app.add_subcommand("plan", "A night plan in one command.");
    // The options are tied to this request: the parse fills it and MakePlanJob reads it later, so
    // it has to live as long as both.
    PlanRequest request;
    AddPlanRequest(*plan, request);
    app.require_subcommand(1);
    int status = 0;
    std::string out;
    std::string err;
    {
        // The block ends the capture before the results are judged. The texts are copied out
        // inside it, since their buffers go with it.
        CapturedOutput captured;
        try {
            status = ParseCommandLine(app, int(argv.size()), argv.data());
        } catch (const std::exception& exception) {
            return what + ": the parse threw '" + exception.what() + "'";
        }
        out = captured.Out();
        err = captured.Err();
    }
    if (status == 0) {
        // Status 0 here means that the command line was answered by printing something, so empty
        // output is a fault.
        if (out.empty()) return what + ": exit status 0 and nothing shown";
        if (std::string fault = PrintoutFault(out); !fault.empty()) return what + ": standard output holds " + fault;
        return "";
    }
    if (status == kUsageError) {
        const std::string first = err.substr(0, err.find('\n'));
        const std::size_t colon = first.find(": ");
        // A refusal needs a first line that begins with the program name, then a colon, a blank
        // and at least one more character, and a line further down that starts with "Usage: ".
        if (!first.starts_with("vesperin") || colon == std::string::npos || colon + 2 == first.size() ||
            err.find("\nUsage: ") == std::string::npos) {
            return what + ": refused with '" + Shown(err) + "'";
        }
        if (std::string fault = PrintoutFault(err); !fault.empty()) return what + ": the refusal holds " + fault;
        return "";
    }
    // -1 is the one remaining status: the command line was taken and the command itself is still
    // to be run.
    if (status != -1) return what + ": exit status " + std::to_string(status);

    // A site file only from the scratch folder: another path could name a
    // terminal or a device that blocks a read.
    if (request.site.find('/') != std::string::npos) return "";
    PlanJob job;
    std::string usageError;
    RunError fileError;
    bool made = false;
    try {
        made = MakePlanJob(request, kNow, job, usageError, fileError);
    } catch (const std::exception& exception) {
        return what + ": MakePlanJob threw '" + exception.what() + "'";
    }
    if (!made) {
        // Either of the two errors will do, but a refusal must leave a message in one of them.
        if (usageError.empty() && fileError.message.empty()) return what + ": refused without a word";
        return "";
    }
    if (std::string fault = JobFault(job); !fault.empty()) return what + ": a job with " + fault;
    return "";
}

std::string CheckZoneName(std::string_view bytes) {
    const std::string name(bytes);
    const std::string what = "zone '" + Shown(name) + "'";
    if (const std::optional<CivilZone> zone = CivilZone::Find(name)) {
        if (ClimbsOut(name)) return what + ": found, though it leaves the tz database";
        // The name that a found zone carries may differ from the one asked for, but it must lead
        // to a zone as well.
        if (zone->Name().empty() || !CivilZone::Find(zone->Name())) return what + ": found as '" + Shown(zone->Name()) + "'";
        // Far more than any clock, local mean time included, is from UT.
        if (std::abs(zone->OffsetAt(kStampDayNumber).minutes) > 24 * 60) return what + ": an offset past a day";
    }
    for (const std::string& outside :
         {"/" + name, "../" + name, "../../" + name, "Etc/../" + name, "/usr/share/zoneinfo/" + name, name + "/.."}) {
        if (CivilZone::Find(outside)) return "zone '" + Shown(outside) + "': found, though it leaves the tz database";
    }
    // The name can be anything, so no particular suggestion is expected. The list must keep to the
    // limit, and what it offers must really be a zone.
    const std::size_t most = 3;
    const std::vector<std::string> near = CivilZone::NearestNames(name, most);
    if (near.size() > most) return what + ": " + std::to_string(near.size()) + " nearest names";
    for (const std::string& nearName : near) {
        if (!CivilZone::Find(nearName)) return what + ": the nearest name '" + Shown(nearName) + "' is no zone";
    }
    return "";
}

namespace {

// Every file below the two folders of the commit check, with its bytes.
std::map<std::string, std::string> FilesOf(const std::vector<std::string>& folders) {
    std::map<std::string, std::string> files;
    for (const std::string& folder : folders) {
        std::error_code ignored;
        // With the error code a folder that cannot be opened adds no files instead of throwing.
        // The keys keep the folder, such as "in/MOON.DAT", so equal names in the two folders stay
        // apart.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

}  // namespace

std::string CheckCommitRecord(std::string_view bytes) {
    if (bytes.empty()) return "";
    namespace fs = std::filesystem;
    // Bit 0 asks for a record owned by another user, bit 1 for the record's temporary name instead
    // of its final one. The bytes that follow are the record itself.
    const unsigned char flags = static_cast<unsigned char>(bytes[0]);
    const std::string_view text = bytes.substr(1);
    // Only root can give a file away; another user's record is then the
    // program's own.
    const bool othersRecord = (flags & 1) != 0 && ::geteuid() == 0;
    const char* recordName = (flags & 2) != 0 ? kCommitRecordTemporaryName : kCommitRecordName;
    fs::create_directory("in");
    fs::create_directory("out");
    // The contents all differ, so the bytes of a file tell later where they came from. Besides
    // files of the set and their temporaries there is a file outside the set with a temporary, and
    // a second folder with equal names, to show whether a record can reach them.
    const std::pair<const char*, const char*> files[] = {
        {"in/INITAL.DAT", "old initial"},   {"in/MOON.DAT", "old moon"}, {"in/PLAN.TXT", "old plan"},
        {"in/.INITAL.DAT.1-0.tmp", "new initial"}, {"in/.SUN.DAT.1-0.tmp", "new sun"},
        {"in/notes.txt", "notes"},          {"in/.notes.txt.1-0.tmp", "planted"},
        {"out/INITAL.DAT", "outside"},      {"out/.INITAL.DAT.1-0.tmp", "outside temporary"},
    };
    for (const auto& [name, content] : files) {
        if (!WriteFile(name, content)) return std::string("cannot write ") + name;
    }
    const std::string record = std::string("in/") + recordName;
    if (!WriteFile(record.c_str(), text)) return "cannot write the record";
    // Done after the writing, so that the record is complete before it changes hands.
    if (othersRecord && ::chown(record.c_str(), 65534, 65534) != 0) return "cannot give the record away";
    const auto before = FilesOf({"in", "out"});

    CommitRecord parsed;
    std::string foreign;
    // A record of another user counts as refused without being parsed, since its owner alone
    // decides, even when its text is well formed.
    const bool refused = othersRecord || ParseCommitRecord(text, parsed, foreign) == RecordReading::Foreign;
    RunError error;
    bool taken = false;
    {
        // Taking the lock is what deals with a record left in the folder. The block gives the lock
        // up again before the files are looked at.
        FolderLock lock;
        taken = lock.Take("in", FolderLock::Mode::Exclusive, error);
    }
    const auto after = FilesOf({"in", "out"});
    std::error_code ignored;
    // Removed before the verdict, so that the returns below leave no folder for the next call. The
    // comparison works on the two maps.
    fs::remove_all("in", ignored);
    fs::remove_all("out", ignored);

    const std::string what = std::string(othersRecord ? "another user's " : "") + "record '" + Shown(text) + "'";
    if (refused) {
        if (taken) return what + ": obeyed or discarded, though not of these programs";
        if (error.message.rfind("Commit record not of this program (", 0) != 0 || error.subject != record) {
            return what + ": refused with '" + Shown(error.message + ": " + error.subject) + "'";
        }
        // A refusal may touch nothing: the record, the temporaries and the other folder must all
        // be byte for byte as before.
        if (after != before) return what + ": refused, yet the folder changed";
        return "";
    }
    if (taken && (after.count("in/.vesperin-commit") || after.count("in/.vesperin-commit.tmp"))) {
        return what + ": the lock taken with the record left";
    }
    // A record that was understood may still fail to be carried out, but then the message must say
    // so. The tests of the files below apply in that case as well.
    if (!taken && error.message.rfind("Cannot finish an interrupted commit: ", 0) != 0) {
        return what + ": failed with '" + Shown(error.message) + "'";
    }
    // Only the set's files in the folder changed, and each holds what one
    // of the folder's files held before (a commit renames and removes).
    std::vector<std::string> contents;
    for (const auto& [name, content] : before) contents.push_back(content);
    for (const auto& [name, content] : after) {
        if (!before.count(name)) return what + ": made " + Shown(name);
        if (content == before.at(name)) continue;
        // Both halves are needed: the name alone would let a change to "out/INITAL.DAT" pass.
        if (!IsSetFileName(fs::path(name).filename().string()) || fs::path(name).parent_path() != "in") {
            return what + ": changed " + Shown(name);
        }
        if (std::find(contents.begin(), contents.end(), content) == contents.end()) {
            return what + ": wrote new bytes into " + Shown(name);
        }
    }
    for (const auto& [name, content] : before) {
        if (after.count(name)) continue;
        const std::string base = fs::path(name).filename().string();
        long process = 0;
        std::string target;
        // TemporaryOwner fills `target` with the file that the temporary belongs to, so it must
        // come first in the condition. A temporary may go only when that file is of the set, which
        // keeps the one for notes.txt in place.
        const bool temporaryOfTheSet = TemporaryOwner(base, process, target) && IsSetFileName(target);
        if (fs::path(name).parent_path() != "in" || (!IsSetFileName(base) && !temporaryOfTheSet && name != record)) {
            return what + ": removed " + Shown(name);
        }
    }
    return "";
}

}  // namespace vesperin::fuzzing
