#pragma once
// The observer's own horizon: the altitude, at each azimuth, below which
// trees and houses hide the sky, and where a roof edge or a balcony hides
// it from above. Read from a file of points; linear in azimuth between
// them, wrapping at 360 degrees.

#include <optional>
#include <string>
#include <vector>

#include "files/RunError.h"

namespace vesperin {

// One point of the file, degrees; azimuth from north through east.
struct HorizonPoint {
    double azimuthDegrees = 0;   // 0 to 360
    double altitudeDegrees = 0;  // the sky is hidden below it
    std::optional<double> upperDegrees;  // and above it, where given
};

// The sky open between two altitudes at one azimuth, degrees; an upper
// limit of 90 hides nothing.
struct HorizonLimit {
    double lowerDegrees = 0;
    double upperDegrees = 90;
};

// How the file gave its points.
enum class HorizonFormat {
    Points,     // azimuth and altitude a line, an upper limit optional
    Altitudes,  // 360 lines of one altitude, azimuth 0 to 359
};

struct HorizonProfile {
    std::string fileName;  // as given (outside text)
    HorizonFormat format = HorizonFormat::Points;
    std::vector<HorizonPoint> points;  // in file order, for the header and the plot
    // The points by azimuth in [0, 360): two at one azimuth are a vertical
    // edge, the earlier line's before it and the later one's from it on; a
    // point at 360 ends the turn, before any at 0.
    std::vector<HorizonPoint> vertices;
    double highestLowerDegrees = 0;   // of every point
    double lowestUpperDegrees = 90;   // 90 where no point has an upper limit
};

// The profile from its points (at least one), in file order.
HorizonProfile MakeHorizonProfile(std::string fileName, std::vector<HorizonPoint> points,
                                  HorizonFormat format = HorizonFormat::Points);

// The span of the profile that holds an azimuth: from one vertex to the
// next round the turn, the limits linear between them.
struct HorizonSegment {
    double fromDegrees = 0;  // at or before the azimuth, by up to a turn
    double toDegrees = 360;  // after it: fromDegrees < toDegrees <= fromDegrees + 360
    HorizonLimit from, to;
    // The limits at an azimuth of the segment, fromDegrees to toDegrees.
    HorizonLimit At(double azimuthDegrees) const;
};
HorizonSegment SegmentAt(const HorizonProfile& profile, double azimuthDegrees);

// The limits at an azimuth (degrees, any value: taken modulo 360).
HorizonLimit LimitAt(const HorizonProfile& profile, double azimuthDegrees);

// The azimuths of the vertices, each once, in [0, 360) in order: where
// the limits may bend.
std::vector<double> VertexAzimuths(const HorizonProfile& profile);

// Reads a profile. One point a line: azimuth then altitude, degrees, and an
// optional upper limit, separated by blanks, tabs, a comma or a semicolon
// (NINA's .hrz and Stellarium's azDeg_altDeg lists are such files); or 360
// lines of one altitude each, azimuth 0 to 359. '#' starts a comment; blank
// lines are passed over. False, naming the file and the line, for a line
// that is not a point, an azimuth outside 0 to 360, an altitude outside -90
// to 90, an upper limit below its lower one, a file of no point, or one of
// lone altitudes that holds other than 360.
bool ReadHorizonFile(const std::string& name, HorizonProfile& profile, RunError& error);

}  // namespace vesperin
