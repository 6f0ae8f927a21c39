/*
 * Stores one site as a single line of four unlabelled items and reads it back, so both functions
 * must keep the order longitude, latitude, zone, name.
 */
#include "files/LocationFile.h"

#include "files/Items.h"
#include "files/SafeFile.h"

namespace vesperin {

bool WriteLocationFile(const std::string& name, const Location& site, RunError& error) {
    OutputFile file(name);
    WriteZonedLine(file, {site.longitude, site.latitude, site.zoneHours, site.siteName});
    return file.Commit(error);
}

bool ReadLocationFile(const std::string& name, Location& site, RunError& error) {
    InputFile file("", "");
    if (!OpenInputFile(name, file, error)) return false;
    // Filled apart from the caller's site, which therefore stays as it was when a later item
    // fails.
    Location read;
    if (!ReadNumberItem(file, read.longitude, error) || !ReadNumberItem(file, read.latitude, error) ||
        !ReadNumberItem(file, read.zoneHours, error) || !ReadTextItem(file, read.siteName, error)) {
        return false;
    }
    site = std::move(read);
    return true;
}

}  // namespace vesperin
