// Text that comes from outside through the real programs: site names typed,
// saved and loaded, names read from INITAL.DAT, file names in the listing.
// Control bytes in them never reach the screen, the transcript or PLAN.TXT;
// every saved name loads again as it was typed; a cut save name never
// replaces another site; a name of megabytes is refused, also under a
// memory limit.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/ShownText.h"
#include "tests/robustness/ProgramRuns.h"
#include "tests/robustness/TestScale.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::ReadWholeFile;
using testing::TemporaryDirectory;
using testing::WriteWholeFile;
using namespace testing::robust;

std::string Typed(const std::string& name, const std::string& save = "n") {
    return "\n\nn\n-8\n-90.5\n45.5\n" + name + "\n1,1,1990\n14\n" + save + "\n";
}

std::string Loaded(const std::string& file) { return "\n\ny\n" + file + "\n\n1,1,1990\n14\n"; }

// Bytes that would steer a terminal: clear the screen, retitle the window
// (OSC ended by BEL), recolour, and the same as C1 controls, encoded (C2 9B
// is U+009B, CSI) and as lone bytes (9B, 9D).
const std::string kCrafted = "\x1b[2J\x1b[H\x1b]0;owned\x07\x1b[31mRed \xc2\x9b" "2J \x9b" "31m \x9d" "0;t\x9c Site";
// The same as the screen and PLAN.TXT show it.
const std::string kCraftedShown = "^[[2J^[[H^[]0;owned^G^[[31mRed <9B>2J <9B>31m <9D>0;t<9C> Site";

// The control bytes of a text other than the line ends the program writes
// itself ("\n" on a transcript, CR LF in PLAN.TXT), as offsets.
std::vector<std::size_t> ControlBytes(const std::string& text, bool crlf) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool lineEnd = c == '\n' || (crlf && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
        // No text of these runs holds a UTF-8 character beyond U+007F, so
        // any byte 80 to 9F is a C1 control or part of one.
        if ((c < 0x20 && !lineEnd) || c == 0x7f || (c >= 0x80 && c <= 0x9f)) at.push_back(i);
    }
    return at;
}

struct CraftedCase {
    const char* title;
    std::vector<std::pair<std::string, std::string>> files;  // set up before
    std::string dialog;  // moonrise's input; empty: moonrise is not run
};

// A good 14-day run's files, made once, when a case first needs them.
const GoodRun& Good() {
    static const GoodRun run = MakeGoodRun();
    return run;
}

// Before the mend each of these wrote the bytes raw to the transcript and
// to PLAN.TXT.
std::vector<CraftedCase> CraftedCases() {
    const std::string location = "-90.5 45.5 8 " + kCrafted + "\r\n";
    return {
        {"a crafted .loc file", {{"site.loc", location}}, Loaded("site")},
        {"a .loc whose file name holds escapes", {{"ev\x1b]0;x\x07il\x9b.loc", location}, {"site.loc", location}},
         Loaded("site")},
        {"a typed name", {}, Typed(kCrafted)},
        {"a typed name, saved and loaded", {}, Typed(kCrafted, "y\nsite")},
        {"an INITAL.DAT written by hand",
         {{"INITAL.DAT", " 14  -90.5  .7941248  1  1  1990  8  45.5 " + kCrafted + "\r\n"},
          {"MOON.DAT", Good().moonFile}},
         ""},
    };
}

TEST(OutsideText, ControlBytesNeverReachTheScreenOrThePlan) {
    for (const CraftedCase& c : CraftedCases()) {
        SCOPED_TRACE(c.title);
        TemporaryDirectory directory;
        for (const auto& [name, bytes] : c.files) WriteWholeFile(directory.path() / name, bytes);
        std::string transcript;
        if (!c.dialog.empty()) {
            const Outcome moonrise = RunRobustly("moonrise", directory.path(), c.dialog);
            ASSERT_EQ(moonrise.status, 0) << moonrise.output;
            transcript += moonrise.output;
            // The file keeps the name as it was given.
            EXPECT_NE(ReadWholeFile(directory.path() / "INITAL.DAT").find(kCrafted), std::string::npos);
            if (c.dialog.rfind("\n\ny\n", 0) == 0) {
                EXPECT_NE(moonrise.output.find("\nSite- " + kCraftedShown + "\n"), std::string::npos) << moonrise.output;
            }
        }
        if (c.dialog.find("\ny\nsite") != std::string::npos) {
            // Saved, then loaded by a second run.
            EXPECT_NE(ReadWholeFile(directory.path() / "site.loc").find(kCrafted), std::string::npos);
            const Outcome again = RunRobustly("moonrise", directory.path(), Loaded("site"));
            ASSERT_EQ(again.status, 0) << again.output;
            EXPECT_NE(again.output.find("Site- " + kCraftedShown), std::string::npos) << again.output;
            transcript += again.output;
        }
        const Outcome sunrise = RunRobustly("sunrise", directory.path(), "");
        ASSERT_EQ(sunrise.status, 0) << sunrise.output;
        const Outcome plan = RunRobustly("nightplan", directory.path(), "");
        ASSERT_EQ(plan.status, 0) << plan.output;
        transcript += sunrise.output + plan.output;
        EXPECT_NE(plan.output.find("Site: " + kCraftedShown), std::string::npos) << plan.output;
        const std::string planText = ReadWholeFile(directory.path() / "PLAN.TXT");
        EXPECT_NE(planText.find("Site: " + kCraftedShown + "\r\n"), std::string::npos);
        EXPECT_EQ(ControlBytes(transcript, false), std::vector<std::size_t>{}) << transcript;
        EXPECT_EQ(ControlBytes(planText, true), std::vector<std::size_t>{});
    }
}

// vesperin plan with the same crafted .loc, and a missing one whose name
// holds escapes (reported on standard error).
TEST(OutsideText, PlanCommandShowsCraftedNamesSafely) {
    TemporaryDirectory directory;
    WriteWholeFile(directory.path() / "site.loc", "-90.5 45.5 8 " + kCrafted + "\r\n");
    const auto plan = testing::RunProgram(
        "vesperin", {"plan", "--site", "site.loc", "--start", "1990-01-01", "--nights", "14"}, directory.path(), "");
    ASSERT_EQ(plan.exitStatus, 0) << plan.output << plan.errors;
    EXPECT_NE(plan.output.find("Site: " + kCraftedShown), std::string::npos) << plan.output;
    EXPECT_EQ(ControlBytes(plan.output + plan.errors, false), std::vector<std::size_t>{}) << plan.output;
    const std::string planText = ReadWholeFile(directory.path() / "PLAN.TXT");
    EXPECT_EQ(ControlBytes(planText, true), std::vector<std::size_t>{});
    EXPECT_NE(ReadWholeFile(directory.path() / "INITAL.DAT").find(kCrafted), std::string::npos);

    const auto missing =
        testing::RunProgram("vesperin", {"plan", "--site", "ev\x1b]0;x\x07il\x9b.loc"}, directory.path(), "");
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.errors.find("File not found: ev^[]0;x^Gil<9B>.loc"), std::string::npos) << missing.errors;
    EXPECT_EQ(ControlBytes(missing.output + missing.errors, false), std::vector<std::size_t>{});
}

struct RoundTrip {
    const char* title;
    std::string typed;  // the answer to "Enter name of site"
    std::string name;   // the name it gives
    std::string shown;  // the name on the screen
};

// A name typed between quotes is saved so that it loads as typed (before
// the mend a comma cut it short and a CR inside was lost); a plain name
// keeps the bytes it always had.
const RoundTrip kRoundTrips[] = {
    {"comma", "\"Kitt Peak, AZ\"", "Kitt Peak, AZ", "Kitt Peak, AZ"},
    {"two commas", "\"Mill Creek, north field, gate 2\"", "Mill Creek, north field, gate 2",
     "Mill Creek, north field, gate 2"},
    {"leading blanks", "\"   Indented\"", "   Indented", "   Indented"},
    {"trailing blank", "\"Trailing \"", "Trailing ", "Trailing "},
    {"CR inside", "\"two\rlines\"", "two\rlines", "two^Mlines"},
    {"leading comma", "\",Comma first\"", ",Comma first", ",Comma first"},
    {"quote inside a plain name", "Bob's \"big\" dome", "Bob's \"big\" dome", "Bob's \"big\" dome"},
    {"plain", "Home", "Home", "Home"},
};

TEST(OutsideText, SavedNameLoadsAsTyped) {
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.title);
        TemporaryDirectory directory;
        ASSERT_EQ(RunRobustly("moonrise", directory.path(), Typed(c.typed, "y\nsite")).status, 0);
        const std::string saved = ReadWholeFile(directory.path() / "site.loc");
        // Quoted only where it has to be: a plain name stands as it always did.
        const bool plain = c.typed == c.name;
        EXPECT_EQ(saved.substr(42), (plain ? c.name : "\"" + c.name + "\"") + "\r\n");
        const Outcome loaded = RunRobustly("moonrise", directory.path(), Loaded("site"));
        ASSERT_EQ(loaded.status, 0) << loaded.output;
        EXPECT_NE(loaded.output.find("\nSite- " + c.shown + "\n"), std::string::npos) << loaded.output;
        ASSERT_EQ(RunRobustly("sunrise", directory.path(), "").status, 0);
        const Outcome plan = RunRobustly("nightplan", directory.path(), "");
        ASSERT_EQ(plan.status, 0) << plan.output;
        EXPECT_NE(ReadWholeFile(directory.path() / "PLAN.TXT").find("\r\nSite: " + c.shown + "\r\n"),
                  std::string::npos);
    }
}

struct CutCase {
    const char* title;
    std::string site;        // the site name of the new run
    std::string saveAnswers;  // the answers from the save question on
    int status;
    std::string message;     // on the transcript; empty: none
    std::string firstSite;   // observat.loc's site name afterwards
    std::string otherFile;   // a file the run saves instead, with the new site; empty: none
};

// observat.loc holds "Observatory One", saved under the name observatory1.
const CutCase kCutCases[] = {
    {"another site cut to the same name is asked again", "Observatory Two", "y\nobservatory2\nobs2\n", 0,
     "observat.loc holds another site: Observatory One", "Observatory One", "obs2.loc"},
    {"asked again until the name is free", "Observatory Two", "y\nobservatory2\nobservatory3\nobs2\n", 0,
     "observat.loc holds another site: Observatory One", "Observatory One", "obs2.loc"},
    {"the same site re-saved replaces its file", "Observatory One", "y\nobservatory1\n", 0, "", "Observatory One",
     ""},
    {"a name of 8 characters replaces as asked", "Observatory Two", "y\nobservat\n", 0, "", "Observatory Two", ""},
    {"the input ends at the question asked again", "Observatory Two", "y\nobservatory2\n", 1,
     "observat.loc holds another site: Observatory One", "Observatory One", ""},
};

TEST(OutsideText, CutSaveNameNeverReplacesAnotherSite) {
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.title);
        TemporaryDirectory directory;
        ASSERT_EQ(RunRobustly("moonrise", directory.path(), Typed("Observatory One", "y\nobservatory1")).status, 0);
        const std::string dialog = "\n\nn\n-7\n-100\n40\n" + c.site + "\n1,1,1990\n14\n" + c.saveAnswers;
        const Outcome run = RunRobustly("moonrise", directory.path(), dialog);
        EXPECT_EQ(run.status, c.status) << run.output;
        const std::string question = "Enter name to call file w/o extension? ";
        if (c.message.empty()) {
            EXPECT_EQ(run.output.find("holds another site"), std::string::npos) << run.output;
        } else {
            // The message, then the same question again.
            EXPECT_NE(run.output.find("\n" + c.message + "\n" + question), std::string::npos) << run.output;
        }
        const std::string first = ReadWholeFile(directory.path() / "observat.loc");
        EXPECT_TRUE(EndsWith(first, " " + c.firstSite + "\r\n")) << first;
        if (!c.otherFile.empty()) {
            const std::string other = ReadWholeFile(directory.path() / c.otherFile);
            EXPECT_TRUE(EndsWith(other, " " + c.site + "\r\n")) << other;
        }
        if (c.status != 0) {
            EXPECT_TRUE(EndsWith(run.output, "\nInput past end: keyboard\nHit any key to return to system\n"));
        }
    }
}

struct HugeNameCase {
    const char* title;
    const char* program;
    const char* file;  // holds the huge name
    long memoryKilobytes;
    std::string report;
};

// A name of 60 MB (the largest file read is 64 MiB): before the mend
// nightplan took 1.2 GB for it and ended by an uncaught std::bad_alloc
// (exit 134) under a memory limit. Now it is refused with the file named; a
// limit too low even to read the file ends with a report too.
const HugeNameCase kHugeNameCases[] = {
    {"nightplan, INITAL.DAT", "nightplan", "INITAL.DAT", 400'000,
     "Text longer than 400 characters in item 9: INITAL.DAT"},
    {"sunrise, INITAL.DAT", "sunrise", "INITAL.DAT", 400'000, "Text longer than 400 characters in item 9: INITAL.DAT"},
    {"moonrise loading a .loc", "moonrise", "big.loc", 400'000, "Text longer than 400 characters in item 4: big.loc"},
    {"moonrise, memory too short to read the file", "moonrise", "big.loc", 40'000, "Out of memory"},
    {"nightplan, memory too short to read the file", "nightplan", "INITAL.DAT", 40'000, "Out of memory"},
};

TEST(OutsideText, HugeNameIsRefusedUnderAMemoryLimit) {
    if (testing::kAddressSanitizer) GTEST_SKIP() << "no program starts under ulimit -v with AddressSanitizer";
    // Letters, and bytes that start no character: each such byte is shown
    // as a character and counts as one (before, 20 MiB of them counted as
    // an empty name and made a plan of 200 MB).
    for (const HugeNameCase& c : kHugeNameCases)
    for (const std::string& name : {std::string(60'000'000, 'x'), std::string(20'000'000, '\x80')}) {
        SCOPED_TRACE(std::string(c.title) + (name[0] == 'x' ? ", letters" : ", continuation bytes"));
        TemporaryDirectory directory;
        WriteWholeFile(directory.path() / "MOON.DAT", Good().moonFile);
        WriteWholeFile(directory.path() / "SUN.DAT", Good().sunFile);
        if (std::string(c.file) == "INITAL.DAT") {
            WriteWholeFile(directory.path() / "INITAL.DAT", " 14  -90.5  .7941248  1  1  1990  8  45.5 " + name + "\r\n");
        } else {
            WriteWholeFile(directory.path() / c.file, "-90.5 45.5 8 " + name + "\r\n");
        }
        RunOptions options;
        options.memoryKilobytes = c.memoryKilobytes;
        const Outcome run = RunRobustly(c.program, directory.path(), std::string(c.program) == "moonrise" ? Loaded("big") : "",
                                        options);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(EndsWith(run.output, "\n" + c.report + "\nHit any key to return to system\n"))
            << run.output.substr(run.output.size() > 300 ? run.output.size() - 300 : 0);
        EXPECT_LT(run.output.size(), 100'000u);
        EXPECT_FALSE(fs::exists(directory.path() / "PLAN.TXT"));
    }
}

// Whether a text is well-formed UTF-8 without a C0 control (but CR LF line
// ends), DEL or a C1 control: what every printout holds of outside text.
bool PrintableUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            i += 2;
            continue;
        }
        if (c == '\n') {  // the chart's lines end in LF
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7f) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return false;  // U+0080 to U+009F
        // The bidirectional controls U+202A to U+202E and U+2066 to U+2069,
        // and the marks U+061C, U+200E and U+200F.
        if (c == 0xD8 && static_cast<unsigned char>(text[i + 1]) == 0x9C) return false;
        const unsigned char second = length == 3 ? static_cast<unsigned char>(text[i + 1]) : 0;
        const unsigned char third = length == 3 ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (c == 0xE2 && ((second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE))) ||
                          (second == 0x81 && third >= 0xA6 && third <= 0xA9))) {
            return false;
        }
        i += length;
    }
    return true;
}

// Names of invalid UTF-8 and C1 controls, lone and encoded, through vesperin
// plan into every printout: each holds only well-formed text (U+FFFD and the
// screen's stand-ins), while INITAL.DAT keeps the name as typed. A name of
// 200 continuation bytes once folded the calendar's LOCATION line forever.
TEST(OutsideText, EveryPrintoutHoldsOnlyPrintableText) {
    const std::string names[] = {std::string(200, '\x80'), "Obs \x9b" "2J \xc2\x9b" "31m Z\xfcrich \xe2\xa2 end",
                                 "\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80",
                                 // shown reversed: "Dark site" after a right-to-left override, and isolates
                                 "\xe2\x80\xae" "etis kraD\xe2\x80\xac \xe2\x81\xa6" "x\xe2\x81\xa9 \xe2\x80\xaa" "y",
                                 // the marks move the digits beside them
                                 "Site \xe2\x80\x8f" "12 \xe2\x80\x8e" "34 \xd8\x9c" "56"};
    for (const std::string& name : names) {
        SCOPED_TRACE(ShownText(name));
        TemporaryDirectory directory;
        const testing::ProgramRun run = testing::RunProgram(
            "vesperin", {"plan", "--lon", "-100", "--lat", "40", "--zone", "-7", "--name", name, "--start", "1990-01-01",
                         "--nights", "10", "--csv", "--ics", "--ra", "10", "--dec", "20", "--target-name", name},
            directory.path(), "");
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
        EXPECT_NE(ReadWholeFile(directory.path() / "INITAL.DAT").find(name), std::string::npos);
        for (const char* file : {"PLAN.TXT", "PLAN.SVG", "PLAN.CSV", "PLAN-TARGETS.CSV", "PLAN.ICS"}) {
            const std::string text = ReadWholeFile(directory.path() / file);
            EXPECT_TRUE(PrintableUtf8(text)) << file;
            EXPECT_LT(text.size(), 200'000u) << file;
        }
        EXPECT_TRUE(PrintableUtf8(run.output));
    }
}

}  // namespace
}  // namespace vesperin
