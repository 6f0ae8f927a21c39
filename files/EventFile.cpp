/*
 * Writes an event table as lines of six numbers and reads such a file back into a table. Both
 * directions use the same column order, rise time, azimuth and flag and then the same for set, so
 * a change to one needs the other. Reading splits the bytes into lines, drops the blank ones,
 * checks their count and then parses each line by itself. The values gather in a local table that
 * is copied out at the very end, so a refused file leaves the caller's table as it was.
 */
#include "files/EventFile.h"

#include <string_view>
#include <vector>

#include "astro/Angles.h"
#include "files/InitialFile.h"
#include "files/Items.h"
#include "files/SafeFile.h"

namespace vesperin {
namespace {

// Compared with the message left by ReadNumberItem to tell a line that ran out from a bad number,
// so the wording must match exactly.
constexpr const char* kInputPastEndOfFile = "Input past end of file";

// The file's lines without their ends (CR LF, LF or CR).
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(bytes.substr(start, i - start));
        // CR LF is one line end; without this step it would give an extra empty line.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without an end still counts, while a final line end adds no empty line.
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

}  // namespace

OutputFile MakeEventFile(const std::string& name, const EventTable& table, float dayCount) {
    OutputFile file(name);
    // The table ends at slot 400 whatever count a file may have carried in.
    for (int k = 0; k < kEventSlots && float(k) <= dayCount; ++k) {
        WriteZonedLine(file, {table.riseTime[k], table.riseAzimuth[k], table.riseFlag[k], table.setTime[k],
                              table.setAzimuth[k], table.setFlag[k]});
    }
    return file;
}

// A day count of 2.5 gives 3, for indices 0, 1 and 2. Up to 400 this equals the number of lines
// MakeEventFile writes.
int EventFileLines(float dayCount) { return dayCount < 0 ? 0 : int(Floor(dayCount)) + 1; }

bool ReadEventFile(const std::string& name, int lines, EventTable& table, RunError& error) {
    InputFile file("", "");
    if (!OpenInputFile(name, file, error)) return false;
    std::vector<std::string_view> content;
    for (const std::string_view line : SplitLines(file.bytes())) {
        if (!RestIsBlank(line, 0)) content.push_back(line);
    }
    if (int(content.size()) != lines) {
        error = {"Line count " + std::to_string(content.size()) + " does not match the " + std::to_string(lines) +
                     " dates of " + kInitialFileName,
                 name};
        return false;
    }
    EventTable read;
    for (int k = 0; k < lines && k < kEventSlots; ++k) {
        // Each line becomes an input of its own, so that a short line runs out instead of taking
        // items from the next one.
        InputFile line(name, std::string(content[std::size_t(k)]));
        // Counts the lines kept, from 1; blank lines dropped above are not numbered.
        const auto where = [k] { return " in line " + std::to_string(k + 1); };
        float values[kEventFileColumns];
        for (int column = 0; column < kEventFileColumns; ++column) {
            if (!ReadNumberItem(line, values[column], error)) {
                error.message = error.message == kInputPastEndOfFile
                                    ? "Too few items" + where()
                                    : "Bad number" + where() + ", item " + std::to_string(column + 1);
                return false;
            }
        }
        // Whatever follows the sixth item must be blank, or the line holds too many.
        if (!RestIsBlank(line.bytes(), line.position)) {
            error = {"Too many items" + where(), name};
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
