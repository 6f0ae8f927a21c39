// The names of the printable calendar's paper sizes.

#include <gtest/gtest.h>

#include <string>

#include "outputs/PlanExports.h"

namespace vesperin {
namespace {

// Runs ParsePaperSize over a table of names, then over what PaperSizeName gives; the return value
// tells whether the name is known, and the size comes back through the second argument.
TEST(PaperSizeTest, PaperSizesByName) {
    const struct {
        const char* name;
        bool known;
        PaperSize paper;
    } cases[] = {
        {"a4", true, PaperSize::A4},
        {"A4", true, PaperSize::A4},
        {"letter", true, PaperSize::Letter},
        {"Letter", true, PaperSize::Letter},
        {"a5", false, PaperSize::A4},
        {"legal", false, PaperSize::A4},
        {"", false, PaperSize::A4},
        {"a4 ", false, PaperSize::A4},
    };
    for (const auto& c : cases) {
        // Set afresh for each row, so a Letter from one row can't carry into the next; the unknown
        // names expect A4 after the call.
        PaperSize paper = PaperSize::A4;
        EXPECT_EQ(ParsePaperSize(c.name, paper), c.known) << c.name;
        EXPECT_EQ(paper, c.paper) << c.name;
    }
    // Each name reads back as its size.
    for (PaperSize size : {PaperSize::A4, PaperSize::Letter}) {
        // Starts as the other size, Letter when A4 is expected, so the comparison below holds only
        // if the call writes its result.
        PaperSize paper = size == PaperSize::A4 ? PaperSize::Letter : PaperSize::A4;
        EXPECT_TRUE(ParsePaperSize(PaperSizeName(size), paper));
        EXPECT_EQ(paper, size);
    }
}

}  // namespace
}  // namespace vesperin
