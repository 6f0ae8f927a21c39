/*
 * Reads a text file of horizon points into a profile and gives the lower and upper altitude limits
 * at an azimuth, interpolated linearly between neighbouring points. ReadHorizonFile checks the
 * lines in turn and hands the accepted points to MakeHorizonProfile, which keeps them in file
 * order and also builds a sorted list of vertices. The lookups use those vertices alone: SegmentAt
 * relies on their order and on there being at least one.
 */
#include "horizon/HorizonProfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "files/SafeFile.h"

namespace vesperin {
namespace {

constexpr double kTurnDegrees = 360;
constexpr int kAltitudeLines = 360;  // a file of altitudes alone: azimuth 0 to 359

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A decimal number at the front of `text`, a '+' allowed; the text after it.
bool TakeNumber(std::string_view& text, double& value) {
    std::string_view digits = text;
    // from_chars takes no leading plus, so it is stripped here; +-5 would then pass as -5 and is
    // refused. On failure the text stays as it was, and inf and nan count as failures.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || (digits.front() == '-' && text.front() == '+')) return false;
    const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (failed != std::errc() || !std::isfinite(value)) return false;
    text.remove_prefix(std::size_t(end - text.data()));
    return true;
}

// The numbers of a line without its comment, at most three: blanks, or one
// comma or semicolon with blanks around it, between them. False for any
// other text.
bool LineNumbers(std::string_view line, std::vector<double>& numbers) {
    numbers.clear();
    const auto skipBlanks = [&] {
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    };
    skipBlanks();
    while (!line.empty()) {
        double value = 0;
        if (numbers.size() == 3 || !TakeNumber(line, value)) return false;
        numbers.push_back(value);
        // Noted before the blanks are skipped: 10 20 is two numbers, while 10-20 must be refused
        // although from_chars stops after the 10 in both.
        const bool blank = !line.empty() && IsBlank(line.front());
        skipBlanks();
        if (!line.empty() && (line.front() == ',' || line.front() == ';')) {
            line.remove_prefix(1);
            skipBlanks();
            if (line.empty()) return false;  // a separator with nothing after it
        } else if (!line.empty() && !blank) {
            return false;  // a number run into other text
        }
    }
    return true;
}

bool Refuse(const std::string& what, int line, const std::string& name, RunError& error) {
    error = {what + " in line " + std::to_string(line), name};
    return false;
}

bool WithinAltitudes(double degrees) { return degrees >= -90 && degrees <= 90; }

}  // namespace

HorizonProfile MakeHorizonProfile(std::string fileName, std::vector<HorizonPoint> points, HorizonFormat format) {
    HorizonProfile profile;
    profile.fileName = std::move(fileName);
    profile.format = format;
    profile.points = std::move(points);
    profile.highestLowerDegrees = -90;
    for (const HorizonPoint& point : profile.points) {
        profile.highestLowerDegrees = std::max(profile.highestLowerDegrees, point.altitudeDegrees);
        if (point.upperDegrees) profile.lowestUpperDegrees = std::min(profile.lowestUpperDegrees, *point.upperDegrees);
    }
    // A point at 360 closes the turn: first among those at 0, so that the
    // last span of the turn runs up to it.
    std::vector<std::pair<int, HorizonPoint>> keyed;
    for (const HorizonPoint& point : profile.points) {
        HorizonPoint vertex = point;
        // With 0 10, 180 20 and 360 5 the vertices become 0 5, 0 10, 180 20: the span from 180
        // falls towards 5, while azimuth 0 itself reads 10.
        const bool closing = point.azimuthDegrees >= kTurnDegrees;
        if (closing) vertex.azimuthDegrees = 0;
        keyed.push_back({closing ? 0 : 1, vertex});
    }
    // Stable, so that points sharing an azimuth keep their file order and form a step: 90 5
    // followed by 90 20 ends one span at 5 and starts the next at 20.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second.azimuthDegrees != b.second.azimuthDegrees) return a.second.azimuthDegrees < b.second.azimuthDegrees;
        return a.first < b.first;
    });
    for (const auto& [rank, vertex] : keyed) profile.vertices.push_back(vertex);
    return profile;
}

HorizonLimit HorizonSegment::At(double azimuthDegrees) const {
    // A segment of no width gives its starting limits instead of dividing by zero. The fraction is
    // not clamped, so the azimuth must be in the segment's own turn.
    const double f = toDegrees > fromDegrees ? (azimuthDegrees - fromDegrees) / (toDegrees - fromDegrees) : 0;
    return {from.lowerDegrees + f * (to.lowerDegrees - from.lowerDegrees),
            from.upperDegrees + f * (to.upperDegrees - from.upperDegrees)};
}

// The segment comes back in the turn of the azimuth given, so that At can take that azimuth
// unchanged. With vertices at 10 and 350, azimuth -5 becomes a = 355, the span is 350 to 370, and
// a shift of -360 makes it -10 to 10.
HorizonSegment SegmentAt(const HorizonProfile& profile, double azimuthDegrees) {
    const std::vector<HorizonPoint>& v = profile.vertices;
    const auto limitOf = [](const HorizonPoint& p) { return HorizonLimit{p.altitudeDegrees, p.upperDegrees.value_or(90)}; };
    double a = std::fmod(azimuthDegrees, kTurnDegrees);
    if (a < 0) a += kTurnDegrees;
    // A tiny negative remainder plus 360 rounds to 360 itself, which must count as 0.
    if (a >= kTurnDegrees) a = 0;
    if (v.size() == 1) return {azimuthDegrees, azimuthDegrees + kTurnDegrees, limitOf(v[0]), limitOf(v[0])};
    // The last vertex at or before `a`, and the one after it round the turn.
    const auto after = std::upper_bound(v.begin(), v.end(), a,
                                        [](double az, const HorizonPoint& p) { return az < p.azimuthDegrees; });
    const std::size_t n = v.size();
    const std::size_t i = after == v.begin() ? n - 1 : std::size_t(after - v.begin()) - 1;
    const std::size_t j = (i + 1) % n;
    double from = v[i].azimuthDegrees;
    double to = v[j].azimuthDegrees;
    // Before the first vertex the span began at the last one, a turn earlier; past the last vertex
    // it ends at the first, a turn later. In both cases j is 0, so the second test keeps the span
    // from being widened twice.
    if (after == v.begin()) from -= kTurnDegrees;
    if (j == 0 && after != v.begin()) to += kTurnDegrees;
    if (to <= from) to = from + kTurnDegrees;  // every vertex at one azimuth
    // The azimuth itself within the segment's own turn.
    const double shift = azimuthDegrees - a;
    return {from + shift, to + shift, limitOf(v[i]), limitOf(v[j])};
}

HorizonLimit LimitAt(const HorizonProfile& profile, double azimuthDegrees) {
    return SegmentAt(profile, azimuthDegrees).At(azimuthDegrees);
}

std::vector<double> VertexAzimuths(const HorizonProfile& profile) {
    std::vector<double> azimuths;
    for (const HorizonPoint& vertex : profile.vertices) {
        // Comparing with the last one kept is enough because the vertices are sorted; a point at
        // 360 appears as 0.
        if (azimuths.empty() || vertex.azimuthDegrees != azimuths.back()) azimuths.push_back(vertex.azimuthDegrees);
    }
    return azimuths;
}

bool ReadHorizonFile(const std::string& name, HorizonProfile& profile, RunError& error) {
    InputFile file("", "");
    if (!OpenInputFile(name, file, error)) return false;
    std::string_view bytes = file.bytes();
    // The byte-order mark that some editors put before UTF-8 text.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    std::vector<HorizonPoint> points;
    std::optional<HorizonFormat> format;
    std::vector<double> numbers;
    int lineNumber = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        // A last line without a line feed runs to the end of the bytes; start then passes the size
        // and ends the loop.
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        if (!LineNumbers(line, numbers)) {
            return Refuse("Not a horizon point (azimuth and altitude in degrees, an upper limit optional)", lineNumber,
                          name, error);
        }
        // Blank and comment lines count for the line number but add no point, so they do not shift
        // the azimuths of altitudes alone.
        if (numbers.empty()) continue;
        const HorizonFormat kind = numbers.size() == 1 ? HorizonFormat::Altitudes : HorizonFormat::Points;
        if (format && kind != *format) {
            return Refuse(kind == HorizonFormat::Altitudes ? "An altitude alone among points of azimuth and altitude"
                                                           : "A point of azimuth and altitude among altitudes alone",
                          lineNumber, name, error);
        }
        // The first line with numbers settles the format; lines of two and of three numbers are
        // the same kind and may mix.
        format = kind;
        HorizonPoint point;
        if (kind == HorizonFormat::Altitudes) {
            point.azimuthDegrees = double(points.size());
            point.altitudeDegrees = numbers[0];
        } else {
            point.azimuthDegrees = numbers[0];
            point.altitudeDegrees = numbers[1];
            if (numbers.size() == 3) point.upperDegrees = numbers[2];
        }
        if (!(point.azimuthDegrees >= 0 && point.azimuthDegrees <= kTurnDegrees)) {
            return Refuse("Azimuth outside 0 to 360 degrees", lineNumber, name, error);
        }
        if (!WithinAltitudes(point.altitudeDegrees) || (point.upperDegrees && !WithinAltitudes(*point.upperDegrees))) {
            return Refuse("Altitude outside -90 to 90 degrees", lineNumber, name, error);
        }
        if (point.upperDegrees && *point.upperDegrees < point.altitudeDegrees) {
            return Refuse("Upper limit below the altitude", lineNumber, name, error);
        }
        // A 361st altitude gets azimuth 360, which the range check above lets through, so it is
        // stopped here.
        if (kind == HorizonFormat::Altitudes && int(points.size()) == kAltitudeLines) {
            return Refuse("More than 360 altitudes (azimuth 0 to 359)", lineNumber, name, error);
        }
        points.push_back(point);
    }
    if (points.empty()) {
        error = {"No horizon point", name};
        return false;
    }
    // Too few altitudes can only be seen once the file has ended.
    if (format == HorizonFormat::Altitudes && int(points.size()) != kAltitudeLines) {
        const std::string count = points.size() == 1 ? "1 altitude alone" : std::to_string(points.size()) + " altitudes alone";
        // One number alone is more likely a flat horizon written without its azimuth.
        const std::string hint = points.size() == 1 ? "; a flat horizon is one point, an azimuth and an altitude" : "";
        error = {count + ", where a file of altitudes alone needs 360, one a line for azimuth 0 to 359" + hint, name};
        return false;
    }
    // Assigned only after the whole file has passed, so a refused file leaves the caller's profile
    // as it was.
    profile = MakeHorizonProfile(name, std::move(points), *format);
    return true;
}

}  // namespace vesperin
