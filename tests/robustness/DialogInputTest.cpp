// The whole set-up dialog on the test screen, with generated bad lines at
// every question: each line is either taken (and its value is what the run
// ends with) or answered by "Redo from start" and the question again, as the
// item rules say; the input ending at any point stops the dialog with the
// keyboard error.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/Angles.h"
#include "testing/FixedDirectoryLister.h"
#include "console/Keyboard.h"
#include "testing/ScreenConsole.h"
#include "fuzz/FuzzChecks.h"
#include "files/Items.h"
#include "setup/SetupDialog.h"
#include "tests/robustness/RandomInput.h"
#include "tests/robustness/TestScale.h"
#include "testing/RunProgram.h"

namespace vesperin {
namespace {

namespace fs = std::filesystem;
using fuzzing::NumberAnswerByRules;
using fuzzing::TextAnswerByRules;
using testing::RandomInput;
using testing::TemporaryDirectory;

enum class Question { Intro1, Intro2, Load, Zone, Longitude, Latitude, Name, Date, Days, Save, SaveName };

// A dialog run planned in advance: the lines typed, whether each fits its
// question, and the parameters the run must end with.
struct Plan {
    std::vector<std::string> lines;
    std::vector<bool> fits;
    std::vector<Question> asked;
    RunParameters expected;
    std::string savedFile;  // "" when the site is not saved
    RunError expectedError;  // set when the save name is refused
};

class Planner {
public:
    explicit Planner(RandomInput& random) : random_(random) {}

    Plan Make() {
        plan_ = Plan();
        Text(Question::Intro1, "", nullptr);
        Text(Question::Intro2, "", nullptr);
        std::string load;
        Text(Question::Load, "n", &load);
        float zone = 0;
        Number(Question::Zone, "-8", &zone);
        plan_.expected.zoneHours = zone == 0 ? 0.0f : -zone;
        Number(Question::Longitude, "-90.5", &plan_.expected.longitude);
        Number(Question::Latitude, "45.5", &plan_.expected.latitude);
        plan_.expected.latitudeRadians = DegToRad(plan_.expected.latitude);
        Text(Question::Name, "Home", &plan_.expected.siteName);
        for (;;) {
            float date[3] = {};
            Numbers(Question::Date, "1,1,1990", date);
            plan_.expected.month = date[0];
            plan_.expected.day = date[1];
            plan_.expected.year = date[2];
            Number(Question::Days, "14", &plan_.expected.dayCount);
            if (plan_.expected.dayCount >= 5 && plan_.expected.dayCount <= 399) {
                // Kept as INITAL.DAT carries it.
                plan_.expected.dayCount = AsWritten(plan_.expected.dayCount);
                break;
            }
        }
        std::string save;
        Text(Question::Save, "y", &save);
        if (save != "N" && save != "n") {
            std::string name;
            Text(Question::SaveName, "home", &name);
            plan_.savedFile = FirstCharacters(name, 8) + ".loc";
            if (plan_.savedFile.find('\0') != std::string::npos) plan_.expectedError = {"Invalid argument", plan_.savedFile};
        }
        return plan_;
    }

private:
    // Up to a few generated lines, then the good one if none fitted.
    template <typename Fits>
    void Ask(Question question, const std::string& good, Fits fits) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            std::string line = random_.Line();
            // The save name must not leave the test's directory.
            if (question == Question::SaveName) std::erase(line, '/');
            const bool fitting = line.size() <= kLongestLine && fits(line, false);
            // Loading a site is another path through the dialog.
            if (question == Question::Load && fitting) {
                const auto text = TextAnswerByRules(line);
                if (text && (*text == "Y" || *text == "y")) continue;
            }
            plan_.lines.push_back(line);
            plan_.fits.push_back(fitting);
            plan_.asked.push_back(question);
            if (fitting) {
                fits(line, true);
                return;
            }
        }
        plan_.lines.push_back(good);
        plan_.fits.push_back(true);
        plan_.asked.push_back(question);
        fits(good, true);
    }

    void Text(Question question, const std::string& good, std::string* value) {
        Ask(question, good, [question, value](const std::string& line, bool store) {
            const auto text = TextAnswerByRules(line);
            // A site name no longer than a location file may hold.
            if (question == Question::Name && text && Utf8Length(*text) > kLongestText) return false;
            if (store && value != nullptr && text) *value = *text;
            return text.has_value();
        });
    }

    void Numbers(Question question, const std::string& good, float* values, std::size_t count = 3) {
        Ask(question, good, [values, count](const std::string& line, bool store) {
            const auto numbers = NumberAnswerByRules(line, count);
            if (store && numbers) std::copy(numbers->begin(), numbers->end(), values);
            return numbers.has_value();
        });
    }

    void Number(Question question, const std::string& good, float* value) { Numbers(question, good, value, 1); }

    RandomInput& random_;
    Plan plan_;
};

bool Same(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (a == 0 && b == 0);
}

class DialogInput : public ::testing::Test {
protected:
    bool Run(const std::vector<std::string>& lines) {
        screen_ = ScreenConsole(lines);
        FixedDirectoryLister lister({"/sites", {{"home.loc", false}}, 1});
        parameters_ = RunParameters();
        error_ = RunError();
        // The dialog stages INITAL.DAT; the program commits it with MOON.DAT.
        FileSet runFiles;
        return RunSetupDialog(screen_, lister, parameters_, runFiles, error_) && runFiles.Commit(error_);
    }

    // After a line that does not fit, the question is asked again below
    // "Redo from start". The dialog writes its questions at fixed rows without
    // clearing them, so the rest of that row may still show older text.
    void ExpectRedoneWhereNotFitting(const Plan& plan) {
        const auto& shots = screen_.ScreensAtInput();
        for (std::size_t i = 0; i + 1 < shots.size() && i < plan.lines.size(); ++i) {
            if (plan.fits[i]) continue;
            const ScreenShot& next = shots[i + 1];
            ASSERT_GE(next.cursorRow, 2);
            EXPECT_EQ(next.Row(next.cursorRow - 1).rfind(kRedoFromStart, 0), 0u)
                << "line " << i << " to question " << int(plan.asked[i]) << ": " << next.Row(next.cursorRow - 1);
        }
    }

    TemporaryDirectory directory_;
    testing::InsideDirectory inside_{directory_.path()};
    ScreenConsole screen_;
    RunParameters parameters_;
    RunError error_;
};

TEST_F(DialogInput, EveryLineIsTakenOrRedone) {
    RandomInput random(1990);
    Planner planner(random);
    const int runs = testing::Scaled(300);
    int redone = 0;
    int taken = 0;
    for (int run = 0; run < runs; ++run) {
        const Plan plan = planner.Make();
        for (bool fits : plan.fits) (fits ? taken : redone) += 1;
        const bool ok = Run(plan.lines);
        ASSERT_EQ(screen_.LinesRead(), int(plan.lines.size())) << "run " << run;
        ExpectRedoneWhereNotFitting(plan);
        if (!plan.expectedError.message.empty()) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error_.message, plan.expectedError.message);
            EXPECT_EQ(error_.subject, plan.expectedError.subject);
            continue;
        }
        ASSERT_TRUE(ok) << "run " << run << ": " << error_.message << ": " << error_.subject;
        const RunParameters& want = plan.expected;
        EXPECT_TRUE(Same(parameters_.zoneHours, want.zoneHours)) << parameters_.zoneHours;
        EXPECT_TRUE(Same(parameters_.longitude, want.longitude));
        EXPECT_TRUE(Same(parameters_.latitude, want.latitude));
        EXPECT_TRUE(Same(parameters_.latitudeRadians, want.latitudeRadians));
        EXPECT_EQ(parameters_.siteName, want.siteName);
        EXPECT_TRUE(Same(parameters_.month, want.month));
        EXPECT_TRUE(Same(parameters_.day, want.day));
        EXPECT_TRUE(Same(parameters_.year, want.year));
        EXPECT_TRUE(Same(parameters_.dayCount, want.dayCount));
        EXPECT_TRUE(fs::exists("INITAL.DAT"));
        if (!plan.savedFile.empty()) {
            EXPECT_TRUE(fs::exists(plan.savedFile)) << plan.savedFile;
            // What was saved loads again as it was typed, up to a comma or line end.
            Location loaded;
            RunError error;
            ASSERT_TRUE(ReadLocationFile(plan.savedFile, loaded, error)) << error.message;
            EXPECT_EQ(FormatNumber(loaded.zoneHours), FormatNumber(want.zoneHours));
            EXPECT_EQ(FormatNumber(loaded.longitude), FormatNumber(want.longitude));
            EXPECT_EQ(FormatNumber(loaded.latitude), FormatNumber(want.latitude));
            fs::remove(plan.savedFile);
        }
        if (HasFailure()) {
            ADD_FAILURE() << "stopped at run " << run;
            return;
        }
    }
    // The generated lines reach both outcomes at every kind of question.
    EXPECT_GT(redone, runs * 5);
    EXPECT_GT(taken, runs * 10);
}

// Cut the input after every line of a run: the dialog stops at the next
// question with the keyboard error, asks nothing more, and INITAL.DAT
// appears only when every question was answered.
TEST_F(DialogInput, EndOfInputAtEveryQuestion) {
    RandomInput random(2024);
    Planner planner(random);
    for (int run = 0; run < testing::Scaled(20); ++run) {
        const Plan plan = planner.Make();
        if (!plan.expectedError.message.empty()) continue;
        for (std::size_t cut = 0; cut < plan.lines.size(); ++cut) {
            fs::remove("INITAL.DAT");
            const std::vector<std::string> lines(plan.lines.begin(), plan.lines.begin() + std::ptrdiff_t(cut));
            EXPECT_FALSE(Run(lines));
            EXPECT_EQ(error_.message, kInputPastEnd);
            EXPECT_EQ(error_.subject, kKeyboard);
            EXPECT_EQ(screen_.ScreensAtInput().size(), cut + 1);
            EXPECT_FALSE(fs::exists("INITAL.DAT"));
        }
    }
}

}  // namespace
}  // namespace vesperin
