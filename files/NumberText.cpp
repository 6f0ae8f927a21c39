#include "files/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vesperin {
namespace {

constexpr int kSignificantDigits = 7;

// The exact decimal digits of a positive finite float: value = digits * 10^exponent.
// A float is a 24-bit integer times a power of two, so the expansion is finite:
// m * 2^k for k >= 0, and m * 2^-k = m * 5^k * 10^-k otherwise. The integer is
// kept in limbs of nine decimal digits, least significant first.
std::string ExactDecimal(float value, int& exponent) {
    int binaryExponent = 0;
    const float fraction = std::frexp(value, &binaryExponent);
    std::uint32_t mantissa = std::uint32_t(std::ldexp(fraction, 24));
    binaryExponent -= 24;
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++binaryExponent;
    }
    constexpr std::uint32_t kLimb = 1000000000;
    std::vector<std::uint32_t> limbs{mantissa};  // mantissa < 2^24 < kLimb
    auto multiply = [&limbs](std::uint32_t factor) {  // factor < 2^31
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = std::uint64_t(limb) * factor + carry;
            limb = std::uint32_t(product % kLimb);
            carry = product / kLimb;
        }
        for (; carry > 0; carry /= kLimb) limbs.push_back(std::uint32_t(carry % kLimb));
    };
    for (int k = binaryExponent; k > 0; k -= 30) multiply(std::uint32_t(1) << std::min(k, 30));
    for (int k = -binaryExponent; k > 0; k -= 13) {
        std::uint32_t power = 1;
        for (int i = 0; i < std::min(k, 13); ++i) power *= 5;
        multiply(power);
    }
    exponent = binaryExponent < 0 ? binaryExponent : 0;
    std::string text = std::to_string(limbs.back());
    for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
        const std::string group = std::to_string(*it);
        text += std::string(9 - group.size(), '0') + group;
    }
    return text;
}

// 10^k for k = 0 to 38 as 128-bit integers.
constexpr std::array<unsigned __int128, 39> kPowersOfTen = [] {
    std::array<unsigned __int128, 39> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
    return powers;
}();

// The 7 significant digits of a positive finite float, rounded half up from
// its exact value, in 128-bit integers: value = digits * 10^exponent, the
// digits a whole number from 10^6 up to 10^7 - 1. The value is m * 2^b
// (m below 2^24), so value * 10^p is found exactly as a quotient and a
// remainder for the power p that leaves 7 digits before the point. False
// for the tiny floats (below some 1E-25) where the integers would not
// hold it.
bool SevenDigits(float value, std::uint32_t& digits, int& exponent) {
    int binaryExponent = 0;
    const float fraction = std::frexp(value, &binaryExponent);
    const unsigned __int128 mantissa = std::uint32_t(std::ldexp(fraction, 24));
    binaryExponent -= 24;
    // A first guess at p = 6 - floor(log10 value) from the binary exponent
    // (the value lies in [2^(b+23), 2^(b+24))), put right below.
    int p = 6 - int(std::floor(double(binaryExponent + 23) * 0.30102999566398120));
    unsigned __int128 whole = 0;
    bool halfOrMore = false;  // the part after the point at least one half
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (p >= 0) {
            if (p > 31 || binaryExponent < -127) return false;
            const unsigned __int128 scaled = mantissa * kPowersOfTen[std::size_t(p)];
            if (binaryExponent >= 0) {
                if (binaryExponent > 60) return false;  // the value is above 10^7 there: p < 0
                whole = scaled << binaryExponent;
                halfOrMore = false;
            } else {
                const int shift = -binaryExponent;  // 1 to 127
                const unsigned __int128 one = 1;
                whole = scaled >> shift;
                const unsigned __int128 low = scaled & ((one << shift) - 1);
                halfOrMore = low >= (one << (shift - 1));
            }
        } else {
            // Seven digits before the point need a value of 10^7 or more:
            // a whole number m * 2^b with b >= 0, below 2^128.
            if (binaryExponent < 0 || -p > 38) return false;
            const unsigned __int128 integer = mantissa << binaryExponent;
            const unsigned __int128 divisor = kPowersOfTen[std::size_t(-p)];
            whole = integer / divisor;
            const unsigned __int128 low = integer % divisor;
            halfOrMore = low >= divisor - low;
        }
        if (whole >= 10000000) {
            --p;
        } else if (whole < 1000000) {
            ++p;
        } else {
            break;
        }
    }
    if (whole < 1000000 || whole >= 10000000) return false;
    if (halfOrMore) ++whole;
    if (whole == 10000000) {
        whole = 1000000;
        --p;
    }
    digits = std::uint32_t(whole);
    exponent = -p;
    return true;
}

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatNumber(float value) {
    char text[kNumberTextCapacity];
    return std::string(text, NumberText(value, text));
}

std::size_t NumberText(float value, char (&out)[kNumberTextCapacity]) {
    const auto special = [&](std::string_view text) {
        std::copy(text.begin(), text.end(), out);
        return text.size();
    };
    if (std::isnan(value)) return special(" NAN");
    if (std::isinf(value)) return special(value < 0 ? "-INF" : " INF");
    if (value == 0) return special(" 0");

    int e = 0;
    char digits[16];  // value = digits * 10^e, rounded to 7 digits, no trailing zeros
    int n = 0;
    std::uint32_t seven = 0;
    if (SevenDigits(std::fabs(value), seven, e)) {
        while (seven % 10 == 0) {
            seven /= 10;
            ++e;
        }
        char reversed[16];
        for (; seven != 0; seven /= 10) reversed[n++] = char('0' + seven % 10);
        for (int k = 0; k < n; ++k) digits[k] = reversed[n - 1 - k];
    } else {
        const std::string exact = ExactDecimal(std::fabs(value), e);
        std::string rounded = exact.substr(0, kSignificantDigits);
        e += int(exact.size()) - int(rounded.size());
        if (exact.size() > rounded.size() && exact[kSignificantDigits] >= '5') {
            int i = int(rounded.size()) - 1;
            while (i >= 0 && rounded[std::size_t(i)] == '9') rounded[std::size_t(i--)] = '0';
            if (i >= 0) {
                ++rounded[std::size_t(i)];
            } else {
                rounded.insert(rounded.begin(), '1');
                rounded.pop_back();
                ++e;
            }
        }
        while (rounded.size() > 1 && rounded.back() == '0') {
            rounded.pop_back();
            ++e;
        }
        n = int(rounded.size());
        std::copy(rounded.begin(), rounded.end(), digits);
    }

    // At most 14 characters.
    char* const text = out;
    int length = 0;
    const auto put = [&](char c) { text[length++] = c; };
    const auto putDigits = [&](int from, int to) {
        for (int k = from; k < to; ++k) put(digits[k]);
    };
    put(value < 0 ? '-' : ' ');
    if (e >= -7 && e <= 7 && n + e <= 7) {
        if (n + e <= 0) {
            put('.');
            for (int k = 0; k < -(n + e); ++k) put('0');
            putDigits(0, n);
        } else if (e < 0) {
            putDigits(0, n + e);
            put('.');
            putDigits(n + e, n);
        } else {
            putDigits(0, n);
            for (int k = 0; k < e; ++k) put('0');
        }
        return std::size_t(length);
    }
    putDigits(0, 1);
    if (n > 1) {
        put('.');
        putDigits(1, n);
    }
    const int written = e + n - 1;
    put('E');
    put(written < 0 ? '-' : '+');
    const std::string exponent = TwoDigits(std::abs(written));
    for (const char c : exponent) put(c);
    return std::size_t(length);
}

float AsWritten(float value) {
    std::string text = FormatNumber(value);
    if (text.front() == ' ') text.erase(0, 1);
    float read = value;
    return ParseDecimalNumber(text, read) ? read : value;
}

bool ParseDecimalNumber(std::string_view text, float& value) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t mantissaDigits = 0;
    while (pos < text.size() && IsDigit(text[pos])) ++pos, ++mantissaDigits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) ++pos, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        std::size_t exponentDigits = 0;
        while (pos < text.size() && IsDigit(text[pos])) ++pos, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (pos != text.size()) return false;

    // The text is checked above. from_chars rounds correctly, as strtof
    // does, without its copy and locale; it takes no '+' and refuses what
    // lies beyond the float range (too large or too small), where strtof
    // decides: an infinity is refused, an underflow gives what it gives.
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    float parsed = 0;
    const std::from_chars_result read = std::from_chars(begin, text.data() + text.size(), parsed);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size()) {
        const std::string copy(text);
        parsed = std::strtof(copy.c_str(), nullptr);
    }
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace vesperin
