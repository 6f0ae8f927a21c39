#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "files/Items.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"

namespace vesperin {
namespace {

TEST(ParseDecimalNumber, Forms) {
    const struct {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"30", true, 30},
        {"-90.5", true, -90.5f},
        {"+1", true, 1},
        {".785", true, 0.785f},
        {"5.", true, 5},
        {"1e3", true, 1000},
        {"1.5E-2", true, 0.015f},
        {"-3.5e+0", true, -3.5f},
        {"1e-50", true, 0},  // too small for a float: 0
        {"3.4028234e38", true, 3.4028234e38f},
        {"1e39", false, 0},
        {"-1E+39", false, 0},
        {"inf", false, 0},
        {"-infinity", false, 0},
        {"nan", false, 0},
        {"0x10", false, 0},
        {"", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1 ", false, 0},
        {"1/1", false, 0},
        {"1d3", false, 0},
    };
    for (const auto& c : cases) {
        float value = -12345;
        EXPECT_EQ(ParseDecimalNumber(c.text, value), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(value, c.value) << c.text;
        else EXPECT_EQ(value, -12345) << c.text;
    }
}

TEST(ParseTextAnswer, ItemRules) {
    const struct {
        const char* line;
        bool ok;
        const char* text;
    } cases[] = {
        {"Home", true, "Home"},
        {"  \tHome  ", true, "Home"},
        {"", true, ""},
        {"Mill Creek, north field", false, ""},
        {"\"Mill Creek, north field\"", true, "Mill Creek, north field"},
        {"  \"quoted\"   ", true, "quoted"},
        {"\"quoted\" tail", false, ""},
        {"\"quoted\",more", false, ""},
        {"\"unclosed, runs to the end", true, "unclosed, runs to the end"},
        {"inner \"quotes\" stay", true, "inner \"quotes\" stay"},
        {"trailing tab\t", true, "trailing tab\t"},
        {"Sternwärte", true, "Sternwärte"},
    };
    for (const auto& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(ParseTextAnswer(c.line, text), c.ok) << c.line;
        EXPECT_EQ(text, c.ok ? c.text : "unchanged") << c.line;
    }
}

TEST(ParseNumberAnswer, ItemRules) {
    const struct {
        const char* line;
        int count;
        bool ok;
        float values[3];
    } cases[] = {
        {"-8", 1, true, {-8}},
        {"  \t-8   ", 1, true, {-8}},
        {"", 1, true, {0}},
        {"   ", 1, true, {0}},
        {"8 8", 1, false, {}},
        {"8x", 1, false, {}},
        {"1,2", 1, false, {}},
        {"1,1,1990", 3, true, {1, 1, 1990}},
        {" 12 , 31 ,  1999.5 ", 3, true, {12, 31, 1999.5f}},
        {",,", 3, true, {0, 0, 0}},
        {"1/1/1990", 3, false, {}},
        {"1,1", 3, false, {}},
        {"1,1,1990,", 3, false, {}},
        {"", 3, false, {}},
        {"1,1e39,1990", 3, false, {}},
    };
    for (const auto& c : cases) {
        float values[3] = {-7, -7, -7};
        EXPECT_EQ(ParseNumberAnswer(c.line, std::span<float>(values, std::size_t(c.count))), c.ok) << c.line;
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(values[i], c.ok ? c.values[i] : -7.0f) << c.line << " item " << i;
    }
}

// A line of numbers alone comes out as the zoned line of the same numbers:
// short and long texts, ones that fill or pass a zone, the special values.
TEST(AppendNumberLine, SameAsTheZonedLine) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<float>> rows = {
        {17.05833f, 123.4567f, 1, 5.25f, 236.5433f, 0},
        {0, 0, 0, 0, 0, 0},
        {-1, 24, -0.0001234567f, 1.234567e12f, -1.234567e-12f, 99999990.0f},
        {inf, -inf, nan, 1e-30f, -3.4e38f, 0.5f},
        {7},
        {},
    };
    std::uint32_t bits = 12345;
    std::vector<float> random;
    for (int i = 0; i < 600; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        random.push_back(value);
    }
    std::vector<std::vector<float>> all = rows;
    for (std::size_t i = 0; i + 6 <= random.size(); i += 6) all.emplace_back(random.begin() + long(i), random.begin() + long(i + 6));
    for (const std::vector<float>& row : all) {
        OutputFile zoned("Z");
        WriteZonedLine(zoned, std::vector<Item>(row.begin(), row.end()));
        std::string text = "before;";
        AppendNumberLine(text, row);
        EXPECT_EQ(text, "before;" + zoned.content());
    }
}

}  // namespace
}  // namespace vesperin
