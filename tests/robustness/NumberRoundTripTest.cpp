// Every finite float written in the number text form and read back by the
// item reader gives the value rounded to 7 significant digits, half up from
// its exact binary value.
//
// The expected value comes from the C library's correctly rounded "%.6e",
// which agrees with rounding half up except on exact ties (the eighth digit a
// 5 with nothing after it); those are recognised exactly and rounded up by
// hand, and tested on their own.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/EventFile.h"
#include "files/InitialFile.h"
#include "files/Items.h"
#include "files/LocationFile.h"
#include "files/NumberText.h"
#include "files/SafeFile.h"
#include "tests/robustness/RandomInput.h"
#include "tests/robustness/TestScale.h"

namespace vesperin {
namespace {

float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A finite non-zero float is m * 2^e with m odd. Its exact decimal digits
// end in 5 with exactly 8 significant digits only for e = 0 (an odd whole
// number of 8 digits ending in 5) or for -11 <= e < 0, where the digits are
// m * 5^-e.
bool IsExactTie(float value) {
    if (value == 0) return false;
    int exponent = 0;
    const float fraction = std::frexp(std::fabs(value), &exponent);
    std::uint64_t m = std::uint64_t(std::ldexp(fraction, 24));
    exponent -= 24;
    while ((m & 1u) == 0) {
        m >>= 1;
        ++exponent;
    }
    if (exponent > 0 || exponent < -11) return false;
    std::uint64_t digits = m;
    for (int i = 0; i < -exponent; ++i) digits *= 5;
    return digits >= 10000000 && digits < 100000000 && digits % 10 == 5;
}

// The value rounded to 7 significant digits, half up, read as a float.
float RoundedToSevenDigits(float value) {
    if (value == 0) return 0.0f;  // zero is written " 0", whatever its sign
    char text[64];
    if (!IsExactTie(value)) {
        std::snprintf(text, sizeof text, "%.6e", double(value));
        return std::strtof(text, nullptr);
    }
    // An exact tie has exactly 8 digits, so "%.7e" shows all of it.
    std::snprintf(text, sizeof text, "%.7e", double(std::fabs(value)));
    const std::string shown = text;  // d.ddddddd5e+XX
    long leading = std::strtol((shown.substr(0, 1) + shown.substr(2, 6)).c_str(), nullptr, 10) + 1;
    int exponent = std::atoi(shown.c_str() + shown.find('e') + 1) - 6;
    std::snprintf(text, sizeof text, "%s%lde%d", value < 0 ? "-" : "", leading, exponent);
    return std::strtof(text, nullptr);
}

// The value as written and read back by the item reader.
float WrittenAndRead(float value, std::string& written) {
    written = FormatNumber(value);
    InputFile file("number.dat", written + " \r\n");
    float read = NAN;
    RunError error;
    if (!ReadNumberItem(file, read, error)) ADD_FAILURE() << written << ": " << error.message;
    return read;
}

::testing::AssertionResult RoundTrips(float value) {
    std::string written;
    const float read = WrittenAndRead(value, written);
    const float expected = RoundedToSevenDigits(value);
    if (Bits(read) == Bits(expected)) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "%.9g (bits %08x) written as '%s', read back as %.9g, expected %.9g",
                  double(value), Bits(value), written.c_str(), double(read), double(expected));
    return ::testing::AssertionFailure() << text;
}

TEST(NumberRoundTrip, TheReferenceKnowsItsTies) {
    // 1.2890625 = 165 / 128 is exact: "%.6e" rounds it to even, half up gives 1.289063.
    EXPECT_TRUE(IsExactTie(1.2890625f));
    EXPECT_EQ(RoundedToSevenDigits(1.2890625f), 1.289063f);
    EXPECT_EQ(RoundedToSevenDigits(-1.2890625f), -1.289063f);
    EXPECT_TRUE(IsExactTie(16777215.0f));
    EXPECT_EQ(RoundedToSevenDigits(16777215.0f), 16777220.0f);
    EXPECT_TRUE(IsExactTie(0.00048828125f));  // 2^-11
    EXPECT_FALSE(IsExactTie(0.000244140625f));  // 2^-12 has 9 digits
    EXPECT_FALSE(IsExactTie(1.5f));
    EXPECT_FALSE(IsExactTie(0.1f));
}

TEST(NumberRoundTrip, RandomBitPatterns) {
    testing::RandomInput random(7);
    const int count = testing::Scaled(2'000'000);
    int failures = 0;
    for (int i = 0; i < count && failures < 10; ++i) {
        const float value = FromBits(random.Bits32());
        if (!std::isfinite(value)) continue;
        const auto result = RoundTrips(value);
        if (!result) {
            ++failures;
            ADD_FAILURE() << result.message();
        }
    }
}

TEST(NumberRoundTrip, Edges) {
    std::vector<float> values = {0.0f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN, FLT_TRUE_MIN, -FLT_TRUE_MIN,
                                 std::nextafter(FLT_MIN, 0.0f), 1.0f / 60, 2.0f / 3, 6.2831855f, 16777216.0f,
                                 16777217.0f, 99999995.0f, 9999999.5f, 0.99999995f};
    // Every denormal exponent pattern, and the largest and smallest mantissas of each binade.
    for (std::uint32_t bits = 1; bits < 0x00800000u; bits = bits * 2 + 1) values.push_back(FromBits(bits));
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        values.push_back(FromBits(exponent << 23));
        values.push_back(FromBits((exponent << 23) | 0x007fffffu));
    }
    // Powers of ten and their neighbours, and the values just below and above
    // each power of ten where the digit count carries.
    for (int power = -45; power <= 38; ++power) {
        const float ten = std::strtof(("1e" + std::to_string(power)).c_str(), nullptr);
        for (float value : {ten, std::nextafter(ten, 0.0f), std::nextafter(ten, FLT_MAX)}) values.push_back(value);
        const float nines = std::strtof(("9.9999995e" + std::to_string(power - 1)).c_str(), nullptr);
        for (float value : {nines, std::nextafter(nines, 0.0f), std::nextafter(nines, FLT_MAX)}) values.push_back(value);
    }
    for (float value : values) {
        EXPECT_TRUE(RoundTrips(value));
        EXPECT_TRUE(RoundTrips(-value));
    }
}

// Ties lie at m * 2^-j with j from 0 to 11; a spread of each kind, both signs.
TEST(NumberRoundTrip, ExactTiesRoundUp) {
    int ties = 0;
    const std::uint64_t step = testing::Scaled(1000) > 100 ? 97 : 997;
    for (int j = 0; j <= 11; ++j) {
        std::uint64_t five = 1;
        for (int i = 0; i < j; ++i) five *= 5;
        const std::uint64_t lowest = (10000000 + five - 1) / five;
        const std::uint64_t highest = std::min<std::uint64_t>(1u << 24, 100000000 / five + 1);
        for (std::uint64_t m = lowest | 1; m < highest; m += 2 * (j == 11 ? 1 : step)) {
            const float value = std::ldexp(float(m), -j);
            if (!IsExactTie(value)) continue;
            ++ties;
            EXPECT_TRUE(RoundTrips(value));
            EXPECT_TRUE(RoundTrips(-value));
            std::string written;
            WrittenAndRead(value, written);
            // Half up: the written digits are above the value, never below.
            EXPECT_GT(std::fabs(std::strtod(written.c_str(), nullptr)), double(std::fabs(value))) << written;
        }
    }
    EXPECT_GT(ties, 10000);
}

}  // namespace
}  // namespace vesperin
