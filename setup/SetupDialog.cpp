#include "setup/SetupDialog.h"

#include "astro/Angles.h"
#include "console/Keyboard.h"
#include "files/Items.h"
#include "files/PrintoutFormat.h"
#include "files/ShownText.h"

namespace vesperin {
namespace {

constexpr int kAnswerColumn = 70;
constexpr float kFewestDays = 5;
constexpr float kMostDays = 399;
constexpr const char* kLocationExtension = ".loc";
constexpr int kSaveNameCharacters = 8;

constexpr const char* kIntroScreen1[] = {
    "                  VESPERIN BY THE VESPERIN PROJECT",
    "",
    "",
    "This program will enable the user to plan his/her observing",
    "schedule around the moons light.  It is designed to construct",
    "a printout for consecutive dates (up to 399) which will include",
    "the following data-Moonrise/Moonset",
    "                  -Sunrise/Sunset ",
    "                  -Start of astro. twilight",
    "                  -End of astro. twilight ",
    "                  -# of Moon-free, twilight free hours",
    "",
};

constexpr const char* kIntroScreen2[] = {
    "   The information will be printed out one line per day, a day",
    "will start at noon on the listed date and end at noon the next",
    "day.  This is to make the print out easier to use to plan an ",
    "evening of viewing.",
    "   You will need to have your longitude,latitude and timezone",
    "correction from gmt (example. PST=-8) to use the program",
    "Be prepared to wait for the printout up to 1 hour on a slow machine",
    "for 300+ dates.  Erratic results will occurr for locations not in",
    "North America.",
    "",
    "   Vesperin is written and kept by the Vesperin project.",
    "   It plans observing nights around moonlight, twilight and darkness.",
    "   Please report problems and wrong times on the project's",
    "   issue tracker.",
};

// Number text form as shown on the screen: with its trailing blank.
std::string Shown(float value) { return FormatNumber(value) + " "; }

template <std::size_t Lines>
void WriteLines(Console& console, const char* const (&lines)[Lines]) {
    for (const char* line : lines) console.WriteLine(line);
}

bool AwaitEnter(Console& console, RunError& error) {
    std::string ignored;
    return AskText(console, "Press ENTER to continue", ignored, error);
}

bool LoadSite(Console& console, DirectoryLister& lister, RunParameters& parameters, RunError& error) {
    console.WriteLine("The following location files are available");
    console.WriteLine();
    console.WriteLine();
    DirectoryListing listing;
    if (!lister.List("*.loc", listing, error)) return false;
    if (listing.entries.empty()) {
        error = {"File not found", "*.loc"};
        return false;
    }
    WriteDirectoryListing(console, listing);
    console.WriteLine();
    console.WriteLine();
    std::string name;
    if (!AskText(console, "Enter File Name w/o ext.", name, error)) return false;
    Location site;
    if (!ReadLocationFile(name + kLocationExtension, site, error)) return false;
    PutSite(site, parameters);
    parameters.latitudeRadians = DegToRad(site.latitude);

    console.Clear();
    console.WriteLine("Data For Requested location file is as follows");
    console.WriteLine();
    console.WriteLine();
    console.WriteLine("Site- " + ShownText(site.siteName));
    console.WriteLine("Long- " + Shown(site.longitude));
    console.WriteLine("Lat - " + Shown(site.latitude));
    // The zone as it would be typed: west of Greenwich negative.
    console.WriteLine("Zone- " + Shown(-site.zoneHours));
    std::string ignored;
    if (!AskText(console, "Press ENTER to Continue", ignored, error)) return false;
    console.Clear();
    return true;
}

bool TypeSite(Console& console, RunParameters& parameters, RunError& error) {
    Location site;
    console.Clear();
    console.MoveTo(2, 1);
    console.Write("Enter time zone correction FROM GMT <West Negative>");
    console.MoveTo(2, kAnswerColumn);
    float typedZone = 0;
    if (!AskNumber(console, "", typedZone, error)) return false;
    // Hours subtracted from UT for local time: a zone typed as -8 (west) is 8.
    site.zoneHours = typedZone == 0 ? 0.0f : -typedZone;

    console.MoveTo(3, 1);
    console.Write("Enter longitude in DECIMAL degrees <west negative>");
    console.MoveTo(3, kAnswerColumn);
    if (!AskNumber(console, "", site.longitude, error)) return false;

    console.MoveTo(4, 1);
    console.Write("Enter latitude in DECIMAL degrees <south negative>");
    console.MoveTo(4, kAnswerColumn);
    if (!AskNumber(console, "", site.latitude, error)) return false;

    console.MoveTo(6, 1);
    // No longer than a location file may hold, so that a saved site loads again.
    if (!AskShortText(console, "Enter name of site", kLongestText, site.siteName, error)) return false;
    console.MoveTo(7, 1);
    PutSite(site, parameters);
    parameters.latitudeRadians = DegToRad(site.latitude);
    return true;
}

// The start date and the day count, again from the date while the count is
// outside 5 to 399.
bool AskDates(Console& console, RunParameters& parameters, RunError& error) {
    for (;;) {
        console.Write("Enter Date PRECEEDING Day you want to start (M,D,Y) ");
        float date[3] = {};
        if (!AskNumbers(console, "", date, error)) return false;
        parameters.month = date[0];
        parameters.day = date[1];
        parameters.year = date[2];

        console.MoveTo(8, 1);
        console.WriteLine("ENTER NUMBER OF DAYS TO CALCULATE DATA FOR <5-399>");
        console.MoveTo(8, kAnswerColumn);
        if (!AskNumber(console, "", parameters.dayCount, error)) return false;
        if (!(parameters.dayCount > kMostDays || parameters.dayCount < kFewestDays)) {
            // The count as INITAL.DAT carries it to sunrise, so that MOON.DAT
            // and SUN.DAT have a line for the same dates (398.99997 is
            // written, and read by sunrise, as 399).
            parameters.dayCount = AsWritten(parameters.dayCount);
            return true;
        }
        console.Clear();
    }
}

// The site already saved in a location file that the cut save name would
// replace, when it is another site than this one; false when there is none
// to lose (no such file, or one that holds no site).
bool HoldsAnotherSite(const std::string& fileName, const Location& site, Location& saved) {
    RunError ignored;
    return ReadLocationFile(fileName, saved, ignored) && saved.siteName != site.siteName;
}

bool OfferSave(Console& console, const RunParameters& parameters, RunError& error) {
    console.MoveTo(10, 1);
    std::string answer;
    if (!AskText(console, "Do you want to save the long.,lat and time zone data to disk <Y or N>", answer, error)) {
        return false;
    }
    if (answer == "N" || answer == "n") return true;
    for (;;) {
        std::string name;
        if (!AskText(console, "Enter name to call file w/o extension", name, error)) return false;
        const std::string cut = FirstCharacters(name, kSaveNameCharacters);
        const std::string fileName = cut + kLocationExtension;
        // A name of its own replaces its file as asked; only a cut can make
        // two names meet in one file.
        Location saved;
        if (cut == name || !HoldsAnotherSite(fileName, SiteOf(parameters), saved)) {
            return WriteLocationFile(fileName, SiteOf(parameters), error);
        }
        console.WriteLine(ShownText(fileName) + " holds another site: " + ShownText(saved.siteName));
    }
}

}  // namespace

bool RunSetupDialog(Console& console, DirectoryLister& lister, RunParameters& parameters, FileSet& runFiles,
                    RunError& error) {
    console.Clear();
    WriteLines(console, kIntroScreen1);
    WriteLines(console, kPrintoutFormat);
    console.WriteLine();
    if (!AwaitEnter(console, error)) return false;
    console.Clear();
    WriteLines(console, kIntroScreen2);
    if (!AwaitEnter(console, error)) return false;

    console.Clear();
    std::string load;
    if (!AskText(console, "Load Location data from disk <Y or N>", load, error)) return false;
    const bool loaded = load == "Y" || load == "y";
    if (loaded) {
        if (!LoadSite(console, lister, parameters, error)) return false;
    } else if (!TypeSite(console, parameters, error)) {
        return false;
    }

    if (!AskDates(console, parameters, error)) return false;
    // A loaded site is in its file already.
    if (!loaded && !OfferSave(console, parameters, error)) return false;
    runFiles.Add(MakeInitialFile(parameters));

    console.Clear();
    console.WriteLine("CALCULATING MOONRISE/MOONSET");
    console.MoveTo(10, 1);
    console.Write("NOW CALCULATING");
    return true;
}

}  // namespace vesperin
