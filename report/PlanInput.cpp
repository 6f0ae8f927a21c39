/*
 * Reads the run's parameters and its event files, refusing values the later steps cannot work
 * with. The parameters are read as one sequence of items and then checked; their day count gives,
 * through EventFileLines, the line count that ReadEventFile demands of an event file. Both readers
 * fill a local copy and hand it over only at the end, so a refusal leaves the caller's record as
 * it was and puts the reason in error.
 */
#include "report/PlanInput.h"

#include <cmath>
#include <vector>

#include "astro/Calendar.h"
#include "astro/Angles.h"

namespace vesperin {
namespace {

constexpr float kLargestDayCount = 400;
// Day numbers up to this size (about 11000 years either side of 1900) stay
// whole and half days apart in single precision.
constexpr double kLargestDayNumber = 4194304;
constexpr double kLargestZoneHours = 24;
// Must match the item reader's text exactly, since ReadEventFile compares against it to tell a
// short line from a bad number.
constexpr const char* kInputPastEndOfFile = "Input past end of file";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool RestIsBlank(const std::string& bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i) {
        if (!IsBlank(bytes[i]) && bytes[i] != '\r' && bytes[i] != '\n') return false;
    }
    return true;
}

// The file's lines without their ends (CR LF, LF or CR).
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // CR LF is one line end; without this step each pair would add an empty line.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // A last line without an end is kept, while a file that ends in a line end gains no empty
    // line.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Item 9, the last of the line. A name is written as typed, commas included,
// so it is taken to the end of the line, not to a comma; a quoted name is read
// as the item reader reads it. Older files end after item 8 when the name is empty.
bool ReadSiteName(InputFile& file, std::string& name, RunError& error) {
    const std::string& bytes = file.bytes();
    std::size_t pos = file.position;
    while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
    if (pos < bytes.size() && bytes[pos] == '"') return ReadTextItem(file, name, error);
    // This looks to the end of the file, not of the line; if only later lines hold text, the steps
    // below still give an empty name.
    if (RestIsBlank(bytes, pos)) {
        name.clear();
        return true;
    }
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    name = bytes.substr(pos, end - pos);
    while (!name.empty() && IsBlank(name.back())) name.pop_back();
    file.position = end;
    return true;
}

}  // namespace

bool ReadPlanParameters(PlanParameters& parameters, RunError& error) {
    InputFile file("", "");
    if (!OpenInputFile(kInitialFileName, file, error)) return false;
    PlanParameters read;
    InitialValues& v = read.initial;
    // The order is that of the items in the file: the day stands before the month, though
    // SetWorkingDate takes the month first.
    for (float* field : {&v.dayCount, &v.longitude, &v.latitudeRadians, &v.day, &v.month, &v.year, &v.zoneHours,
                         &read.latitude}) {
        if (!ReadNumberItem(file, *field, error)) return false;
    }
    if (!ReadSiteName(file, read.siteName, error)) return false;

    if (v.dayCount > kLargestDayCount) {
        error = {"Day count above 400 in item 1", kInitialFileName};
        return false;
    }
    if (v.dayCount < 0) {
        error = {"Day count below 0 in item 1", kInitialFileName};
        return false;
    }
    // Written as a negated less-than so that a day number that is not a number is refused too.
    if (!(std::fabs(double(FirstDateDayNumber(v))) < kLargestDayNumber)) {
        error = {"First date out of range in items 4 to 6", kInitialFileName};
        return false;
    }
    if (std::fabs(double(v.zoneHours)) > kLargestZoneHours) {
        error = {"Zone of more than 24 hours in item 7", kInitialFileName};
        return false;
    }
    parameters = std::move(read);
    return true;
}

float FirstDateDayNumber(const InitialValues& values) {
    AstroContext date;
    SetWorkingDate(date, {values.month, values.day, values.year});
    return ZeroHourDayNumber(date);
}

// The count is the whole days plus one: 2.5 gives 3 lines and 0 gives 1.
int EventFileLines(float dayCount) { return dayCount < 0 ? 0 : int(Floor(dayCount)) + 1; }

bool ReadEventFile(const std::string& name, int lines, EventTable& table, RunError& error) {
    InputFile file("", "");
    if (!OpenInputFile(name, file, error)) return false;
    std::vector<std::string> content;
    for (std::string& line : SplitLines(file.bytes())) {
        if (!RestIsBlank(line, 0)) content.push_back(std::move(line));
    }
    if (int(content.size()) != lines) {
        error = {"Line count " + std::to_string(content.size()) + " does not match the " + std::to_string(lines) +
                     " dates of " + kInitialFileName,
                 name};
        return false;
    }
    EventTable read;
    for (int k = 0; k < lines && k < kEventSlots; ++k) {
        // Each line gets a reader of its own, so a short line runs out of input instead of taking
        // items from the next.
        InputFile line(name, content[std::size_t(k)]);
        // k counts the lines kept, so blank lines do not enter the number.
        const std::string where = " in line " + std::to_string(k + 1);
        float values[kEventFileColumns];
        for (int column = 0; column < kEventFileColumns; ++column) {
            if (!ReadNumberItem(line, values[column], error)) {
                error.message = error.message == kInputPastEndOfFile
                                    ? "Too few items" + where
                                    : "Bad number" + where + ", item " + std::to_string(column + 1);
                return false;
            }
        }
        if (!RestIsBlank(line.bytes(), line.position)) {
            error = {"Too many items" + where, name};
            return false;
        }
        read.riseTime[k] = values[0];
        read.riseAzimuth[k] = values[1];
        read.riseFlag[k] = values[2];
        read.setTime[k] = values[3];
        read.setAzimuth[k] = values[4];
        read.setFlag[k] = values[5];
    }
    table = read;
    return true;
}

}  // namespace vesperin
