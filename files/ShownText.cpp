#include "files/ShownText.h"

namespace vesperin {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

std::string CaretForm(unsigned char c) { return {'^', char(c == 0x7F ? '?' : c + 0x40)}; }

std::string HexForm(unsigned char c) { return {'<', kHexDigits[c >> 4], kHexDigits[c & 0xF], '>'}; }

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point of a well-formed UTF-8 character of `length` bytes.
char32_t CodePoint(std::string_view character) {
    const unsigned char lead = static_cast<unsigned char>(character[0]);
    char32_t point = character.size() == 2 ? lead & 0x1F : character.size() == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t i = 1; i < character.size(); ++i) point = (point << 6) | (character[i] & 0x3F);
    return point;
}

// Unicode's bidirectional controls: the embeddings, overrides and isolates
// (U+202A to U+202E, U+2066 to U+2069) reorder the text after them, so that
// a name can show reversed or hide what follows; the marks (U+061C, U+200E,
// U+200F) move the digits and signs beside them.
bool IsBidiControl(char32_t point) {
    return point == 0x061C || point == 0x200E || point == 0x200F || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

std::string CodePointForm(char32_t point) {
    std::string form = "<U+";
    for (int shift = 12; shift >= 0; shift -= 4) form += kHexDigits[(point >> shift) & 0xF];
    return form + ">";
}

}  // namespace

std::size_t Utf8CharacterLength(std::string_view text, std::size_t pos) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    const unsigned char second = static_cast<unsigned char>(text[pos + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[pos + i]))) return 0;
    }
    return length;
}

std::string ShownText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c < 0x20 || c == 0x7F) {
            shown += CaretForm(c);
            ++pos;
        } else if (c < 0x80) {
            shown += char(c);
            ++pos;
        } else if (const std::size_t length = Utf8CharacterLength(text, pos); length > 0) {
            // U+0080 to U+009F are C2 80 to C2 9F.
            const unsigned char second = static_cast<unsigned char>(text[pos + 1]);
            const char32_t point = CodePoint(text.substr(pos, length));
            if (c == 0xC2 && second <= 0x9F) shown += HexForm(second);
            else if (IsBidiControl(point)) shown += CodePointForm(point);
            else shown.append(text.substr(pos, length));
            pos += length;
        } else {
            // A byte of no UTF-8 character: a terminal in an 8-bit mode takes
            // 0x80 to 0x9F as C1 controls (0x9B as CSI); any other stands
            // for a character the text's encoding meant, unknown here.
            if (c <= 0x9F) shown += HexForm(c);
            else shown += kReplacementCharacter;
            ++pos;
        }
    }
    return shown;
}

}  // namespace vesperin
