/*
 * Converts J2000 places between text and angles. ParsePosition splits a text into two words and
 * passes them to ParseRightAscension and ParseDeclination, which choose sexagesimal or decimal
 * reading by the presence of a colon and return radians. The text functions go the other way but
 * take degrees, round to whole seconds and share ClockText. Parsers report failure by returning
 * false, and their outputs count only after true.
 */
#include "targets/Position.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "astro/Angles.h"

namespace vesperin {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one point among or after them: no sign, exponent,
// "inf" or "nan", which std::from_chars would take.
bool UnsignedDecimal(std::string_view text, double& value) {
    // A lone "." has no digit and is refused, while "5." and ".5" pass.
    bool digit = false;
    bool point = false;
    for (const char c : text) {
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digit) return false;
    // The loop has already limited the characters, so only the error code is left to check; it
    // catches values too large for a double.
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

// A sign, then the rest; `negative` tells which.
std::string_view WithoutSign(std::string_view text, bool& negative) {
    // Only one sign is taken off: "--5" leaves "-5", which the unsigned readers then refuse.
    negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return text;
}

// "A:B:C" with A and B whole, of one or two digits, and C decimal, B and C
// under 60: A + B/60 + C/3600.
bool Sexagesimal(std::string_view text, double& value) {
    // "05:35:17" gives 5 + 35/60 + 17/3600 = 5.58806. "05:35" has two fields and is refused.
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        fields.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (fields.size() != 3) return false;
    double whole = 0, minutes = 0, seconds = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        for (const char c : fields[i]) {
            if (!IsDigit(c)) return false;
        }
        if (fields[i].empty() || fields[i].size() > 2) return false;
    }
    if (!UnsignedDecimal(fields[0], whole) || !UnsignedDecimal(fields[1], minutes) ||
        !UnsignedDecimal(fields[2], seconds) || minutes >= 60 || seconds >= 60) {
        return false;
    }
    value = whole + minutes / 60 + seconds / 3600;
    return true;
}

// The words are views into the text and must not outlive it.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Whole seconds of a value in units (hours, degrees), as units, minutes and seconds.
std::string ClockText(double units, const char* sign) {
    // Rounding once, before the split, keeps any field from showing 60: 5.58806 hours become 20117
    // seconds, then 05:35:17. The sign comes separately because -0.5 degrees would split into 0
    // degrees and -30 minutes.
    const long long seconds = std::llround(units * 3600);
    char text[32];
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", sign, seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

}  // namespace

// A colon means hours, at 15 degrees each; without one the number is degrees, so "12" is 12
// degrees and "12:00:00" is 180. A sign is refused in both forms.
bool ParseRightAscension(std::string_view text, double& radians) {
    double degrees = 0;
    if (text.find(':') != std::string_view::npos) {
        double hours = 0;
        if (!Sexagesimal(text, hours) || hours >= 24) return false;
        degrees = hours * 15;
    } else if (!UnsignedDecimal(text, degrees) || degrees >= 360) {
        return false;
    }
    radians = degrees * kDegreesToRadians;
    return true;
}

bool ParseDeclination(std::string_view text, double& radians) {
    bool negative = false;
    const std::string_view digits = WithoutSign(text, negative);
    double degrees = 0;
    const bool read = digits.find(':') != std::string_view::npos ? Sexagesimal(digits, degrees)
                                                                 : UnsignedDecimal(digits, degrees);
    // The limit is tested before the sign is applied, so it holds for both poles: 90 passes and
    // "90:00:01" does not.
    if (!read || degrees > 90) return false;
    // The sign belongs to the whole: "-00:30:00" is half a degree south.
    radians = (negative ? -degrees : degrees) * kDegreesToRadians;
    return true;
}

// Tests only the word count and the characters, not the values: "99:99 5" passes here and gets its
// refusal from ParsePosition, while "M 31" fails on its letter.
bool LooksLikePosition(std::string_view text) {
    const std::vector<std::string_view> words = Words(text);
    if (words.size() != 2) return false;
    for (const std::string_view word : words) {
        for (const char c : word) {
            if (!IsDigit(c) && c != '.' && c != ':' && c != '+' && c != '-') return false;
        }
    }
    return true;
}

std::string RightAscensionRefusal(std::string_view text) {
    return "'" + std::string(text) + "' is no right ascension (HH:MM:SS, hours 0 to 23, or decimal degrees, 0 to 360)";
}

std::string DeclinationRefusal(std::string_view text) {
    return "'" + std::string(text) + "' is no declination (+DD:MM:SS or decimal degrees, -90 to +90)";
}

bool ParsePosition(std::string_view text, double& rightAscensionRadians, double& declinationRadians,
                   std::string& refusal) {
    const std::vector<std::string_view> words = Words(text);
    if (words.size() != 2) {
        refusal = "'" + std::string(text) + "' is no place: give the right ascension and the declination, J2000 "
                  "(\"05:35:17 -05:23:28\" or \"83.82 -5.39\" in degrees)";
        return false;
    }
    // The right ascension is already written when the declination is refused afterwards.
    if (!ParseRightAscension(words[0], rightAscensionRadians)) {
        refusal = RightAscensionRefusal(words[0]);
        return false;
    }
    if (!ParseDeclination(words[1], declinationRadians)) {
        refusal = DeclinationRefusal(words[1]);
        return false;
    }
    return true;
}

// Takes off one turn at most, so degrees should lie from 0 to below 360, as ReadEntry ensures for
// entries.
std::string RightAscensionText(double degrees) {
    const double hours = degrees / 15;
    // 23:59:59.6 rounds to 00:00:00, not 24:00:00.
    return ClockText(std::llround(hours * 3600) >= 24 * 3600 ? hours - 24 : hours, "");
}

std::string DeclinationText(double degrees) {
    // The sign is decided after rounding: -0.0001 degrees is 0.36 seconds and shows as +00:00:00,
    // while -0.0002 shows as -00:00:01.
    const bool south = std::llround(std::fabs(degrees) * 3600) > 0 && degrees < 0;
    return ClockText(std::fabs(degrees), south ? "-" : "+");
}

}  // namespace vesperin
