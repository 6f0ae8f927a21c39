#pragma once
// The text files the programs exchange: the number text form, print zones of
// 14 columns, lines ended by CR LF, and the item reader.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "astro/AstroContext.h"
#include "console/ErrorReport.h"
#include "plan/EventTable.h"

namespace vesperin {

inline constexpr const char* kInitialFileName = "INITAL.DAT";
inline constexpr const char* kMoonFileName = "MOON.DAT";
inline constexpr const char* kSunFileName = "SUN.DAT";

// The printout the files are for, in the format the introduction announces
// and the night plan's legend repeats.
inline constexpr const char* kPrintoutFormat[] = {
    "In the format-  ##:##MR=Moonrise  ##:##SR=Sunrise",
    "                ##:##MS=Moonset   ##:##SS=Sunset",
    "                ##:##TE=Twilight ends",
    "                ##:##TS=Twilight starts",
    "                ##:##VT=Moon-free,Twilight free time",
};

struct Location {
    float longitude = 0;  // degrees, west negative
    float latitude = 0;   // degrees, south negative
    float zoneHours = 0;  // hours subtracted from UT to give local time
    std::string siteName;
};

struct RunParameters {
    Location site;
    float latitudeRadians = 0;
    CalendarDate startDate;
    float dayCount = 0;
    std::string siteLoaded;  // "Y" once a location file has been read
};

// The seven values of INITAL.DAT that sunrise uses, in file order.
struct InitialValues {
    float dayCount = 0;
    float longitude = 0;
    float latitudeRadians = 0;
    float day = 0;
    float month = 0;
    float year = 0;
    float zoneHours = 0;
};

// Number text form without the trailing blank: sign or blank, 7 significant
// digits rounded half up from the exact binary value, fixed or E form.
std::string FormatNumber(float value);
// The value as a file gives it back: the float nearest to its text form.
float AsWritten(float value);

// One item of a zoned line: a number (written with its sign position and
// trailing blank) or a text (written as held; one that is empty or holds
// only blanks between double quotes, so that it can be read back).
struct Item {
    bool isNumber = false;
    float number = 0;
    std::string text;
    Item(float value) : isNumber(true), number(value) {}
    Item(std::string value) : text(std::move(value)) {}
    Item(const char* value) : text(value) {}
};

// A file being written: the whole content is kept until Commit, which writes
// it to a temporary file beside the target and renames it over the target,
// so a failed write leaves the previous file as it was.
class OutputFile {
public:
    explicit OutputFile(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::string& content() const { return content_; }
    void Append(std::string_view text) { content_ += text; }
    bool Commit(RunError& error) const;

private:
    std::string name_;
    std::string content_;
};

// Writes the items in print zones of 14 and ends the line with CR LF.
void WriteZonedLine(OutputFile& file, const std::vector<Item>& items);

// A file being read: its bytes and the read position; the items of all its
// lines form one stream.
class InputFile {
public:
    InputFile(std::string name, std::string bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
    const std::string& name() const { return name_; }
    const std::string& bytes() const { return bytes_; }
    std::size_t position = 0;
    int itemsRead = 0;  // counts items for error reports

private:
    std::string name_;
    std::string bytes_;
};

// Opens and reads a whole file; "File not found" or the system's reason
// ("File too large" past 64 MiB; a FIFO without a writer reads as empty).
bool OpenInputFile(const std::string& name, InputFile& file, RunError& error);

// The next number item; "Input past end of file" after the last character,
// an error naming the item when it holds no finite number.
bool ReadNumberItem(InputFile& file, float& value, RunError& error);
// The next text item (quotes, comma or line end, trailing blanks dropped).
bool ReadTextItem(InputFile& file, std::string& value, RunError& error);

bool WriteLocationFile(const std::string& name, const Location& site, RunError& error);
bool ReadLocationFile(const std::string& name, Location& site, RunError& error);

bool WriteInitialFile(const RunParameters& parameters, RunError& error);
bool ReadInitialFile(InitialValues& values, RunError& error);

// One line of six numbers per day index 0 up to dayCount.
bool WriteEventFile(const std::string& name, const EventTable& table, float dayCount, RunError& error);

}  // namespace vesperin
