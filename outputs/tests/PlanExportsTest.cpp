// The text rules of the exports: RFC 4180 fields, RFC 5545 TEXT escaping and
// line folding (hand-checked cases from the rules of each).

#include <gtest/gtest.h>

#include <string>

#include "outputs/PlanCalendar.h"
#include "outputs/PlanCsv.h"

namespace vesperin {
namespace {

TEST(PlanExportsTest, CsvFieldsQuotedWhereTheyMustBe) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"", ""},
        {"2024-03-31T02:15+02:00", "2024-03-31T02:15+02:00"},
        {"Mill Creek, north field", "\"Mill Creek, north field\""},
        {"the \"dark\" site", "\"the \"\"dark\"\" site\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"semi;colon", "semi;colon"},
        // No text becomes a formula; numbers stay numbers.
        {"=HYPERLINK(\"http://example.com\",\"Click\")", "\"'=HYPERLINK(\"\"http://example.com\"\",\"\"Click\"\")\""},
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+1+2", "'+1+2"},
        {"-2+3", "'-2+3"},
        {"@SUM(1+1)", "'@SUM(1+1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\""},
        {"-", "'-"},
        {"-7", "-7"},
        {"-105.5", "-105.5"},
        {"+1", "+1"},
        {"-.5", "'-.5"},
        {"1-2", "1-2"},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
    // A row neutralises each field alike.
    EXPECT_EQ(CsvRow({"-7", "=1+1", "a,b", "@x"}), "-7,'=1+1,\"a,b\",'@x\r\n");
}

TEST(PlanExportsTest, CalendarTextEscapes) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"Mill Creek, north field", "Mill Creek\\, north field"},
        {"a;b", "a\\;b"},
        {"back\\slash", "back\\\\slash"},
        {"two\nlines", "two\\nlines"},
        {"bell\a and escape\x1b", "bell and escape"},
        {"Tromsø", "Tromsø"},
    };
    for (const auto& c : cases) EXPECT_EQ(CalendarText(c.text), c.escaped) << c.text;
}

TEST(PlanExportsTest, LinesFoldedAfter75Octets) {
    const std::string seventyFive(75, 'a');
    EXPECT_EQ(FoldedLine("BEGIN:VEVENT"), "BEGIN:VEVENT\r\n");
    EXPECT_EQ(FoldedLine(seventyFive), seventyFive + "\r\n");
    EXPECT_EQ(FoldedLine(seventyFive + "b"), seventyFive + "\r\n b\r\n");
    // A continuation line holds its blank and 74 more octets.
    const std::string long1 = seventyFive + std::string(74, 'b') + "c";
    EXPECT_EQ(FoldedLine(long1), seventyFive + "\r\n " + std::string(74, 'b') + "\r\n c\r\n");
    // "ø" is two octets; one that would straddle the fold goes to the next line whole.
    const std::string before(74, 'a');
    EXPECT_EQ(FoldedLine(before + "ø" + "z"), before + "\r\n ø" + "z\r\n");
    EXPECT_EQ(FoldedLine(std::string(73, 'a') + "ø" + "z"), std::string(73, 'a') + "ø\r\n z\r\n");
}

}  // namespace
}  // namespace vesperin
