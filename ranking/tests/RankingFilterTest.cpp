/*
 * Checks the three decisions a ranking's filter makes: which kinds a typed word stands for, what
 * verdict a catalogue entry gets, and whether an object is already done. The first two run through
 * tables of cases, each traced by its word or description so that a failure names its case. The
 * values sit on or just beside the limits, where a wrong comparison would show.
 */
#include "ranking/RankingFilter.h"

#include <gtest/gtest.h>

namespace vesperin {
namespace {

// Only the fields that vary between cases are parameters; std::nullopt leaves a magnitude or size
// unknown, which is how the NoMagnitude and NoSize verdicts are reached.
CatalogueEntry Entry(const std::string& type, std::optional<double> magnitude, std::optional<double> major) {
    CatalogueEntry entry;
    entry.name = "NGC 1";
    entry.type = type;
    entry.magnitude = magnitude;
    entry.majorAxisArcmin = major;
    return entry;
}

TEST(RankingFilter, KindWordsStandForTheCataloguesKinds) {
    const struct {
        const char* word;
        std::vector<std::string> kinds;  // none: refused
    } cases[] = {
        {"galaxy", {"galaxy"}},
        {"Nebula", {"nebula", "planetary nebula", "supernova remnant"}},
        {"cluster", {"open cluster", "globular cluster"}},
        {"planet", {"planet"}},
        {"open-cluster", {"open cluster"}},
        {"planetary nebula", {"planetary nebula"}},
        {"double star", {"double star"}},
        {"galaxies", {"galaxy"}},
        {"Nebulae", {"nebula", "planetary nebula", "supernova remnant"}},
        {"nebulas", {"nebula", "planetary nebula", "supernova remnant"}},
        {"open clusters", {"open cluster"}},
        {"planetary nebulae", {"planetary nebula"}},
        {"galaxy groups", {"galaxy group"}},
        {"galaxie", {}},
        {"s", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        std::vector<std::string> kinds;
        // An empty list in the table means the word is refused, so the expected result follows
        // from it; the next check also wants the list left empty after a refusal.
        EXPECT_EQ(KindsOfWord(c.word, kinds), !c.kinds.empty());
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST(RankingFilter, EachFilterKeepsRefusesOrPassesOver) {
    RankingFilter galaxies;
    galaxies.kinds = {"galaxy"};
    // The limit itself is out: 9.9 is kept and 10 refused. The entry kept has no size, which must
    // not matter to a filter that asks only for magnitude.
    RankingFilter bright;
    bright.brighterThanMagnitude = 10;
    RankingFilter field;  // 120 by 80 arcminutes: 8 to 80 fit
    field.fieldWidthArcmin = 120;
    field.fieldHeightArcmin = 80;
    // Both ends are out, unlike the field's: 5 and 20 are refused and 12 is kept, though its
    // magnitude is unknown.
    RankingFilter between;
    between.largerThanArcmin = 5;
    between.smallerThanArcmin = 20;
    const struct {
        const char* what;
        const RankingFilter& filter;
        CatalogueEntry entry;
        FilterVerdict verdict;
    } cases[] = {
        {"a galaxy", galaxies, Entry("galaxy", 9, 10), FilterVerdict::Kept},
        {"a cluster", galaxies, Entry("open cluster", 9, 10), FilterVerdict::Refused},
        {"brighter", bright, Entry("galaxy", 9.9, std::nullopt), FilterVerdict::Kept},
        {"at the limit", bright, Entry("galaxy", 10, 10), FilterVerdict::Refused},
        {"no magnitude", bright, Entry("galaxy", std::nullopt, 10), FilterVerdict::NoMagnitude},
        {"fits the smaller side", field, Entry("galaxy", 9, 80), FilterVerdict::Kept},
        {"past the smaller side", field, Entry("galaxy", 9, 80.5), FilterVerdict::Refused},
        {"a tenth of it", field, Entry("galaxy", 9, 8), FilterVerdict::Kept},
        {"under a tenth", field, Entry("galaxy", 9, 7.9), FilterVerdict::Refused},
        {"no size", field, Entry("galaxy", 9, std::nullopt), FilterVerdict::NoSize},
        {"between", between, Entry("nebula", std::nullopt, 12), FilterVerdict::Kept},
        {"too small", between, Entry("nebula", std::nullopt, 5), FilterVerdict::Refused},
        {"too large", between, Entry("nebula", std::nullopt, 20), FilterVerdict::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Judge(c.filter, c.entry), c.verdict);
    }
}

TEST(RankingFilter, DoneObjectsByNameOrPlace) {
    // One arcminute in radians, about 0.00029, the unit of the places below.
    const double arcminute = 3.14159265358979 / 180 / 60;
    const std::vector<TargetPlace> done = {{"M 31", 0, 0}, {"05:35:17 -05:23:28", 1.0, 0.5}};
    // Far from both done places, so a match with it can come only from the name.
    TargetPlace elsewhere{"x", 2.0, 0.1};
    EXPECT_TRUE(NamedIn(done, "m31", elsewhere));
    // Dividing by the cosine makes the true separation 0.9 arcminutes while the raw difference is
    // about 1.03, so a comparison that forgot the cosine would fail here.
    EXPECT_TRUE(NamedIn(done, "NGC 1", {"NGC 1", 1.0 + 0.9 * arcminute / std::cos(0.5), 0.5}));
    EXPECT_FALSE(NamedIn(done, "NGC 1", {"NGC 1", 1.0, 0.5 + 1.1 * arcminute}));
    EXPECT_FALSE(NamedIn(done, "M 33", elsewhere));
}

}  // namespace
}  // namespace vesperin
