#include "files/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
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

// The 7 significant digits of a positive finite float, rounded half up from
// its exact value, without trailing zeros: value = digits * 10^exponent.
std::string SevenDigits(float value, int& exponent) {
    const std::string exact = ExactDecimal(value, exponent);
    std::string digits = exact.substr(0, kSignificantDigits);
    exponent += int(exact.size() - digits.size());
    if (exact.size() > digits.size() && exact[kSignificantDigits] >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[std::size_t(i)] == '9') digits[std::size_t(i--)] = '0';
        if (i >= 0) {
            ++digits[std::size_t(i)];
        } else {  // all nines: 9999999|5 becomes 1000000 times ten
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return digits;
}

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatNumber(float value) {
    if (std::isnan(value)) return " NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
    if (value == 0) return " 0";
    const std::string sign = value < 0 ? "-" : " ";

    int e = 0;
    const std::string digits = SevenDigits(std::fabs(value), e);
    const int n = int(digits.size());
    // Fixed form where the digits and their zeros take at most 7 places
    // (.0000001, 1234500), the E form beyond.
    if (e >= -7 && e <= 7 && n + e <= 7) {
        if (n + e <= 0) return sign + "." + std::string(std::size_t(-(n + e)), '0') + digits;
        if (e < 0) return sign + digits.substr(0, std::size_t(n + e)) + "." + digits.substr(std::size_t(n + e));
        return sign + digits + std::string(std::size_t(e), '0');
    }
    std::string text = sign + digits.substr(0, 1);
    if (n > 1) text += "." + digits.substr(1);
    const int written = e + n - 1;
    return text + "E" + (written < 0 ? "-" : "+") + TwoDigits(std::abs(written));
}

float AsWritten(float value) {
    std::string text = FormatNumber(value);
    if (text.front() == ' ') text.erase(0, 1);
    float read = value;
    return ParseDecimalNumber(text, read) ? read : value;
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
