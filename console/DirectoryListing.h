#pragma once
// The listing of the entries of the current directory that match a pattern
// such as "*.loc", with the directory itself and the free space of its drive.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/Console.h"
#include "console/ErrorReport.h"

namespace vesperin {

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
};

struct DirectoryListing {
    std::string directory;
    std::vector<DirectoryEntry> entries;  // sorted by name
    std::uintmax_t freeBytes = 0;
};

class DirectoryLister {
public:
    virtual ~DirectoryLister() = default;
    // Fills the listing (an empty entry list is not an error here); false
    // with the system's reason when the directory cannot be read.
    virtual bool List(std::string_view pattern, DirectoryListing& listing, RunError& error) = 0;
};

// The current directory of the process.
class FileSystemLister : public DirectoryLister {
public:
    bool List(std::string_view pattern, DirectoryListing& listing, RunError& error) override;
};

// Shell-style match: "*" any run of characters, "?" one character.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The directory line; the entries side by side in fields of 18 columns
// (name padded to 8, dot and extension padded to 4, "<DIR> " or six blanks),
// a new line when the next field would pass column 80; then the free space:
// a blank, the digits, a blank and "Bytes free".
void WriteDirectoryListing(Console& console, const DirectoryListing& listing);

}  // namespace vesperin
