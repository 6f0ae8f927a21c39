#pragma once
// Text from outside the program (a typed or saved site name, a file name) as
// it may be shown on a screen or in a printout: control characters can
// neither move the cursor, retitle the window nor recolour the text, nor
// show it in another order than it holds.

#include <cstddef>
#include <string>
#include <string_view>

namespace vesperin {

// The text with every control character replaced by a visible stand-in: a
// C0 character (tab, CR and LF included) or DEL in caret form ("^[" for ESC,
// "^?" for DEL), a C1 control, as the UTF-8 character U+0080 to U+009F or
// as a lone byte 0x80 to 0x9F that is no part of a UTF-8 character, as
// "<9B>"; a bidirectional control (the embeddings, overrides and isolates
// U+202A to U+202E and U+2066 to U+2069, which would show the text after
// them reordered, and the marks U+061C, U+200E, U+200F) as "<U+202E>". Any other byte of no UTF-8 character becomes U+FFFD. This one rule
// holds for the screen and every printout (PLAN.TXT, the chart, the
// spreadsheet, the calendar); the data files keep a name as typed.
std::string ShownText(std::string_view text);

// Length of the well-formed UTF-8 character at `pos`, 0 when the bytes there
// are none (a lone continuation byte, a cut or overlong sequence, a
// surrogate or a code point past U+10FFFF).
std::size_t Utf8CharacterLength(std::string_view text, std::size_t pos);

}  // namespace vesperin
