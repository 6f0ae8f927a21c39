#include "files/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace vesperin {
namespace {

constexpr int kSignificantDigits = 7;

// The exact decimal digits of a positive finite float. A float is a 24-bit
// integer times a power of two, so the expansion is finite: m * 2^k for
// k >= 0, and m * 2^-k = m * 5^k * 10^-k otherwise; at most 112 digits
// (2^24 * 5^149). The integer is kept in limbs of nine decimal digits, least
// significant first, in place: the day files hold thousands of numbers.
struct ExactDigits {
    char digits[128];
    int count = 0;
    int exponent = 0;  // value = digits * 10^exponent
};

ExactDigits ExactDecimal(float value) {
    // value = mantissa * 2^binaryExponent, the mantissa odd.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const int biased = int((bits >> 23) & 0xFF);
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int binaryExponent = -149;  // a subnormal's
    if (biased != 0) {
        mantissa |= 0x800000;
        binaryExponent = biased - 150;
    }
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    binaryExponent += zeros;
    constexpr std::uint32_t kLimb = 1000000000;
    std::array<std::uint32_t, 16> limbs{mantissa};  // mantissa < 2^24 < kLimb
    std::size_t used = 1;
    auto multiply = [&limbs, &used](std::uint32_t factor) {  // factor < 2^31
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < used; ++i) {
            const std::uint64_t product = std::uint64_t(limbs[i]) * factor + carry;
            limbs[i] = std::uint32_t(product % kLimb);
            carry = product / kLimb;
        }
        for (; carry > 0; carry /= kLimb) limbs[used++] = std::uint32_t(carry % kLimb);
    };
    for (int k = binaryExponent; k > 0; k -= 30) multiply(std::uint32_t(1) << std::min(k, 30));
    for (int k = -binaryExponent; k > 0; k -= 13) {
        std::uint32_t power = 1;
        for (int i = 0; i < std::min(k, 13); ++i) power *= 5;
        multiply(power);
    }
    ExactDigits exact;
    exact.exponent = binaryExponent < 0 ? binaryExponent : 0;
    char* p = exact.digits;
    p = std::to_chars(p, p + 10, limbs[used - 1]).ptr;
    for (std::size_t i = used - 1; i-- > 0;) {
        char* group = p + 9;
        for (std::uint32_t rest = limbs[i]; group != p; rest /= 10) *--group = char('0' + rest % 10);
        p += 9;
    }
    exact.count = int(p - exact.digits);
    return exact;
}

// The 7 significant digits of a positive finite float, rounded half up from
// its exact value, without trailing zeros: value = digits * 10^exponent.
struct SevenDigits {
    char digits[kSignificantDigits];
    int count = 0;
    int exponent = 0;
};

SevenDigits SevenDigitsOf(float value) {
    const ExactDigits exact = ExactDecimal(value);
    SevenDigits seven;
    seven.count = std::min(exact.count, kSignificantDigits);
    std::copy(exact.digits, exact.digits + seven.count, seven.digits);
    seven.exponent = exact.exponent + (exact.count - seven.count);
    if (exact.count > seven.count && exact.digits[kSignificantDigits] >= '5') {
        int i = seven.count - 1;
        while (i >= 0 && seven.digits[i] == '9') seven.digits[i--] = '0';
        if (i >= 0) {
            ++seven.digits[i];
        } else {  // all nines: 9999999|5 becomes 1000000 times ten
            seven.digits[0] = '1';
            ++seven.exponent;
        }
    }
    while (seven.count > 1 && seven.digits[seven.count - 1] == '0') {
        --seven.count;
        ++seven.exponent;
    }
    return seven;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatNumber(float value) {
    if (std::isnan(value)) return " NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
    if (value == 0) return " 0";
    const SevenDigits seven = SevenDigitsOf(std::fabs(value));
    const char* digits = seven.digits;
    const int n = seven.count;
    const int e = seven.exponent;
    char text[24];  // the longest form, "-1.234567E-38", takes 13
    char* p = text;
    *p++ = value < 0 ? '-' : ' ';
    // Fixed form where the digits and their zeros take at most 7 places
    // (.0000001, 1234500), the E form beyond.
    if (e >= -7 && e <= 7 && n + e <= 7) {
        if (n + e <= 0) {
            *p++ = '.';
            p = std::fill_n(p, -(n + e), '0');
            p = std::copy(digits, digits + n, p);
        } else if (e < 0) {
            p = std::copy(digits, digits + n + e, p);
            *p++ = '.';
            p = std::copy(digits + n + e, digits + n, p);
        } else {
            p = std::copy(digits, digits + n, p);
            p = std::fill_n(p, e, '0');
        }
        return std::string(text, p);
    }
    *p++ = digits[0];
    if (n > 1) {
        *p++ = '.';
        p = std::copy(digits + 1, digits + n, p);
    }
    const int written = e + n - 1;
    *p++ = 'E';
    *p++ = written < 0 ? '-' : '+';
    *p++ = char('0' + std::abs(written) / 10);
    *p++ = char('0' + std::abs(written) % 10);
    return std::string(text, p);
}

float AsWritten(float value) {
    // The text of FormatNumber read back: its digits and their power of ten.
    if (std::isnan(value) || std::isinf(value)) return value;
    if (value == 0) return 0;
    const SevenDigits seven = SevenDigitsOf(std::fabs(value));
    char text[24];
    char* p = text;
    if (value < 0) *p++ = '-';
    p = std::copy(seven.digits, seven.digits + seven.count, p);
    *p++ = 'E';
    p = std::to_chars(p, text + sizeof text, seven.exponent).ptr;
    float read = value;
    return ParseDecimalNumber(std::string_view(text, std::size_t(p - text)), read) ? read : value;
}

namespace {

// Whether the whole text is a decimal number of the rule: optional sign,
// digits with an optional decimal point, optional exponent.
bool IsDecimalNumberText(std::string_view text) {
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
    return pos == text.size();
}

// The text is checked before. from_chars rounds correctly, as strtof and
// strtod do, without their copy and locale; it takes no '+' and refuses
// what lies beyond the range (too large or too small), where strtof and
// strtod decide: an infinity is refused, an underflow gives what it gives.
template <typename Number>
bool ParseCheckedNumber(std::string_view text, Number& value) {
    if (!IsDecimalNumberText(text)) return false;
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    Number parsed = 0;
    const std::from_chars_result read = std::from_chars(begin, text.data() + text.size(), parsed);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size()) {
        const std::string copy(text);
        if constexpr (std::is_same_v<Number, float>) parsed = std::strtof(copy.c_str(), nullptr);
        else parsed = std::strtod(copy.c_str(), nullptr);
    }
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace

bool ParseDecimalNumber(std::string_view text, float& value) { return ParseCheckedNumber(text, value); }

bool ParseDecimalNumber(std::string_view text, double& value) { return ParseCheckedNumber(text, value); }

}  // namespace vesperin
