#include "files/NearestNames.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vesperin
