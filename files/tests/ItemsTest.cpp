/*
 * Table-driven tests of three text parsers: one decimal number, one text answer, and one line of
 * comma-separated numbers. Each row gives an input, whether it is accepted and the expected
 * result. Outputs start at a marker value, so a refused input must also be shown to leave the
 * caller's variable untouched.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "files/Items.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"

namespace vesperin {
namespace {

// The whole text must be the number, so even a trailing space is refused. Range is treated
// unevenly: 1e-50 underflows to an accepted 0, while 1e39 overflows and is refused.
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
        // No row expects -12345, so finding it afterwards shows that a refusal stored nothing.
        float value = -12345;
        EXPECT_EQ(ParseDecimalNumber(c.text, value), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(value, c.value) << c.text;
        else EXPECT_EQ(value, -12345) << c.text;
    }
}

// A comma is allowed only inside a leading quote, and only blanks may follow the closing one.
// Unquoted text loses trailing spaces but keeps a trailing tab.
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

// The span's size fixes how many items the line must hold. A blank item counts as 0, so ",," fills
// three zeros, yet an empty line is one item and fails for three.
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
        // A refusal must leave every item at -7: in "1,1e39,1990" the first item is good, but the
        // second overflows, so the 1 may not be stored.
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(values[i], c.ok ? c.values[i] : -7.0f) << c.line << " item " << i;
    }
}

}  // namespace
}  // namespace vesperin
