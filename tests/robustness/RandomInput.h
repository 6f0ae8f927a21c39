#pragma once
// Deterministic bad input for the robustness tests: keyboard lines and file
// contents pieced together from numbers in every spelling, separators,
// quotes, words, control characters, NUL bytes, broken UTF-8 and long runs.
// The same seed gives the same inputs on every run.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vesperin::testing {

class RandomInput {
public:
    explicit RandomInput(std::uint64_t seed) : random_(seed) {}

    // 0 to n - 1.
    int Below(int n) { return int(random_() % std::uint64_t(n)); }
    bool OneIn(int n) { return Below(n) == 0; }
    std::uint32_t Bits32() { return std::uint32_t(random_()); }

    // A keyboard line: never holds a line feed.
    std::string Line() {
        std::string line;
        const int pieces = Below(6);
        for (int i = 0; i < pieces; ++i) line += Piece(false);
        std::erase(line, '\n');
        return line;
    }

    // A file: a few lines of pieces, ended by CR LF, LF, a lone CR or nothing.
    std::string FileBytes() {
        static constexpr std::string_view kEnds[] = {"\r\n", "\r\n", "\n", "\r", "", "\r\r\n", "\n\r"};
        std::string bytes;
        const int lines = 1 + Below(4);
        for (int i = 0; i < lines; ++i) {
            const int pieces = Below(8);
            for (int j = 0; j < pieces; ++j) bytes += Piece(true);
            bytes += kEnds[Below(int(std::size(kEnds)))];
        }
        return bytes;
    }

    // A small change: bytes replaced, inserted or removed, a piece put in,
    // a stretch doubled, or the end cut off.
    std::string Mutate(std::string text) {
        const int changes = 1 + Below(3);
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = text.empty() ? 0 : std::size_t(Below(int(text.size()) + 1));
            switch (Below(6)) {
            case 0:
                if (at < text.size()) text[at] = char(Below(256));
                break;
            case 1:
                text.insert(at, 1, char(Below(256)));
                break;
            case 2:
                if (at < text.size()) text.erase(at, std::size_t(1 + Below(4)));
                break;
            case 3:
                text.insert(at, Piece(true));
                break;
            case 4:
                if (at < text.size()) text.insert(at, text.substr(at, std::size_t(1 + Below(20))));
                break;
            default:
                text.resize(at);
                break;
            }
        }
        return text;
    }

private:
    std::string Digits(int count) {
        std::string digits;
        for (int i = 0; i < count; ++i) digits += char('0' + Below(10));
        return digits;
    }

    std::string Number() {
        static constexpr std::string_view kOdd[] = {
            "1e39", "-1e39", "3.4028235e38", "3.4028236e38", "3.4028235677973366e38", "3.5e38", "1e-46",
            "1.4e-45", "7e-46", "1e-400", "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "INF", "0x1p3",
            "0X10", "1e", "1e+", "e5", ".", "-", "+", "+.5", "-.5e-3", "5.", "1.2.3", "--1", "+-1", "1E5",
            "1d5", "1_000", "1'000", "\xd9\xa1", "\xef\xbc\x91", "0", "-0", "00000000000000000000001",
            "1.17549435e-38", "1.2890625", "16777217", "0.000000000000000000000000000000000000000000001"};
        if (OneIn(4)) return std::string(kOdd[Below(int(std::size(kOdd)))]);
        std::string number;
        if (OneIn(2)) number += "+-"[Below(2)];
        number += Digits(OneIn(30) ? 40 + Below(400) : Below(9));
        if (OneIn(2)) number += "." + Digits(Below(9));
        if (OneIn(3)) {
            number += "eE"[Below(2)];
            if (OneIn(2)) number += "+-"[Below(2)];
            number += Digits(OneIn(20) ? 3 + Below(5) : Below(4));
        }
        return number;
    }

    std::string Piece(bool inFile) {
        static constexpr std::string_view kSeparators[] = {",", " ", "\t", "  ", ", ", " ,", ",,", "\r", "\"", "     "};
        static constexpr std::string_view kWords[] = {
            "Y", "y", "N", "n", "yes", "no", "Home", "Mill Creek", "\"Mill Creek, north field\"", "\"unclosed",
            "\"a\"b", "\"\"", "\"x\" ", "\"x\" ,", "observatory", "1/1/1990", "1,1,1990", "12:30", "\xc3\xa9t\xc3\xa9"};
        static constexpr std::string_view kBytes[] = {
            std::string_view("\0", 1), "\xff", "\xc3", "\xc0\x80", "\xed\xa0\x80", "\xf0\x9f\x98", "\x1b[2J",
            "\x1b[H", "\x7f", "\x08", "\x03", "\x04", "\x1a", "\xe2\x80\xae", "\xef\xbb\xbf"};
        switch (Below(inFile ? 6 : 5)) {
        case 0:
            return std::string(kSeparators[Below(int(std::size(kSeparators)))]);
        case 1:
            return std::string(kWords[Below(int(std::size(kWords)))]);
        case 2:
            return std::string(kBytes[Below(int(std::size(kBytes)))]);
        case 3: {
            if (!OneIn(40)) return Number();
            // A long run: past the longest keyboard line, or far past it.
            const std::size_t length = OneIn(4) ? 100000 : 4090 + std::size_t(Below(10));
            return std::string(length, "x0 ,"[Below(4)]);
        }
        case 4: {
            std::string bytes;
            const int count = 1 + Below(8);
            for (int i = 0; i < count; ++i) bytes += char(Below(256));
            return bytes;
        }
        default:
            return Number() + std::string(std::size_t(1 + Below(14)), ' ');
        }
    }

    std::mt19937_64 random_;
};

}  // namespace vesperin::testing
