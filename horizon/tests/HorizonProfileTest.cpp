/*
 * Checks the horizon profile both as built from points in memory and as read from text files. The
 * limit tests pass hand-made points through MakeHorizonProfile and compare LimitAt with values
 * worked out by hand. The file tests write their text to a temporary file, give its path to
 * ReadHorizonFile and look at the profile or the error it leaves. Error messages are compared in
 * full, so a change of wording in the reader must be made here too.
 */
#include "horizon/HorizonProfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vesperin {
namespace {

namespace fs = std::filesystem;

// A file of the given text in a folder of its own, removed after.
class HorizonFile {
public:
    // The process id and the counter together make the folder name, so test processes running side
    // by side, and several files within one process, do not share a folder.
    explicit HorizonFile(const std::string& text) {
        folder_ = fs::temp_directory_path() / ("vesperin-horizon-" + std::to_string(getpid()) + "-" +
                                               std::to_string(counter_++));
        fs::create_directories(folder_);
        path_ = (folder_ / "yard.hrz").string();
        // Binary mode keeps a \r\n in the text as it is. The unnamed stream closes at the end of
        // the statement, so the file is complete before a test opens it.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~HorizonFile() { fs::remove_all(folder_); }
    const std::string& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path folder_;
    std::string path_;
};

HorizonProfile Profile(std::vector<HorizonPoint> points) { return MakeHorizonProfile("test", std::move(points)); }

TEST(HorizonLimit, LinearBetweenPointsAndWrappingAtTheTurn) {
    // Unsorted on purpose: the file's order is not the azimuth's.
    const HorizonProfile profile = Profile({{270, 40, {}}, {90, 20, {}}, {180, 10, 70.0}});
    struct Case {
        double azimuth;
        double lower;
        double upper;
    };
    // By hand: 90 -> 180 from 20 to 10, 180 -> 270 from 10 to 40 (the upper
    // from 70 to 90), 270 -> 450 (= 90) from 40 to 20 through north.
    const Case cases[] = {
        {90, 20, 90},   {135, 15, 80},  {180, 10, 70},  {225, 25, 80}, {270, 40, 90},
        {0, 30, 90},    {360, 30, 90},  {-90, 40, 90},  {720, 30, 90}, {45, 25, 90},
        {315, 35, 90},  {359.999, 40 - 89.999 * 20 / 180, 90},
    };
    // A point without an upper limit counts as 90 in the interpolation: at 135, halfway from 90 to
    // 70, the upper limit is 80. Azimuth 45 is taken as 405, 135 degrees past 270, so the lower
    // limit is 40 - 135 * 20 / 180 = 25.
    for (const Case& c : cases) {
        const HorizonLimit limit = LimitAt(profile, c.azimuth);
        EXPECT_NEAR(limit.lowerDegrees, c.lower, 1e-9) << c.azimuth;
        EXPECT_NEAR(limit.upperDegrees, c.upper, 1e-9) << c.azimuth;
    }
}

TEST(HorizonLimit, OnePointIsFlatAndTwoAtOneAzimuthAreAnEdge) {
    // With a single vertex the segment runs a whole turn back to the same point, so both its ends
    // hold 17.
    const HorizonProfile flat = Profile({{123, 17, {}}});
    for (const double azimuth : {0.0, 123.0, 300.0}) EXPECT_DOUBLE_EQ(LimitAt(flat, azimuth).lowerDegrees, 17);

    // A wall from 100 to 140 degrees: 60 high, the 5-degree horizon beside it.
    const HorizonProfile wall = Profile({{0, 5, {}}, {100, 5, {}}, {100, 60, {}}, {140, 60, {}}, {140, 5, {}}});
    // At a shared azimuth the file order decides: just before 100 the earlier point's 5 holds,
    // from 100 on the later one's 60. Sorting by azimuth must therefore keep equal azimuths in
    // their given order.
    EXPECT_DOUBLE_EQ(LimitAt(wall, 99.999).lowerDegrees, 5);
    EXPECT_DOUBLE_EQ(LimitAt(wall, 100).lowerDegrees, 60);
    EXPECT_DOUBLE_EQ(LimitAt(wall, 139.999).lowerDegrees, 60);
    EXPECT_DOUBLE_EQ(LimitAt(wall, 140).lowerDegrees, 5);
    // This azimuth lies in the span from 140 through north to the point at 0, which is 5 at both
    // ends.
    EXPECT_DOUBLE_EQ(LimitAt(wall, 250).lowerDegrees, 5);

    // A Stellarium list closes the turn at 360; the edge at north belongs to it.
    const HorizonProfile closed = Profile({{0, 10, {}}, {180, 30, {}}, {360, 50, {}}});
    // Halfway from 180 to 360, so halfway from 30 to 50. At 0 the edge has been passed and the
    // point at 0 takes over with 10.
    EXPECT_NEAR(LimitAt(closed, 270).lowerDegrees, 40, 1e-9);
    EXPECT_NEAR(LimitAt(closed, 359.99).lowerDegrees, 50 - 0.01 * 20 / 180, 1e-9);
    EXPECT_DOUBLE_EQ(LimitAt(closed, 0).lowerDegrees, 10);
    EXPECT_DOUBLE_EQ(LimitAt(closed, 90).lowerDegrees, 20);
}

TEST(HorizonFileTest, ReadsEveryFormOfPoint) {
    const HorizonFile file(
        "# my backyard\n"
        "\n"
        "0 10\n"
        "90\t20   # the shed\r\n"
        "180,30\n"
        "200 ; 35\n"
        "270, 15, 60\n"
        "  +300.5 -2.5e0 ; 80  \n");
    HorizonProfile profile;
    RunError error;
    ASSERT_TRUE(ReadHorizonFile(file.path(), profile, error)) << error.message;
    EXPECT_EQ(profile.fileName, file.path());
    EXPECT_EQ(profile.format, HorizonFormat::Points);
    // Eight lines, less the comment and the blank one, leave six points.
    ASSERT_EQ(profile.points.size(), 6u);
    EXPECT_DOUBLE_EQ(profile.points[1].altitudeDegrees, 20);
    EXPECT_DOUBLE_EQ(profile.points[3].azimuthDegrees, 200);
    EXPECT_EQ(profile.points[4].upperDegrees, 60.0);
    EXPECT_DOUBLE_EQ(profile.points[5].azimuthDegrees, 300.5);
    EXPECT_DOUBLE_EQ(profile.points[5].altitudeDegrees, -2.5);
    EXPECT_FALSE(profile.points[0].upperDegrees);
    // The extremes are taken over all points: 35 comes from the fourth, and 60 is the lower of the
    // two upper limits given, 60 and 80.
    EXPECT_DOUBLE_EQ(profile.highestLowerDegrees, 35);
    EXPECT_DOUBLE_EQ(profile.lowestUpperDegrees, 60);
}

TEST(HorizonFileTest, ReadsAFileOf360Altitudes) {
    std::string text = "# from the mount\n";
    // The altitudes climb from 0 to 89 four times over, so azimuth 200 holds 20 and 201 holds 21,
    // which gives 20.5 between them.
    for (int azimuth = 0; azimuth < 360; ++azimuth) text += std::to_string(azimuth % 90) + "\n";
    const HorizonFile file(text);
    HorizonProfile profile;
    RunError error;
    ASSERT_TRUE(ReadHorizonFile(file.path(), profile, error)) << error.message;
    EXPECT_EQ(profile.format, HorizonFormat::Altitudes);
    ASSERT_EQ(profile.points.size(), 360u);
    EXPECT_DOUBLE_EQ(profile.points[200].azimuthDegrees, 200);
    EXPECT_DOUBLE_EQ(LimitAt(profile, 200.5).lowerDegrees, 20.5);
    EXPECT_DOUBLE_EQ(LimitAt(profile, 359.5).lowerDegrees, 89 * 0.5);  // 89 at 359, 0 at 360
}

TEST(HorizonFileTest, RefusesWithTheFileAndTheLine) {
    std::string altitudes359;
    for (int i = 0; i < 359; ++i) altitudes359 += "10\n";
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"0 10\nazimuth altitude\n", "Not a horizon point (azimuth and altitude in degrees, an upper limit optional) in line 2"},
        {"0 10\n10 20 30 40\n", "Not a horizon point (azimuth and altitude in degrees, an upper limit optional) in line 2"},
        {"0 10,\n", "Not a horizon point (azimuth and altitude in degrees, an upper limit optional) in line 1"},
        {"0 10deg\n", "Not a horizon point (azimuth and altitude in degrees, an upper limit optional) in line 1"},
        {"0,,10\n", "Not a horizon point (azimuth and altitude in degrees, an upper limit optional) in line 1"},
        {"0 nan\n", "Not a horizon point (azimuth and altitude in degrees, an upper limit optional) in line 1"},
        {"0 +-3\n", "Not a horizon point (azimuth and altitude in degrees, an upper limit optional) in line 1"},
        {"# c\n0 10\n\n361 10\n", "Azimuth outside 0 to 360 degrees in line 4"},
        {"-1 10\n", "Azimuth outside 0 to 360 degrees in line 1"},
        {"0 91\n", "Altitude outside -90 to 90 degrees in line 1"},
        {"0 -90.5\n", "Altitude outside -90 to 90 degrees in line 1"},
        {"0 10 95\n", "Altitude outside -90 to 90 degrees in line 1"},
        {"0 10\n5 30 20\n", "Upper limit below the altitude in line 2"},
        {"0 10\n15\n", "An altitude alone among points of azimuth and altitude in line 2"},
        {"15\n0 10\n", "A point of azimuth and altitude among altitudes alone in line 2"},
        {altitudes359 + "10\n10\n", "More than 360 altitudes (azimuth 0 to 359) in line 361"},
        {"# nothing\n\n", "No horizon point"},
        {"", "No horizon point"},
        {altitudes359, "359 altitudes alone, where a file of altitudes alone needs 360, one a line for azimuth 0 to 359"},
        {"15\n", "1 altitude alone, where a file of altitudes alone needs 360, one a line for azimuth 0 to 359; a flat "
                 "horizon is one point, an azimuth and an altitude"},
    };
    for (const Case& c : cases) {
        const HorizonFile file(c.text);
        // Starts with one point, so that a reader which empties the profile before it fails is
        // caught by the count below.
        HorizonProfile profile = Profile({{0, 1, {}}});
        RunError error;
        EXPECT_FALSE(ReadHorizonFile(file.path(), profile, error)) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
        EXPECT_EQ(error.subject, file.path());
        EXPECT_EQ(profile.points.size(), 1u) << "the profile given is kept";
    }
    HorizonProfile profile;
    RunError error;
    EXPECT_FALSE(ReadHorizonFile("/nonexistent/yard.hrz", profile, error));
    EXPECT_EQ(error.message, "File not found");
}

}  // namespace
}  // namespace vesperin
