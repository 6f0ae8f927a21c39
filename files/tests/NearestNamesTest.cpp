#include "files/NearestNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vesperin {
namespace {

TEST(NearestNames, EditsAndSuggestions) {
    EXPECT_EQ(EditDistance("--nigths", "--nights"), 2u);  // a swap is two edits
    EXPECT_EQ(EditDistance("europe/berlin", "Europe/Berlin"), 0u);
    EXPECT_EQ(EditDistance("", "abc"), 3u);
    const std::vector<std::string> options = {"--site", "--lon", "--lat", "--zone", "--name", "--start", "--nights"};
    const struct {
        const char* typed;
        std::vector<std::string> near;
    } cases[] = {
        {"--nigths", {"--nights"}},
        {"--lat", {"--lat"}},
        {"--lom", {"--lon"}},           // one edit; --lat is two
        {"--la", {"--lat"}},
        {"--colour", {}},               // nothing near
        {"--tome", {"--zone", "--name"}},  // equally near: both, in order
    };
    for (const auto& c : cases) EXPECT_EQ(NearestNames(c.typed, options, 3), c.near) << c.typed;
}

// The bound: a text far longer than every name is never compared, and
// within it the distance is the plain one.
TEST(NearestNames, EditsWithinABound) {
    EXPECT_EQ(EditsWithin("--nigths", "--nights", 2), std::optional<std::size_t>(2));
    EXPECT_EQ(EditsWithin("--nigths", "--nights", 1), std::nullopt);
    EXPECT_EQ(EditsWithin("abc", "abcdef", 2), std::nullopt);  // three apart by length alone
    EXPECT_EQ(EditsWithin("abc", "abcde", 2), std::optional<std::size_t>(2));
    const std::string huge(1 << 20, 'M');
    EXPECT_TRUE(NearestNames(huge, {"M 31", std::string(1000, 'M')}, 3).empty());
    // Just within a third of the typed length: still near.
    EXPECT_EQ(NearestNames(std::string(30, 'M'), {std::string(20, 'M')}, 3), std::vector<std::string>{std::string(20, 'M')});
}

TEST(NearestNames, DidYouMeanAndTheEcho) {
    EXPECT_EQ(DidYouMean({}), "");
    EXPECT_EQ(DidYouMean({"M 31"}), "; did you mean M 31?");
    EXPECT_EQ(DidYouMean({"M 31", "M 11"}), "; did you mean M 31, M 11?");
    const std::string longest(kLongestEcho, 'x');
    EXPECT_EQ(EchoedText(longest), longest);
    EXPECT_EQ(EchoedText(longest + "y"), longest + "...");
    EXPECT_EQ(EchoedText(""), "");
    // Cut between characters, not inside one.
    std::string wide;
    for (int i = 0; i < kLongestEcho + 5; ++i) wide += "\u00e9";
    EXPECT_EQ(EchoedText(wide), wide.substr(0, 2 * std::size_t(kLongestEcho)) + "...");
}

}  // namespace
}  // namespace vesperin
