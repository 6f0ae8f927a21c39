#include <gtest/gtest.h>

#include <string>

#include "files/ShownText.h"

namespace vesperin {
namespace {

using namespace std::string_literals;

// Stand-ins by hand from the code charts: C0 and DEL in caret form (ESC is
// 0x1B, "^["), C1 as its hex byte, whether UTF-8 encoded (C2 9B is U+009B,
// CSI) or a lone byte.
TEST(ShownText, ControlCharactersGetVisibleStandIns) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Kitt Peak, AZ", "Kitt Peak, AZ"},
        {"Zürich Sternwarte", "Zürich Sternwarte"},               // two-byte UTF-8 stays
        {"\xE6\x98\x9F\xE7\xA9\xBA \xF0\x9F\x8C\x99", "\xE6\x98\x9F\xE7\xA9\xBA \xF0\x9F\x8C\x99"},  // 3 and 4 bytes
        {"\x1b[2J\x1b[H", "^[[2J^[[H"},                         // clears the screen
        {"\x1b]0;owned\x07", "^[]0;owned^G"},                    // OSC retitles the window, BEL ends it
        {"a\tb\rc\nd", "a^Ib^Mc^Jd"},
        {"\0x"s, "^@x"},
        {"\x7f", "^?"},
        {"\xc2\x9b" "31m", "<9B>31m"},                           // U+009B CSI
        {"\xc2\x80\xc2\x9f\xc2\xa0", "<80><9F>\xc2\xa0"},        // U+0080, U+009F; U+00A0 is no control
        {"\x9b" "31m", "<9B>31m"},                               // lone CSI byte
        {"\x9d" "0;t\x9c", "<9D>0;t<9C>"},                       // 8-bit OSC and ST
        {"Z\xfcrich", "Z\xEF\xBF\xBDrich"},                      // Latin-1 byte: the replacement character
        {"\xe2\xa2", "\xEF\xBF\xBD\xEF\xBF\xBD"},                // cut character: one replacement a byte
        {"\xe2\x9b", "\xEF\xBF\xBD<9B>"},                        // cut before a C1-valued byte
        {"\xc0\x9b", "\xEF\xBF\xBD<9B>"},                        // overlong form of ESC-like CSI
        {"\xed\xa0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD<80>"},          // a surrogate is no character
        // The bidirectional controls: E2 80 AA to AE is U+202A to U+202E,
        // E2 81 A6 to A9 U+2066 to U+2069; their neighbours stay.
        {"evil\xe2\x80\xae" "txt.exe", "evil<U+202E>txt.exe"},    // RIGHT-TO-LEFT OVERRIDE
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "<U+202A><U+202B><U+202C><U+202D>"},
        {"\xe2\x81\xa6" "a\xe2\x81\xa7" "b\xe2\x81\xa8" "c\xe2\x81\xa9", "<U+2066>a<U+2067>b<U+2068>c<U+2069>"},
        {"\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
        // The marks: D8 9C is U+061C, E2 80 8E and 8F U+200E and U+200F;
        // U+200D (a joiner) and U+061B stay.
        {"a\xd8\x9c" "1\xe2\x80\x8e" "2\xe2\x80\x8f" "3", "a<U+061C>1<U+200E>2<U+200F>3"},
        {"\xe2\x80\x8d\xd8\x9b", "\xe2\x80\x8d\xd8\x9b"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.text;
}

// Every byte value in a row, then two encoded C1 controls: in this text no
// byte 0x80 to 0x9F belongs to a UTF-8 character, so none may stay.
TEST(ShownText, NoControlByteSurvives) {
    std::string every;
    for (int c = 0; c < 256; ++c) every += char(c);
    every += "\xc2\x85\xc2\x9b";
    const std::string shown = ShownText(every);
    for (unsigned char c : shown) EXPECT_FALSE(c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f)) << int(c);
    EXPECT_EQ(ShownText(shown), shown);  // shown once is shown for good
}

}  // namespace
}  // namespace vesperin
