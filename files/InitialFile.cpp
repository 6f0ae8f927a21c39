/*
 * Turns the run's parameters into a single line of nine items and back. Writing and reading both
 * take the items in the same fixed order, since nothing in the line names them. On reading, the
 * eight numbers come first and each moves the file's position on, so the site name starts where
 * the last number stopped; range checks follow once everything has parsed.
 */
#include "files/InitialFile.h"

#include "files/EventTable.h"
#include "files/Items.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"

namespace vesperin {
namespace {

// Item 9, the last of the line. Older files hold a name with commas unquoted,
// so an unquoted name is taken to the end of the line, not to a comma; a
// quoted name is read as the item reader reads it. Older files end after
// item 8 when the name is empty.
bool ReadSiteName(InputFile& file, std::string& name, RunError& error) {
    const std::string& bytes = file.bytes();
    std::size_t pos = file.position;
    while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
    if (pos < bytes.size() && bytes[pos] == '"') return ReadTextItem(file, name, error);
    // Leaves the position where it was: only blanks and line ends remain, so there is nothing more
    // to read.
    if (RestIsBlank(bytes, pos)) {
        name.clear();
        return true;
    }
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    // The name keeps its commas but loses blanks at its end: Oslo, north followed by two blanks
    // gives "Oslo, north".
    std::string text = bytes.substr(pos, end - pos);
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    file.position = end;
    // The item number is given outright because this path does not advance itemsRead, as
    // ReadTextItem does.
    if (TextTooLong(text, file, 9, error)) return false;
    name = std::move(text);
    return true;
}

}  // namespace

Location SiteOf(const RunParameters& parameters) {
    return {parameters.longitude, parameters.latitude, parameters.zoneHours, parameters.siteName};
}

void PutSite(const Location& site, RunParameters& parameters) {
    parameters.longitude = site.longitude;
    parameters.latitude = site.latitude;
    parameters.zoneHours = site.zoneHours;
    parameters.siteName = site.siteName;
}

RunParameters AsFiled(const RunParameters& parameters) {
    RunParameters filed = parameters;
    for (float* item : {&filed.dayCount, &filed.longitude, &filed.latitudeRadians, &filed.day, &filed.month,
                        &filed.year, &filed.zoneHours, &filed.latitude}) {
        *item = AsWritten(*item);
    }
    // Double quotes become single ones only in a name that must be written quoted: Hill "A", east
    // changes, Hill "A" does not.
    filed.siteName = TextAsRead(parameters.siteName);
    return filed;
}

OutputFile MakeInitialFile(const RunParameters& parameters) {
    OutputFile file(kInitialFileName);
    WriteZonedLine(file, {parameters.dayCount, parameters.longitude, parameters.latitudeRadians, parameters.day,
                          parameters.month, parameters.year, parameters.zoneHours, parameters.latitude,
                          parameters.siteName});
    return file;
}

bool ReadInitialFile(RunParameters& values, RunError& error) {
    InputFile file("", "");
    return OpenInputFile(kInitialFileName, file, error) && ReadInitialValues(file, values, error);
}

bool ReadInitialValues(InputFile& file, RunParameters& values, RunError& error) {
    // Filled apart from the caller's values, which stay untouched if an item or a check fails.
    RunParameters read;
    for (float* field : {&read.dayCount, &read.longitude, &read.latitudeRadians, &read.day, &read.month, &read.year,
                         &read.zoneHours, &read.latitude}) {
        if (!ReadNumberItem(file, *field, error)) return false;
    }
    if (!ReadSiteName(file, read.siteName, error)) return false;
    // Both limits are themselves accepted, so a count of 0 passes.
    if (read.dayCount > kLargestDayCount) {
        error = {"Day count above 400 in item 1", kInitialFileName};
        return false;
    }
    if (read.dayCount < 0) {
        error = {"Day count below 0 in item 1", kInitialFileName};
        return false;
    }
    values = std::move(read);
    return true;
}

}  // namespace vesperin
